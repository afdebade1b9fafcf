// Reading map images: field decoding, the grid's shape, and images that are cut short or lie.
#include <gtest/gtest.h>

#include "tilemap/map_image.h"
#include "tilemap/tilemap.h"

namespace {

TEST(LoadTileMap, ReadsHeaderAndCellsIntoColumnMajorGridWithExtraColumnAndRow) {
    MapImage m;
    const auto bytes = m.Bytes();
    // Load's result is compared with the image's size because LoadTileMap returns end - start when
    // a read succeeds.
    ASSERT_EQ(Load(bytes), static_cast<int>(bytes.size()));
    EXPECT_EQ(tileMap.mapSignature, "LVD");
    EXPECT_EQ(tileMap.mapVersion, "[10]");
    EXPECT_EQ(tileMap.tileSize, 32);
    EXPECT_EQ(tileMap.mapWidth, 3);
    EXPECT_EQ(tileMap.mapHeight, 2);
    EXPECT_EQ(tileMap.mapItemLayer, 0);
    EXPECT_EQ(tileMap.tileSheetName, "Tiles 32.bmp");
    EXPECT_EQ(tileMap.mapName, std::string(20, 'N'));
    EXPECT_EQ(tileMap.mapAuthor, std::string(20, 'A'));
    EXPECT_EQ(tileMap.mapComment, std::string(20, 'C'));

    const TileGrid& grid = tileMap.mapCells;
    // A 3 x 2 map gets one extra column and row, so the grid is 4 x 3 with 12 elements and the
    // extras stay 0.
    ASSERT_EQ(grid.columns, 4);
    ASSERT_EQ(grid.rows, 3);
    // Column by column: cell (x, y) is element x * (height + 1) + y.
    const std::vector<std::int32_t> expected = {10, 20, 0, 11, 21, 0, 12, 22, 0, 0, 0, 0};
    EXPECT_EQ(grid.cells, expected);
}

TEST(LoadTileMap, SignedByteFields) {
    MapImage m;
    // The tile size and item-layer bytes are read sign-extended, so 200 arrives as 200 - 256 = -56
    // and 255 as -1.
    m.tileSize = 200;
    m.itemLayer = 255;
    // Cell bytes go through the same signed read but get 256 added when negative, so 255, 128 and
    // 254 come back unchanged.
    m.cells = {255, 128, 127, 0, 1, 254};
    Load(m.Bytes());
    EXPECT_EQ(tileMap.tileSize, -56);
    EXPECT_EQ(tileMap.mapItemLayer, -1);
    EXPECT_EQ(Cell(0, 0), 255);
    EXPECT_EQ(Cell(1, 0), 128);
    EXPECT_EQ(Cell(2, 0), 127);
    EXPECT_EQ(Cell(2, 1), 254);
}

TEST(LoadTileMap, WidthAndHeightTextsParseLikeSignedDecimals) {
    struct Case {
        std::string text;
        int value;
    };
    // Leading spaces and one sign are skipped, and digits are then read up to the first other
    // character. "2 5" stops at its inner space and gives 2, while "x25", "+" and "" give 0.
    const Case cases[] = {
        {"25", 25}, {" 25", 25}, {"   25", 25}, {"+25", 25}, {"025", 25},
        {"2x5", 2}, {"", 0},     {"x25", 0},    {"+", 0},    {"2 5", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("width text \"" + c.text + "\"");
        MapImage m;
        m.widthText = c.text + "\r";
        m.heightText = c.text + "\n";
        // The map needs value * value cell bytes, or the load is refused because it has more cells
        // than bytes.
        m.cells.assign(static_cast<std::size_t>(c.value) * c.value, 7);
        ASSERT_GT(Load(m.Bytes()), 0);
        EXPECT_EQ(tileMap.mapWidth, c.value);
        EXPECT_EQ(tileMap.mapHeight, c.value);
        EXPECT_EQ(tileMap.mapCells.columns, c.value + 1);
        // Only the real cells hold 7, and the extra column and row stay 0, so the count is exactly
        // value * value.
        EXPECT_EQ(CountTiles(7), c.value * c.value);
    }
}

TEST(LoadTileMap, WidthEndsAtALoneCrAndHeightFollowsDirectly) {
    MapImage m;
    m.widthText = "3\r";
    m.heightText = "\n";  // an empty height text: 0 rows
    // A 3 x 0 map has no cell bytes.
    m.cells = {};
    Load(m.Bytes());
    EXPECT_EQ(tileMap.mapWidth, 3);
    EXPECT_EQ(tileMap.mapHeight, 0);
    // An LF inside the width text does not end it.
    m.widthText = "\n3\r";
    m.heightText = "2\n";
    m.cells = {1, 2, 3, 4, 5, 6};
    Load(m.Bytes());
    EXPECT_EQ(tileMap.mapWidth, 0);  // the LF is the first character: no digits
    EXPECT_EQ(tileMap.mapHeight, 2);
}

TEST(LoadTileMap, ZeroBytesInTextFieldsAppendNothing) {
    MapImage m;
    // The field is still 20 bytes; only the zero is dropped from the text.
    m.name = std::string("AB\0CD", 5) + std::string(15, 'x');
    m.signature = std::string("L\0D", 3);
    m.sheetName = std::string("Ti\0les\n", 7);
    // Zero bytes are never fed to the number reader, so this width text reads as "3\r".
    m.widthText = std::string("\0" "3\r", 3);
    Load(m.Bytes());
    EXPECT_EQ(tileMap.mapName, "ABCD" + std::string(15, 'x'));
    EXPECT_EQ(tileMap.mapSignature, "LD");
    EXPECT_EQ(tileMap.tileSheetName, "Tiles");
    EXPECT_EQ(tileMap.mapWidth, 3);
    EXPECT_EQ(tileMap.mapAuthor, std::string(20, 'A'));  // the fields after it are still in place
}

// The signature and version are copied without any check, and the cells are still read.
TEST(LoadTileMap, OtherSignaturesAndHighBytesAreTakenAsTheyCome) {
    MapImage m;
    m.signature = "\xE9" "XY";
    m.version = "[27]";
    Load(m.Bytes());
    EXPECT_EQ(tileMap.mapSignature, "\xE9" "XY");
    EXPECT_EQ(tileMap.mapVersion, "[27]");
    EXPECT_EQ(Cell(0, 0), 10);
}

TEST(LoadTileMap, TrailingBytesAreIgnoredAndCountInTheResult) {
    auto bytes = MapImage{}.Bytes();
    bytes.push_back(99);
    bytes.push_back(99);
    EXPECT_EQ(Load(bytes), static_cast<int>(bytes.size()));
    // Only width * height bytes become cells, and the two extra bytes are left unread.
    EXPECT_EQ(CountTiles(99), 0);
}

TEST(LoadTileMap, SecondSmallerMapLeavesNothingOfTheFirst) {
    MapImage big;
    big.widthText = "4\r";
    big.heightText = "4\n";
    big.cells.assign(16, 50);
    Load(big.Bytes());
    MapImage small;
    small.widthText = "1\r";
    small.heightText = "1\n";
    small.cells = {60};
    small.name = std::string(20, 'z');
    Load(small.Bytes());
    EXPECT_EQ(tileMap.mapCells.columns, 2);
    EXPECT_EQ(tileMap.mapCells.rows, 2);
    // The grid is rebuilt at the new size, 2 x 2 for a 1 x 1 map, so none of the first map's 50s
    // survive.
    EXPECT_EQ(tileMap.mapCells.cells, (std::vector<std::int32_t>{60, 0, 0, 0}));
    EXPECT_EQ(CountTiles(50), 0);
    EXPECT_EQ(tileMap.mapName, std::string(20, 'z'));
}

// After a refused image the library holds the empty 0 x 0 map: a single zero cell, every text
// empty and every number 0, so that the queries still answer.
void ExpectEmptyMap() {
    EXPECT_EQ(tileMap.mapSignature, "");
    EXPECT_EQ(tileMap.mapName, "");
    EXPECT_EQ(tileMap.tileSheetName, "");
    EXPECT_EQ(tileMap.tileSize, 0);
    EXPECT_EQ(tileMap.mapWidth, 0);
    EXPECT_EQ(tileMap.mapHeight, 0);
    EXPECT_EQ(tileMap.mapCells.cells, std::vector<std::int32_t>{0});
    // With a tile size of 0 the pixel quotient is 0 / 0, which is NaN. It truncates to a far cell
    // outside the grid, so the query gives 0.
    EXPECT_EQ(TileAtPixel(0, 0, 0, 0), 0);
    EXPECT_EQ(FindTile(10), "0");
}

TEST(LoadTileMap, EveryImageCutShortIsRefusedWithoutReadingPastItsEnd) {
    const auto full = MapImage{}.Bytes();
    for (std::size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        // A copy of exactly `length` bytes, so a read past the end is caught by the sanitizers.
        std::vector<unsigned char> cut(full.begin(), full.begin() + static_cast<long>(length));
        // A good map is loaded first so that the refusal has to clear it rather than leave it in
        // place.
        Load(MapImage{}.Bytes());
        // Each prefix from 0 bytes up to one byte short of the full image must be refused.
        EXPECT_EQ(LoadTileMap(cut.data(), cut.data() + cut.size()), 0);
        ExpectEmptyMap();
    }
}

TEST(LoadTileMap, SizesThatCannotBeHeldAreRefused) {
    struct Case {
        const char* why;
        std::string width, height;
        std::size_t cells;
    };
    const Case cases[] = {
        {"negative width", "-3\r", "2\n", 6},
        {"negative height", "3\r", "-2\n", 6},
        {"more cells than bytes", "3\r", "3\n", 8},
        {"width above the limit", "40000\r", "0\n", 0},
        {"height above the limit", "0\r", "40000\n", 0},
        {"overflowing digits", "99999999999999999999999999\r", "1\n", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MapImage m;
        m.widthText = c.width;
        m.heightText = c.height;
        m.cells.assign(c.cells, 5);
        Load(MapImage{}.Bytes());
        EXPECT_EQ(Load(m.Bytes()), 0);
        ExpectEmptyMap();
    }
}

TEST(LoadTileMap, TerminatorsThatNeverComeAndBadBoundsAreRefused) {
    MapImage m;
    // The width reader runs out of bytes while waiting for a CR, so the read fails.
    m.widthText = std::string(5000, '7');  // no CR before the end
    m.heightText = "";
    m.sheetName = "";
    m.name = m.author = m.comment = "";
    m.cells = {};
    EXPECT_EQ(Load(m.Bytes()), 0);
    ExpectEmptyMap();

    const auto bytes = MapImage{}.Bytes();
    EXPECT_EQ(LoadTileMap(nullptr, nullptr), 0);
    // The end lies before the start.
    EXPECT_EQ(LoadTileMap(bytes.data() + 10, bytes.data()), 0);
    ExpectEmptyMap();
}

TEST(LoadTileMap, LargestMapSideIsAccepted) {
    MapImage m;
    m.widthText = std::to_string(kMaxMapSide) + "\r";
    m.heightText = "1\n";
    // A 32767 x 1 map has exactly 32767 cell bytes, and its last column, 32766, still fits
    // TileMapLastColumn's 16-bit result.
    m.cells.assign(kMaxMapSide, 3);
    ASSERT_GT(Load(m.Bytes()), 0);
    EXPECT_EQ(CountTiles(3), kMaxMapSide);
    EXPECT_EQ(TileMapLastColumn(), kMaxMapSide - 1);
}

}  // namespace
