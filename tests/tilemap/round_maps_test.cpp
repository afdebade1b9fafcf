// The five round maps the program carries, read through the loader.
#include <gtest/gtest.h>

#include <set>

#include "assets/round_maps.h"
#include "tilemap/tilemap.h"

namespace {

// Returns the loader's byte count, which is 565 for each carried map.
int LoadRound(int k) {
    const RoundMapBounds map = RoundMapImage(k);
    EXPECT_NE(map.start, nullptr);
    return LoadTileMap(map.start, map.end);
}

// Every frame cell of the five maps must hold a value in 65..111; platforms use values from the
// same range.
bool Solid(int v) { return v >= 65 && v <= 111; }

TEST(RoundMaps, OnlyMapsOneToFiveExist) {
    for (int k : {0, 6, -1}) EXPECT_EQ(RoundMapImage(k).start, nullptr) << k;
    // Each carried map is 565 bytes, and map 2 begins exactly where map 1 ends.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(RoundMapImage(k).end - RoundMapImage(k).start, 565) << k;
    EXPECT_EQ(RoundMapImage(2).start, RoundMapImage(1).end);  // back to back
}

TEST(RoundMaps, HeaderIsTheSameInAllFive) {
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE("map " + std::to_string(k));
        ASSERT_EQ(LoadRound(k), 565);
        EXPECT_EQ(tileMap.mapSignature, "LVD");
        EXPECT_EQ(tileMap.mapVersion, "[10]");
        EXPECT_EQ(tileMap.tileSize, 32);
        EXPECT_EQ(tileMap.mapWidth, 25);
        EXPECT_EQ(tileMap.mapHeight, 19);
        EXPECT_EQ(tileMap.mapItemLayer, 0);
        EXPECT_EQ(tileMap.tileSheetName, "Tiles 32.bmp");
        EXPECT_EQ(tileMap.mapName, std::string(20, ' '));
        EXPECT_EQ(tileMap.mapAuthor, std::string(20, ' '));
        EXPECT_EQ(tileMap.mapComment, std::string(20, ' '));
        // The loader keeps one extra column and one extra row beyond the 25 x 19 map, and both
        // stay zero.
        EXPECT_EQ(tileMap.mapCells.columns, 26);
        EXPECT_EQ(tileMap.mapCells.rows, 20);
        for (int y = 0; y <= 19; ++y) EXPECT_EQ(tileMap.mapCells.At(25, y), 0);
        for (int x = 0; x <= 25; ++x) EXPECT_EQ(tileMap.mapCells.At(x, 19), 0);
    }
}

TEST(RoundMaps, BombsMarkersAndHeroStart) {
    struct Markers {
        const char* chaser;
        const char* spawn;
    };
    const Markers markers[] = {{"2,2", "5,5"}, {"1,17", "2,5"}, {"1,17", "6,3"}, {"1,16", "14,3"}, {"1,10", "12,5"}};
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE("map " + std::to_string(k));
        LoadRound(k);
        // Values 17..40 each appear exactly once in every map and 41..63 never; 253, 254 and 255
        // are single markers, and 255 is always at 9,6.
        for (int v = 17; v <= 40; ++v) EXPECT_EQ(CountTiles(v), 1) << v;
        for (int v = 41; v <= 63; ++v) EXPECT_EQ(CountTiles(v), 0) << v;
        for (int v = 253; v <= 255; ++v) EXPECT_EQ(CountTiles(v), 1) << v;
        EXPECT_EQ(FindTile(255), "9,6");
        EXPECT_EQ(FindTile(253), markers[k - 1].chaser);
        EXPECT_EQ(FindTile(254), markers[k - 1].spawn);
        // Pixel (304, 208) divided by the 32-pixel tile size is cell (9, 6), the 255 marker. An x
        // of -40 still reads column 0, while moving left from column 0 gives -1.
        EXPECT_EQ(TileAtPixel(304, 208, 0, 0), 255);
        EXPECT_EQ(TileAtPixel(-40, 208, 0, 0), tileMap.mapCells.At(0, 6));
        EXPECT_EQ(TileAtPixel(16, 16, -1, 0), -1);
        EXPECT_EQ(TileAtPixel(0, 0, 0, 0), k == 2 ? 69 : k == 5 ? 77 : 65);
    }
}

TEST(RoundMaps, FramePlatformsAndSidePanelColumns) {
    // Indexed by map number, so entry 0 is unused; each set lists the solid values that map may
    // contain.
    const std::set<int> allowed[] = {
        {},
        {65, 66, 67, 81, 82, 83, 97, 98, 99, 100},
        {69, 70, 71, 72, 85, 86, 87, 88, 101, 102, 103, 104},
        {65, 66, 67, 81, 82, 83, 97, 98, 99, 100},
        {65, 66, 67, 81, 82, 83, 97, 98, 99, 100},
        {77, 78, 79, 93, 95, 109, 110, 111},
    };
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE("map " + std::to_string(k));
        LoadRound(k);
        const TileGrid& g = tileMap.mapCells;
        for (int x = 0; x <= 24; ++x) {
            for (int y = 0; y <= 18; ++y) {
                const int v = g.At(x, y);
                // The frame is the border of the 19 x 19 playfield: columns 0 and 18 and rows 0
                // and 18, counted only for x up to 18.
                const bool frame = x <= 18 && (x == 0 || x == 18 || y == 0 || y == 18);
                SCOPED_TRACE(testing::Message() << "cell " << x << "," << y << " = " << v);
                if (frame) {
                    EXPECT_TRUE(Solid(v));
                }
                if (Solid(v)) {
                    EXPECT_TRUE(allowed[k].count(v));
                }
                if (k == 5 && !frame) {
                    EXPECT_FALSE(Solid(v));  // map 5: no platforms
                }
                // Value 65 may appear only at the top-left corner.
                if (v == 65) {
                    EXPECT_TRUE(x == 0 && y == 0);
                }
                // Columns 19..24 hold 1 in row 0 and in columns 19 and 20, and 0 everywhere else.
                if (x >= 19) {
                    EXPECT_EQ(v, (y == 0 || x <= 20) ? 1 : 0);
                }
            }
        }
    }
}

TEST(RoundMaps, MapTwoFrameJoints) {
    LoadRound(2);
    // Row 6 of map 2 has different values at both sides of the frame: 72 on the left and 88 on the
    // right, while the rest of column 0 is 85.
    EXPECT_EQ(tileMap.mapCells.At(0, 6), 72);
    EXPECT_EQ(tileMap.mapCells.At(18, 6), 88);
    for (int y = 1; y <= 17; ++y) {
        if (y != 6) {
            EXPECT_EQ(tileMap.mapCells.At(0, y), 85) << y;
        }
    }
}

TEST(RoundMaps, TakenBombIsGone) {
    LoadRound(1);
    const std::string at = FindTile(29);  // bomb M
    ASSERT_EQ(at, "3,1");
    // The position text "3,1" is split back into column and row, and SetTile takes cell units.
    // Clearing the cell removes the only 29 while 30 is left in place.
    SetTile(static_cast<float>(ReadColumnField(at)), static_cast<float>(ReadRowField(at)), 0);
    EXPECT_EQ(CountTiles(29), 0);
    EXPECT_EQ(FindTile(29), "0");
    EXPECT_EQ(CountTiles(30), 1);
}

}  // namespace
