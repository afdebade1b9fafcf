// The library's second half: maps and sheets from files, the getters and the information boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assets/round_maps.h"
#include "platform/headless.h"
#include "platform/sprites.h"
#include "tilemap/map_image.h"
#include "tilemap/tilemap.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own empty folder under the build directory, which is removed again after the
// test.
class Extras : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        // One folder per test: the tests run side by side in separate processes.
        dir_ = fs::path(FUSELARK_BUILD_DIR) / "tests" / "tilemap_extras_files" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the bytes as a binary file in the test folder and returns its path, ready to pass to
    // a file loader.
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return p.string();
    }
    // Copies a carried round map so it can be loaded, written to a file or compared.
    static std::vector<unsigned char> Round(int k) {
        const RoundMapBounds m = RoundMapImage(k);
        return {m.start, m.end};
    }
    fs::path dir_;
};

TEST_F(Extras, GettersOfAnEmbeddedMap) {
    const auto map = Round(1);
    Load(map);
    // The version text is the signature followed by the version digits with a dot, so "[10]" reads
    // as "LVD 1.0".
    EXPECT_EQ(TileMapFormatVersion(), "LVD 1.0");
    EXPECT_EQ(TileMapTileSize(), 32);
    // The last column and row are the width and height minus one: 25 x 19 gives 24 and 18.
    EXPECT_EQ(TileMapLastColumn(), 24);
    EXPECT_EQ(TileMapLastRow(), 18);
    EXPECT_EQ(TileMapUsesItemLayer(), 0);
    EXPECT_EQ(TileMapSheetName(), "Tiles 32.bmp");
    EXPECT_EQ(TileMapName(), std::string(20, ' '));
    EXPECT_EQ(TileMapAuthor(), std::string(20, ' '));
    EXPECT_EQ(TileMapComment(), std::string(20, ' '));
}

// The tile-size and item-layer bytes come back signed, so 200 gives -56 and 0x81 gives -127.
TEST_F(Extras, GettersNarrowAndCopeWithShortVersions) {
    MapImage m;
    m.tileSize = 200;
    m.itemLayer = 0x81;
    m.version = std::string("[\0\0\0", 4);  // zero bytes dropped: a one-character version
    Load(m.Bytes());
    EXPECT_EQ(TileMapTileSize(), -56);
    EXPECT_EQ(TileMapUsesItemLayer(), -127);
    EXPECT_EQ(TileMapFormatVersion(), "LVD .");
    EXPECT_NE(TileMapInfoText().find("\rEditor version: LVD v..\r"), std::string::npos);
}

TEST_F(Extras, InformationBox) {
    Load(Round(3));
    EXPECT_EQ(ShowTileMapInfo(), 0);
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    const auto& box = headless::MessageBoxes()[0];
    EXPECT_EQ(box.title, "Gridora Loader");
    EXPECT_EQ(box.flags, 0x40);
    const std::string spaces(20, ' ');
    // Each line ends with CR, and the size line multiplies width by height: 25 * 19 = 475.
    EXPECT_EQ(box.text,
              "Gridora v1.0 Loader by Quillon\r"
              " \r"
              "\r"
              "Editor version: LVD v.1.0\r"
              "Loaded Map:   " + spaces + "\r"
              "\r"
              "Map Tile Size:  32\r"
              "Used Tileset:   \"Tiles 32.bmp\"\r"
              "Map Size:       25 * 19 - 475 Bytes\r"
              "Use Item Layer: No\r"
              "\r"
              "Map Author:   " + spaces + "\r"
              "Comment:       " + spaces + "\r");

    MapImage m;
    // A non-zero item layer reads Yes, and the tile-size byte 0xF0 shows as -16.
    m.itemLayer = 3;
    m.tileSize = 0xF0;
    Load(m.Bytes());
    const std::string text = TileMapInfoText();
    EXPECT_NE(text.find("\rUse Item Layer: Yes\r"), std::string::npos);
    EXPECT_NE(text.find("\rMap Tile Size:  -16\r"), std::string::npos);
    EXPECT_NE(text.find("\rMap Size:       3 * 2 - 6 Bytes\r"), std::string::npos);
}

// The dump samples pixels 0..9 along both x and y and writes one text row per y. With 4-pixel
// tiles each cell value repeats four times and the third only twice. Every value is followed by ",
// " and every row by CR.
TEST_F(Extras, DumpBoxReadsPixelsZeroToNine) {
    MapImage m;
    m.tileSize = 4;  // pixels 0..3 cell 0, 4..7 cell 1, 8..9 cell 2
    m.widthText = "3\r";
    m.heightText = "3\n";
    m.cells = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    Load(m.Bytes());
    EXPECT_EQ(ShowTileMapDump(), 0);
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(headless::MessageBoxes()[0].title, "Gridora Loader");
    EXPECT_EQ(headless::MessageBoxes()[0].flags, 0x40);
    const std::string row0 = "1, 1, 1, 1, 2, 2, 2, 2, 3, 3, \r";
    const std::string row1 = "4, 4, 4, 4, 5, 5, 5, 5, 6, 6, \r";
    const std::string row2 = "7, 7, 7, 7, 8, 8, 8, 8, 9, 9, \r";
    EXPECT_EQ(headless::MessageBoxes()[0].text, row0 + row0 + row0 + row0 + row1 + row1 + row1 + row1 + row2 + row2);

    Load(Round(1));  // tile size 32: cell (0, 0) a hundred times
    std::string all;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) all += "65, ";
        all += "\r";
    }
    // At tile size 32 every sampled pixel falls in cell (0, 0), whose value is 65.
    EXPECT_EQ(TileMapDumpText(), all);
}

TEST_F(Extras, MapFileGivesTheSameAsTheMapInMemory) {
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE("map " + std::to_string(k));
        const auto map = Round(k);
        Load(map);
        // The memory result is copied before a different map is loaded, so the file load cannot
        // pass by leaving old state in place.
        const TileMapGlobals fromMemory = tileMap;
        Load(MapImage{}.Bytes());
        ASSERT_EQ(LoadTileMapFile(Write("round.lvd", map)), 565);
        EXPECT_EQ(tileMap.mapSignature, fromMemory.mapSignature);
        EXPECT_EQ(tileMap.mapVersion, fromMemory.mapVersion);
        EXPECT_EQ(tileMap.tileSize, fromMemory.tileSize);
        EXPECT_EQ(tileMap.mapWidth, fromMemory.mapWidth);
        EXPECT_EQ(tileMap.mapHeight, fromMemory.mapHeight);
        EXPECT_EQ(tileMap.mapItemLayer, fromMemory.mapItemLayer);
        EXPECT_EQ(tileMap.tileSheetName, fromMemory.tileSheetName);
        EXPECT_EQ(tileMap.mapName, fromMemory.mapName);
        EXPECT_EQ(tileMap.mapAuthor, fromMemory.mapAuthor);
        EXPECT_EQ(tileMap.mapComment, fromMemory.mapComment);
        EXPECT_EQ(tileMap.mapCells.cells, fromMemory.mapCells.cells);
    }
    // High bytes come back from the file sign-extended and are made 0..255 like in memory.
    MapImage m;
    m.cells = {255, 128, 0, 1, 200, 17};
    // As with the memory loader, the result is the number of bytes read from the file.
    ASSERT_EQ(LoadTileMapFile(Write("high.lvd", m.Bytes())), static_cast<int>(m.Bytes().size()));
    EXPECT_EQ(Cell(0, 0), 255);
    EXPECT_EQ(Cell(1, 0), 128);
    EXPECT_EQ(Cell(1, 1), 200);
}

TEST_F(Extras, MapFilesThatCannotBeReadEndWithZeroAndCreateNothing) {
    const auto full = MapImage{}.Bytes();
    const std::string missing = (dir_ / "missing.lvd").string();
    const std::vector<unsigned char> shortMap(full.begin(), full.begin() + 40);
    std::vector<unsigned char> noCr(full.begin(), full.begin() + 8);
    // The width text is followed by 3000 digits and no CR, so it never ends.
    noCr.insert(noCr.end(), 3000, '4');

    struct Case {
        const char* why;
        std::string path;
    };
    const Case cases[] = {
        {"missing", missing},
        {"directory", dir_.string()},
        {"empty", Write("empty.lvd", {})},
        {"short", Write("short.lvd", shortMap)},
        {"width text without its CR", Write("nocr.lvd", noCr)},
        {"one cell missing", Write("cut.lvd", std::vector<unsigned char>(full.begin(), full.end() - 1))},
    };
    // Each case first loads a good map, so the checks show that a failed file load clears the
    // width and leaves a single zero cell.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Load(full);
        EXPECT_EQ(LoadTileMapFile(c.path), 0);
        EXPECT_EQ(tileMap.mapWidth, 0);
        EXPECT_EQ(tileMap.mapCells.cells, std::vector<std::int32_t>{0});
    }
    // Trying to read a missing path does not create the file.
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(Extras, TileSheetFromMemoryAndFromFile) {
    // Both PNG codecs are registered so a blank 96 x 64 sprite can be saved as PNG and then read
    // back as the sheet.
    RegisterPngEncoder();
    RegisterPngDecoder();
    ASSERT_NE(CreateBlankSprite(7, 96, 64, 0), 0);
    const std::string png = (dir_ / "sheet.png").string();
    ASSERT_EQ(WriteSpriteImageFile(7, png, kPngEncoderTag), 1);
    std::ifstream in(png, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // The memory loader returns 0 both for the good PNG and for the junk bytes, so success is
    // judged from the sheet size and sprite width instead.
    EXPECT_EQ(LoadTileSheet(bytes.data(), bytes.size()), 0);
    EXPECT_EQ(tileMap.tileSheetWidth, 96);
    EXPECT_EQ(tileMap.tileSheetHeight, 64);
    const unsigned char junk[] = {1, 2, 3};
    EXPECT_EQ(LoadTileSheet(junk, sizeof junk), 0);  // the old sheet is gone too
    EXPECT_EQ(tileMap.tileSheetWidth, 0);
    EXPECT_EQ(tileMap.tileSheetHeight, 0);
    EXPECT_EQ(GetSpriteWidth(kTileSheetSprite), 0);

    // The file loader returns non-zero on success and 0 when the file is missing or is not an
    // image.
    EXPECT_NE(LoadTileSheetFile(png), 0);
    EXPECT_EQ(tileMap.tileSheetWidth, 96);
    EXPECT_EQ(tileMap.tileSheetHeight, 64);
    const std::string missing = (dir_ / "nothing.png").string();
    EXPECT_EQ(LoadTileSheetFile(missing), 0);
    EXPECT_EQ(tileMap.tileSheetWidth, 0);
    EXPECT_EQ(GetSpriteWidth(kTileSheetSprite), 0);
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(LoadTileSheetFile(Write("junk.png", {1, 2, 3})), 0);

    // A map load leaves the sheet size alone.
    LoadTileSheetFile(png);
    // Loading a map, even an empty one, leaves the sheet size unchanged.
    Load(MapImage{}.Bytes());
    Load({});
    EXPECT_EQ(tileMap.tileSheetWidth, 96);
}

}  // namespace
