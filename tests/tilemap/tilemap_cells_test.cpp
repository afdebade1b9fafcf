// Cell queries on a small map: reading by pixel, setting, counting, finding, and the position texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tilemap/map_image.h"
#include "tilemap/tilemap.h"

namespace {

// 3 x 2 cells of 32 pixels:   row 0: 10 11 12
//                             row 1: 20 21 22      plus the extra column 3 and row 2, all 0
class Cells : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GT(Load(MapImage{}.Bytes()), 0); }
};

TEST_F(Cells, TileAtPixel) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x, y;
        int dx, dy;
        int value;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 10},
        {31.9f, 0, 0, 0, 10},  // still column 0
        {32, 0, 0, 0, 11},     // column 1
        {95.9f, 63.9f, 0, 0, 22},
        {-40, 32, 0, 0, 20},  // a negative x is column 0, not -1
        {40, -0.5f, 0, 0, 11},
        {16, 16, -1, 0, -1},  // column 0 moved left
        {16, 16, 0, -1, -1},
        {16, 16, 1, 1, 21},
        {96, 0, 0, 0, 0},  // the extra column
        {0, 64, 0, 0, 0},  // the extra row
        // Beyond the grid: reads as empty, touching nothing outside it.
        {128, 0, 0, 0, 0},
        {0, 1e6f, 0, 0, 0},
        {1e30f, 1e30f, 0, 0, 0},
        {inf, 0, 0, 0, 0},
        {nan, 0, 0, 0, 0},
        {16, 16, 1000000, 0, 0},
        {16, 16, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0},
        {inf, 0, 0, -1, -1},  // a negative row still gives -1
        {16, 16, std::numeric_limits<int>::min(), 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ", " << c.dx << ", " << c.dy << ")");
        EXPECT_EQ(TileAtPixel(c.x, c.y, c.dx, c.dy), c.value);
    }
}

TEST_F(Cells, TileAtPixelWithTileSizesThatAreNotPositive) {
    MapImage m;
    m.tileSize = 0;
    Load(m.Bytes());
    EXPECT_EQ(TileAtPixel(0, 0, 0, 0), 0);   // 0 / 0: no number, beyond the grid
    EXPECT_EQ(TileAtPixel(5, 0, 0, 0), 0);   // x / 0: infinite
    EXPECT_EQ(TileAtPixel(-5, -1, 0, 0), 10);  // negative positions still give cell (0, 0)
    m.tileSize = 0xFE;                        // -2
    Load(m.Bytes());
    EXPECT_EQ(TileAtPixel(1, 0, 0, 0), 10);  // -0.5 truncates to 0
    EXPECT_EQ(TileAtPixel(4, 0, 0, 0), -1);  // -2
}

TEST_F(Cells, SetTileWritesInsideTheGridOnlyAndSignExtends) {
    EXPECT_EQ(SetTile(1.9f, 1.2f, -5), 0);  // cell units, truncated
    EXPECT_EQ(TileAtPixel(32, 32, 0, 0), -5);
    SetTile(3, 2, 300);  // the extra corner cell is still in the grid
    EXPECT_EQ(tileMap.mapCells.At(3, 2), 300);

    const auto before = tileMap.mapCells.cells;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float outside[][2] = {{4, 0}, {0, 3}, {-1, 0}, {0, -1}, {1e10f, 0}, {nan, 0}, {-1e10f, -1e10f}};
    for (const auto& p : outside) SetTile(p[0], p[1], 77);
    EXPECT_EQ(tileMap.mapCells.cells, before);
}

TEST_F(Cells, CountTilesVisitsTheExtraColumnAndRowButNeverCountsZero) {
    EXPECT_EQ(CountTiles(0), 0);
    EXPECT_EQ(CountTiles(21), 1);
    EXPECT_EQ(CountTiles(64), 0);
    SetTile(3, 0, 21);
    SetTile(1, 2, 21);
    EXPECT_EQ(CountTiles(21), 3);
}

TEST_F(Cells, FindTileScansRowsFromTheTopEachLeftToRight) {
    EXPECT_EQ(FindTile(22), "2,1");
    EXPECT_EQ(FindTile(0), "0");
    EXPECT_EQ(FindTile(16), "0");
    SetTile(0, 1, 12);  // (2,0) comes before (0,1)
    EXPECT_EQ(FindTile(12), "2,0");
    SetTile(3, 2, 99);  // found in the extra corner
    EXPECT_EQ(FindTile(99), "3,2");
}

TEST(PositionText, ReadColumnAndRowFields) {
    struct Case {
        std::string text;
        int column, row;
    };
    const Case cases[] = {
        {"9,6", 9, 6}, {"0", 0, 0}, {"", 0, 0}, {"17", 17, 0}, {"3,", 3, 0}, {",4", 0, 4}, {"12,34,5", 12, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(ReadColumnField(c.text), c.column);
        EXPECT_EQ(ReadRowField(c.text), c.row);
    }
}

TEST(NoMapLoaded, QueriesAnswerWithoutAGrid) {
    tileMap = TileMapGlobals{};
    EXPECT_EQ(TileAtPixel(0, 0, 0, 0), 0);
    EXPECT_EQ(TileAtPixel(-1, -1, -1, 0), -1);
    EXPECT_EQ(SetTile(0, 0, 5), 0);
    EXPECT_EQ(CountTiles(5), 0);
    EXPECT_EQ(FindTile(5), "0");
    EXPECT_EQ(DrawTileMap(0, 0, 0, 0, 18, 19), 0);
}

}  // namespace
