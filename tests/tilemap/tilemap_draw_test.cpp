// Drawing the map and single tiles with a synthetic tile sheet: 16 x 16 cells of 32 pixels, every
// pixel of cell c coloured c + 1, except each cell's top-left pixel, which is black (the key).
#include <gtest/gtest.h>

#include <limits>

#include "assets/round_maps.h"
#include "internal.h"
#include "platform/headless.h"
#include "platform/sprites.h"
#include "tilemap/map_image.h"
#include "tilemap/tilemap.h"

namespace {

// A pixel still holding this value was not drawn; the sheet holds only 0 and cell + 1, at most
// 256, so no drawn pixel can equal it.
constexpr std::uint16_t kBackground = 0xFFFF;
constexpr int kNothing = -1;

// Every pixel names its own cell: on a 512-wide sheet, pixel (40, 70) is in cell 2 * 16 + 1 = 33
// and holds 34. Each cell's top-left pixel is 0, so keyed drawing can be seen to skip it. The
// sheet size in tileMap is set to match, as a loaded sheet would set it.
void MakeSheet(int width, int height) {
    plat::Sprite& s = plat::MakeSprite(kTileSheetSprite, width, height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int cell = (y / 32) * (width / 32) + x / 32;
            const bool corner = x % 32 == 0 && y % 32 == 0;
            s.pixels[static_cast<std::size_t>(y) * width + x] = corner ? 0 : static_cast<std::uint16_t>(cell + 1);
        }
    }
    tileMap.tileSheetWidth = width;
    tileMap.tileSheetHeight = height;
}

void ClearScreen() {
    std::uint16_t* b = plat::BackBuffer();
    std::fill(b, b + plat::kScreenWidth * plat::kScreenHeight, kBackground);
}

std::uint16_t Pixel(int x, int y) { return plat::BackBuffer()[y * plat::kScreenWidth + x]; }

// The sheet cell drawn as the tile whose top-left corner is at (x, y), or kNothing.
int SheetCellAt(int x, int y) {
    // One pixel in from the corner is never the black key pixel, so it shows which cell was drawn.
    const std::uint16_t inside = Pixel(x + 1, y + 1);
    if (inside == kBackground) return kNothing;
    // The tile's far edge must carry the same cell, so a partly drawn tile fails; near the right
    // edge of the screen the check falls back to x + 1.
    EXPECT_EQ(Pixel(x + 31 < plat::kScreenWidth ? x + 31 : x + 1, y + 1), inside);
    return inside - 1;
}

class Draw : public ::testing::Test {
protected:
    // Every test starts from a fresh 512 x 512 sheet of 256 cells and a blank screen.
    void SetUp() override {
        headless::Reset();
        MakeSheet(512, 512);
        ClearScreen();
    }
    void LoadRound(int k) {
        const RoundMapBounds m = RoundMapImage(k);
        ASSERT_EQ(LoadTileMap(m.start, m.end), 565);
    }
};

TEST_F(Draw, PlayfieldOfEveryRoundMap) {
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE("map " + std::to_string(k));
        LoadRound(k);
        ClearScreen();
        EXPECT_EQ(DrawTileMap(0, 0, 0, 0, 18, 19), 0);
        for (int y = 0; y <= 18; ++y) {
            for (int x = 0; x <= 24; ++x) {
                const int v = tileMap.mapCells.At(x, y);
                // Value v draws sheet cell v - 1 and values 0 and 1 draw nothing; with 0 and 18 as
                // the column arguments, columns 19..24 are not drawn.
                const int expected = (x <= 18 && v >= 2) ? v - 1 : kNothing;
                ASSERT_EQ(SheetCellAt(x * 32, y * 32), expected) << "cell " << x << "," << y << " = " << v;
                if (expected != kNothing) {
                    EXPECT_EQ(Pixel(x * 32, y * 32), kBackground);  // drawn keyed
                }
            }
        }
    }
}

TEST_F(Draw, NegativeFirstColumnOrRowKeepsTheLastOneAndStartsAtTheScreenPosition) {
    struct Case {
        int firstColumn, firstRow;
        int lastColumn, lastRow;
    };
    // The last two arguments are added to the first cell, so first column -2 with 18 ends at
    // column 16, and first row -1 with 19 ends at row 18. Drawing still begins with map cell 0 at
    // screen position 0.
    const Case cases[] = {{-2, 0, 16, 18}, {0, -2, 18, 17}, {-3, -1, 15, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.firstColumn << "," << c.firstRow);
        LoadRound(1);
        ClearScreen();
        DrawTileMap(0, 0, c.firstColumn, c.firstRow, 18, 19);
        for (int y = 0; y <= 18; ++y) {
            for (int x = 0; x <= 18; ++x) {
                const int v = tileMap.mapCells.At(x, y);
                const bool drawn = x <= c.lastColumn && y <= c.lastRow && v >= 2;
                ASSERT_EQ(SheetCellAt(x * 32, y * 32), drawn ? v - 1 : kNothing) << x << "," << y;
            }
        }
    }
}

// First cell 17 plus 1 gives cells 17 and 18 in each direction, drawn from screen (100, 50) at one
// tile every 32 pixels.
TEST_F(Draw, ScreenPositionAndPartRanges) {
    LoadRound(1);
    DrawTileMap(100, 50, 17, 17, 1, 1);  // cells (17..18, 17..18)
    EXPECT_EQ(SheetCellAt(100, 50), kNothing);     // (17,17) is 0
    EXPECT_EQ(SheetCellAt(132, 50), 83 - 1);       // (18,17) right edge
    EXPECT_EQ(SheetCellAt(100, 82), 98 - 1);       // (17,18) bottom edge
    EXPECT_EQ(SheetCellAt(132, 82), 99 - 1);       // (18,18) bottom-right corner
    EXPECT_EQ(SheetCellAt(164, 50), kNothing);     // nothing beyond the range
}

TEST_F(Draw, ValueChoosesSheetCellValueMinusOne) {
    MapImage m;
    m.widthText = "6\r";
    m.heightText = "1\n";
    // A 512-wide sheet has 16 cells per row, so value 16 draws cell 15 at the end of the top row
    // and 17 wraps to cell 16.
    m.cells = {16, 17, 2, 255, 1, 0};
    Load(m.Bytes());
    DrawTileMap(0, 0, 0, 0, 10, 10);
    EXPECT_EQ(SheetCellAt(0, 0), 15);  // the last cell of the top row
    EXPECT_EQ(SheetCellAt(32, 0), 16);  // the first cell of the second row
    EXPECT_EQ(SheetCellAt(64, 0), 1);
    EXPECT_EQ(SheetCellAt(96, 0), 254);
    EXPECT_EQ(SheetCellAt(128, 0), kNothing);
    EXPECT_EQ(SheetCellAt(160, 0), kNothing);
}

TEST_F(Draw, BadCellsSheetsAndTileSizesDrawNothing) {
    const auto screenUntouched = [] {
        const std::uint16_t* b = plat::BackBuffer();
        return std::all_of(b, b + plat::kScreenWidth * plat::kScreenHeight, [](std::uint16_t p) { return p == kBackground; });
    };
    MapImage m;
    m.widthText = "2\r";
    m.heightText = "1\n";
    m.cells = {5, 5};
    Load(m.Bytes());
    // Neither a negative value nor one past the sheet's 256 cells draws anything.
    SetTile(0, 0, -5);     // negative
    SetTile(1, 0, 30000);  // beyond the sheet
    DrawTileMap(0, 0, 0, 0, 5, 5);
    EXPECT_TRUE(screenUntouched());

    SetTile(0, 0, 5);
    // A screen position far off the screen draws nothing; with first -5 the last index stays very
    // large and cell (0, 0) is drawn.
    DrawTileMap(std::numeric_limits<int>::max() - 10, std::numeric_limits<int>::min(), 0, 0, 5, 5);
    DrawTileMap(0, 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                std::numeric_limits<int>::max(), std::numeric_limits<int>::max());  // last: -1
    EXPECT_TRUE(screenUntouched());
    DrawTileMap(0, 0, -5, -5, std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    EXPECT_EQ(SheetCellAt(0, 0), 4);
    ClearScreen();

    // With no sheet sprite, or a sheet smaller than one 32-pixel tile, nothing is drawn.
    tileMap.tileSheetWidth = tileMap.tileSheetHeight = 0;  // a sheet that did not load
    plat::RemoveSprite(kTileSheetSprite);
    DrawTileMap(0, 0, 0, 0, 5, 5);
    MakeSheet(16, 16);  // narrower than one tile
    DrawTileMap(0, 0, 0, 0, 5, 5);
    EXPECT_TRUE(screenUntouched());

    MakeSheet(512, 512);
    // The tile-size byte is read as signed, so 0x80 is -128 and 0xFF is -1; no size at or below
    // zero draws, whether through DrawTileMap or DrawTile.
    for (unsigned char size : {0, 0x80, 0xFF}) {  // 0, -128, -1
        m.tileSize = size;
        Load(m.Bytes());
        DrawTileMap(0, 0, 0, 0, 5, 5);
        DrawTile(5, 0, 0);
    }
    EXPECT_TRUE(screenUntouched());
}

// DrawTile also draws values 0 and 1: 1 draws cell 0, 17 draws cell 16, 0 draws cell 15 of the top
// row, and -3 draws nothing. The black key pixel is copied as well.
TEST_F(Draw, DrawTileIsOpaqueAndDrawsZeroAndOneToo) {
    Load(MapImage{}.Bytes());
    DrawTile(0, 0, 0);
    DrawTile(17, 64, 0);
    DrawTile(1, 128, 0);
    DrawTile(-3, 192, 0);
    EXPECT_EQ(SheetCellAt(0, 0), 15);
    EXPECT_EQ(SheetCellAt(64, 0), 16);
    EXPECT_EQ(SheetCellAt(128, 0), 0);
    EXPECT_EQ(SheetCellAt(192, 0), kNothing);
    EXPECT_EQ(Pixel(0, 0), 0);  // the black corner is drawn
    EXPECT_EQ(Pixel(64, 0), 0);
}

}  // namespace
