// The carried pictures: formats and sizes read from the bytes themselves, the key-colour facts the
// drawing relies on, the cell layouts, and what LoadStartUpPictures leaves behind.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "assets/embedded.h"
#include "assets/pictures.h"
#include "internal.h"
#include "platform/headless.h"
#include "platform/quads.h"
#include "platform/sprites.h"

namespace {

// Tells the format check which PNG header bytes to expect: plain PNGs are 8-bit RGB and not
// interlaced, PngAlpha is colour type 6, and PngInterlaced has its interlace byte set to 1. Jpeg
// and Bmp entries are checked by their own marker or header scans.
enum class Kind { Png, PngAlpha, PngInterlaced, Jpeg, Bmp };

struct Expected {
    const char* item;
    Kind kind;
    int width, height;
};

// Each listed item must be found in the embedded catalogue with exactly this format and size. The
// keyed-picture test also walks this table, skipping the opaque entries by name.
const Expected kPictures[] = {
    {"tileSheetPicture.png", Kind::Png, 512, 512},    {"fuseSheet.bmp", Kind::Bmp, 260, 32},
    {"heroSheet.png", Kind::PngAlpha, 480, 288},      {"roundBackgrounds1.jpg", Kind::Jpeg, 556, 556},
    {"roundBackgrounds2.jpg", Kind::Jpeg, 556, 556},  {"roundBackgrounds3.jpg", Kind::Jpeg, 556, 556},
    {"roundBackgrounds4.jpg", Kind::Jpeg, 556, 556},  {"roundBackgrounds5.jpg", Kind::Jpeg, 556, 556},
    {"sidePanel.jpg", Kind::Jpeg, 192, 599},          {"bonusMeterStrip.png", Kind::Png, 183, 320},
    {"dizzyStarSheet.png", Kind::Png, 160, 16},       {"popupPictures1.bmp", Kind::Bmp, 32, 32},
    {"popupPictures2.bmp", Kind::Bmp, 32, 32},        {"popupPictures3.bmp", Kind::Bmp, 32, 32},
    {"popupPictures4.bmp", Kind::Bmp, 32, 32},        {"popupPictures5.bmp", Kind::Bmp, 32, 32},
    {"popupPictures6.bmp", Kind::Bmp, 32, 32},        {"popupPictures7.bmp", Kind::Bmp, 32, 32},
    {"popupPictures8.bmp", Kind::Bmp, 32, 32},        {"hitHeroPicture.png", Kind::Png, 32, 32},
    {"particleGlows1.png", Kind::Png, 128, 128},      {"particleGlows2.png", Kind::PngInterlaced, 128, 128},
    {"particleGlows3.png", Kind::Png, 128, 128},      {"titleFrame.png", Kind::Png, 581, 273},
    {"starPicture.png", Kind::Png, 64, 64},           {"powerBallSheet.png", Kind::Png, 800, 32},
    {"frightenedSheet.png", Kind::Png, 320, 32},      {"menuItemPictures1.png", Kind::Png, 256, 256},
    {"menuItemPictures2.png", Kind::Png, 256, 256},   {"menuItemPictures3.png", Kind::Png, 256, 256},
    {"menuItemPictures4.png", Kind::Png, 256, 256},   {"titleWordLeft.png", Kind::Png, 256, 256},
    {"titleWordRight.png", Kind::Png, 256, 256},      {"titleBackdrop.jpg", Kind::Jpeg, 256, 256},
    {"titleHeroPicture.png", Kind::Png, 256, 256},    {"scoreTableHeading.png", Kind::Png, 512, 177},
    {"entryHeroPicture.png", Kind::Png, 256, 256},    {"entryCursor.bmp", Kind::Bmp, 16, 16},
    {"bonusScreenPicture.jpg", Kind::Jpeg, 500, 500}, {"walkerSheet.png", Kind::Png, 320, 32},
    {"bouncerSheet.png", Kind::Png, 320, 32},         {"chaserSheet.png", Kind::Png, 320, 32},
    {"homerSheet.png", Kind::Png, 128, 32},
};

struct Rgb {
    std::uint8_t r, g, b;
    // Compares colour only. Alpha lives apart in Picture, so two pixels that differ only in alpha
    // compare equal.
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    // Pure black is the key colour the pictures are drawn on, and every lit/black count in these
    // tests rests on this test.
    bool Black() const { return r == 0 && g == 0 && b == 0; }
};

// A decoded picture held row-major with the top row first. DecodePng fills alpha with one entry
// per pixel; the JPEG and BMP decoders leave it empty.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> px;
    std::vector<std::uint8_t> alpha;  // PNG only
    // No bounds check: callers keep x and y inside width and height. Index y*width+x, e.g. (3, 2)
    // in a 512-wide picture is element 1027.
    Rgb at(int x, int y) const { return px[std::size_t(y) * width + x]; }
};

// Big-endian read, the byte order PNG uses for IHDR width and height.
std::uint32_t Be32(const unsigned char* p) { return (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
// Little-endian reads for BMP header fields. The top byte is widened to 32 bits before the shift
// by 24.
std::uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t Le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

// Uses libpng's simplified API and asks for RGBA output whatever the stored colour type is, so RGB
// files come back with alpha 255. On any failure the picture comes back with width 0 and no
// pixels.
Picture DecodePng(const AssetBytes& b) {
    Picture pic;
    png_image img;
    // The simplified API requires a zeroed png_image with only version set before begin_read.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, b.data, b.size)) return pic;
    // The format is set after begin_read has filled in the stored one, so the buffer size below is
    // computed for four bytes per pixel.
    img.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> buf(PNG_IMAGE_SIZE(img));
    // A row stride of 0 means tightly packed rows, and nullptr means no background colour or
    // colormap.
    if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return pic;
    pic.width = int(img.width);
    pic.height = int(img.height);
    for (std::size_t i = 0; i < buf.size(); i += 4) {
        pic.px.push_back({buf[i], buf[i + 1], buf[i + 2]});
        pic.alpha.push_back(buf[i + 3]);
    }
    return pic;
}

struct JpegInfo {
    bool baseline = false, progressive = false;
    int components = 0;
};
// Walks JPEG marker segments from just after the two-byte start-of-image marker, noting which
// frame type (0xC0 baseline, 0xC2 progressive) appears and its component count. It stops at start
// of scan, at a byte that is not 0xFF, or when fewer than four bytes remain.
JpegInfo ScanJpegMarkers(const AssetBytes& b) {
    JpegInfo info;
    std::size_t i = 2;
    while (i + 4 <= b.size && b.data[i] == 0xFF) {
        unsigned m = b.data[i + 1];
        // The segment length counts its own two bytes but not the marker, hence the step of 2 +
        // len below.
        std::size_t len = (b.data[i + 2] << 8) | b.data[i + 3];
        if (m == 0xC0 || m == 0xC2) {
            (m == 0xC0 ? info.baseline : info.progressive) = true;
            // Offset 9 skips marker (2), length (2), precision (1), height (2) and width (2) to
            // reach the component count. A value of 3 means colour.
            if (i + 9 < b.size) info.components = b.data[i + 9];
        }
        if (m == 0xDA) break;  // start of scan: the frame header has been seen
        i += 2 + len;
    }
    return info;
}

// Decodes through libjpeg from memory with output forced to RGB, one scanline at a time, appending
// each row to px. With jpeg_std_error, a decode error exits the process instead of returning.
Picture DecodeJpeg(const AssetBytes& b) {
    Picture pic;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, b.data, static_cast<unsigned long>(b.size));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    pic.width = int(cinfo.output_width);
    pic.height = int(cinfo.output_height);
    std::vector<std::uint8_t> row(std::size_t(pic.width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
        for (int x = 0; x < pic.width; ++x) pic.px.push_back({row[x * 3], row[x * 3 + 1], row[x * 3 + 2]});
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return pic;
}

// Uncompressed 24-bit bottom-up BMP only; anything else gives an empty picture.
Picture DecodeBmp24(const AssetBytes& b) {
    Picture pic;
    // 54 bytes is the 14-byte file header plus the 40-byte info header read below.
    if (b.size < 54 || b.data[0] != 'B' || b.data[1] != 'M') return pic;
    int w = int(Le32(b.data + 18)), h = int(Le32(b.data + 22));
    std::uint32_t offset = Le32(b.data + 10);
    // Offset 28 is bits per pixel and 30 is the compression field. A non-positive height (a
    // top-down BMP) is also refused.
    if (Le16(b.data + 28) != 24 || Le32(b.data + 30) != 0 || w <= 0 || h <= 0) return pic;
    // Rows are padded to a multiple of four bytes. For the 260-wide fuse sheet 780 stays 780,
    // while a width of 5 gives 15 rounded up to 16.
    std::size_t stride = (std::size_t(w) * 3 + 3) & ~std::size_t(3);
    if (offset + stride * h > b.size) return pic;
    pic.width = w;
    pic.height = h;
    pic.px.resize(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Stored rows run bottom-up, so picture row y reads file row h-1-y. Each pixel is
            // stored B, G, R, and the next line swaps it to R, G, B.
            const unsigned char* p = b.data + offset + std::size_t(h - 1 - y) * stride + x * 3;
            pic.px[std::size_t(y) * w + x] = {p[2], p[1], p[0]};
        }
    return pic;
}

// Chooses the decoder by file extension: .png, then .jpg, and anything else is treated as a BMP.
// An item missing from the catalogue gives an empty picture.
Picture Decode(const char* item) {
    AssetBytes b = FindAsset(item);
    std::string name = item;
    if (!b.data) return {};
    if (name.ends_with(".png")) return DecodePng(b);
    if (name.ends_with(".jpg")) return DecodeJpeg(b);
    return DecodeBmp24(b);
}

// True when every pixel of the w by h rectangle at (x0, y0) is pure black. An empty rectangle
// counts as black.
bool RectBlack(const Picture& p, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (!p.at(x, y).Black()) return false;
    return true;
}
int CountLit(const Picture& p, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += !p.at(x, y).Black();
    return n;
}

// Reads the declared format and size straight from the header bytes, then decodes to confirm the
// decoder agrees. PNG IHDR starts at byte 12 after the 8-byte signature and 4-byte length.
TEST(Pictures, EveryItemHasItsFormatAndSizeInTheBytes) {
    for (const Expected& e : kPictures) {
        SCOPED_TRACE(e.item);
        AssetBytes b = FindAsset(e.item);
        ASSERT_NE(b.data, nullptr);
        switch (e.kind) {
            case Kind::Png:
            case Kind::PngAlpha:
            case Kind::PngInterlaced: {
                ASSERT_GE(b.size, 33u);
                ASSERT_EQ(std::memcmp(b.data, "\x89PNG\r\n\x1a\n", 8), 0);
                ASSERT_EQ(std::memcmp(b.data + 12, "IHDR", 4), 0);
                EXPECT_EQ(Be32(b.data + 16), unsigned(e.width));
                EXPECT_EQ(Be32(b.data + 20), unsigned(e.height));
                EXPECT_EQ(b.data[24], 8) << "bit depth";
                // PNG colour type 6 is RGBA and 2 is RGB.
                EXPECT_EQ(b.data[25], e.kind == Kind::PngAlpha ? 6 : 2) << "colour type";
                EXPECT_EQ(b.data[28], e.kind == Kind::PngInterlaced ? 1 : 0) << "interlace";
                Picture p = DecodePng(b);
                EXPECT_EQ(p.width, e.width);
                EXPECT_EQ(p.height, e.height);
                break;
            }
            case Kind::Jpeg: {
                JpegInfo info = ScanJpegMarkers(b);
                EXPECT_TRUE(info.baseline);
                EXPECT_FALSE(info.progressive);
                EXPECT_EQ(info.components, 3);
                Picture p = DecodeJpeg(b);
                EXPECT_EQ(p.width, e.width);
                EXPECT_EQ(p.height, e.height);
                break;
            }
            case Kind::Bmp: {
                ASSERT_GE(b.size, 54u);
                EXPECT_EQ(Le32(b.data + 14), 40u) << "info header";
                EXPECT_EQ(Le16(b.data + 28), 24) << "bits per pixel";
                EXPECT_EQ(Le32(b.data + 30), 0u) << "uncompressed";
                std::size_t stride = (std::size_t(e.width) * 3 + 3) & ~std::size_t(3);
                // The file must hold exactly the headers plus the padded rows, with no palette or
                // trailing bytes, e.g. 54 + 780*32 = 25014 for the fuse sheet.
                EXPECT_EQ(b.size, 54 + stride * e.height);
                Picture p = DecodeBmp24(b);
                EXPECT_EQ(p.width, e.width);
                EXPECT_EQ(p.height, e.height);
                break;
            }
        }
    }
}

// Every picture that is not opaque must have black at all four corners and be lit on more than one
// fiftieth of its area, e.g. more than 20 of the 1024 pixels of a 32x32 popup.
TEST(Pictures, KeyedPicturesStandOnBlack) {
    for (const Expected& e : kPictures) {
        std::string name = e.item;
        // Opaque pictures: the round scenes, the panel, the meter strip and the backdrop.
        if (name.starts_with("roundBackgrounds") || name == "sidePanel.jpg" || name == "bonusMeterStrip.png" ||
            name == "titleBackdrop.jpg")
            continue;
        SCOPED_TRACE(name);
        Picture p = Decode(e.item);
        ASSERT_EQ(p.width, e.width);
        for (auto [x, y] : {std::pair{0, 0}, {e.width - 1, 0}, {0, e.height - 1}, {e.width - 1, e.height - 1}})
            EXPECT_TRUE(p.at(x, y).Black()) << x << "," << y;
        // Some content besides.
        EXPECT_GT(CountLit(p, 0, 0, p.width, p.height), p.width * p.height / 50);
    }
}

// Checks the title frame's colours: a solid key-blue window, gold at the middle of each border
// side, and no pixel near the key blue that is not the key exactly.
TEST(Pictures, TitleFrameIsKeyBlueInsideAGoldBorderOnBlack) {
    Picture p = Decode("titleFrame.png");
    ASSERT_EQ(p.width, 581);
    const Rgb key{0, 0, 100}, gold{255, 198, 0};
    // The screen window x 140..661, y 0..241 sits at x 20..541, y 1..242 of the frame: all of it
    // away from the rounded corners shows through.
    for (int y = 30; y < 215; ++y)
        for (int x = 40; x < 520; ++x) ASSERT_EQ(p.at(x, y), key) << x << "," << y;
    EXPECT_EQ(p.at(290, 5), gold);
    EXPECT_EQ(p.at(290, 240), gold);
    EXPECT_EQ(p.at(16, 130), gold);
    EXPECT_EQ(p.at(545, 130), gold);
    // Inside and border meet without blended pixels that would neither key out nor look gold.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            Rgb c = p.at(x, y);
            // A loose box around the key colour catches blended edge pixels. Any pixel inside it
            // must match the key exactly, or it would neither key out nor look gold.
            bool nearKey = c.r < 40 && c.g < 40 && c.b > 60 && c.b < 140;
            if (nearKey) {
                ASSERT_EQ(c, key) << x << "," << y;
            }
        }
}

TEST(Pictures, TileSheetCells) {
    Picture p = Decode("tileSheetPicture.png");
    ASSERT_EQ(p.width, 512);
    // The sheet is a 16 by 16 grid of 32-pixel cells numbered row by row, e.g. cell 193 sits at x
    // 32, y 384.
    auto cellBlack = [&](int n) { return RectBlack(p, (n % 16) * 32, (n / 16) * 32, 32, 32); };
    for (int n : {0, 252, 253, 254, 255}) EXPECT_TRUE(cellBlack(n)) << "cell " << n;
    for (int n = 193; n < 256; n += 2) EXPECT_TRUE(cellBlack(n)) << "cell " << n;
    for (int n = 208; n < 256; ++n) EXPECT_TRUE(cellBlack(n)) << "cell " << n;
    // Row 12: a thin line along the top of every second cell, black below it.
    for (int n = 192; n < 208; n += 2) {
        // Row 12 starts at y 384. The top pixel row of each even cell needs more than 24 of its 32
        // pixels lit.
        EXPECT_GT(CountLit(p, (n % 16) * 32, 384, 32, 1), 24) << "cell " << n;
        EXPECT_TRUE(RectBlack(p, (n % 16) * 32, 385, 32, 31)) << "cell " << n;
    }
    // The 48 bombs are one picture.
    for (int n = 17; n <= 63; ++n)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(p.at((n % 16) * 32 + x, (n / 16) * 32 + y), p.at(x, 32 + y)) << "cell " << n;
    // Every number tile, bomb and colour-set tile has something on it.
    for (int n = 1; n < 192; ++n) EXPECT_GT(CountLit(p, (n % 16) * 32, (n / 16) * 32, 32, 32), 100) << "cell " << n;
}

// The hero sheet is 15 columns by 9 rows of 32-pixel cells, fully opaque. Only cells 0 and 1 of
// row 1 are used.
TEST(Pictures, HeroSheetRowsFramesAndTints) {
    AssetBytes b = FindAsset("heroSheet.png");
    Picture p = DecodePng(b);
    ASSERT_EQ(p.width, 480);
    for (std::uint8_t a : p.alpha) ASSERT_EQ(a, 255);
    auto cell = [](int c, int r) { return std::pair{c * 32, r * 32}; };
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 15; ++c) {
            auto [x, y] = cell(c, r);
            // Row 1 holds only two pictures, and every other row uses all 15 cells.
            bool used = r != 1 || c < 2;
            if (!used) {
                EXPECT_TRUE(RectBlack(p, x, y, 32, 32)) << "row 1 cell " << c;
                continue;
            }
            // Drawn inside the 30 x 31 cut of its cell.
            EXPECT_GT(CountLit(p, x, y, 30, 31), 150) << r << "/" << c;
            // The rightmost two columns and the bottom row of each used cell must stay black.
            EXPECT_TRUE(RectBlack(p, x + 30, y, 2, 32)) << r << "/" << c;
            EXPECT_TRUE(RectBlack(p, x, y + 31, 32, 1)) << r << "/" << c;
        }
    // The tinted rows keep row 0's outline pixel for pixel, so contacts do not change with colour.
    for (int r = 2; r < 9; ++r)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 480; ++x)
                ASSERT_EQ(p.at(x, y).Black(), p.at(x, r * 32 + y).Black()) << "row " << r << " at " << x << "," << y;
    // Facing left and facing right differ (the walk is not one picture repeated).
    bool differs = false;
    for (int y = 0; y < 31 && !differs; ++y)
        for (int x = 0; x < 30 && !differs; ++x) differs = !(p.at(6 * 32 + x, y) == p.at(11 * 32 + x, y));
    EXPECT_TRUE(differs);
}

TEST(Pictures, StripsHaveTheirCellsFilledOrBlack) {
    struct Strip {
        const char* item;
        // Each strip has `cells` cells of cellWidth pixels across. The first `used` cells must be
        // lit on more than an eighth of a square cell (128 pixels at width 32, 32 at width 16),
        // and the rest must be wholly black.
        int cellWidth, used, cells;
    };
    const Strip strips[] = {
        {"walkerSheet.png", 32, 10, 10},  {"bouncerSheet.png", 32, 8, 10},    {"chaserSheet.png", 32, 10, 10},
        {"homerSheet.png", 32, 4, 4},     {"powerBallSheet.png", 32, 24, 25}, {"frightenedSheet.png", 32, 4, 10},
        {"fuseSheet.bmp", 32, 8, 8},      {"dizzyStarSheet.png", 16, 10, 10},
    };
    for (const Strip& s : strips) {
        SCOPED_TRACE(s.item);
        Picture p = Decode(s.item);
        ASSERT_GT(p.width, 0);
        for (int c = 0; c < s.cells; ++c) {
            int lit = CountLit(p, c * s.cellWidth, 0, s.cellWidth, p.height);
            if (c < s.used)
                EXPECT_GT(lit, s.cellWidth * s.cellWidth / 8) << "cell " << c;
            else
                EXPECT_EQ(lit, 0) << "cell " << c;
        }
    }
    Picture fuse = Decode("fuseSheet.bmp");
    // The fuse sheet is 260 wide, but its 8 cells cover only 256. The 4 columns left over must be
    // black.
    EXPECT_TRUE(RectBlack(fuse, 256, 0, 4, 32));
    // The meter strip: ten opaque rows, no black at all (it is drawn without a key).
    Picture meter = Decode("bonusMeterStrip.png");
    EXPECT_EQ(CountLit(meter, 0, 0, 183, 320), 183 * 320);
}

class StartUpPictures : public ::testing::Test {
  protected:
    // Resets the headless platform and registers both decoders before LoadStartUpPictures, so the
    // PNG and JPEG start-up pictures can decode.
    void SetUp() override {
        headless::Reset();
        RegisterPngDecoder();
        RegisterJpegDecoder();
        LoadStartUpPictures();
    }
};

TEST_F(StartUpPictures, SpritesExistWithTheirSizes) {
    struct Size {
        int n, w, h;
    };
    // Sprite 201 carries the first round background at 556x556. The other entries match sizes from
    // the format table.
    const Size sizes[] = {{1, 480, 288}, {2, 320, 32},   {3, 320, 32},   {4, 320, 32},   {5, 128, 32},
                          {9, 183, 320}, {10, 192, 599}, {11, 260, 32},  {12, 160, 16},  {27, 581, 273},
                          {30, 800, 32}, {31, 320, 32},  {201, 556, 556}, {28, 256, 256}, {23, 32, 32},
                          {24, 128, 128}, {25, 128, 128}, {26, 128, 128}, {29, 64, 64},  {45, 256, 256}};
    for (const Size& s : sizes) {
        EXPECT_EQ(GetSpriteWidth(s.n), s.w) << "sprite " << s.n;
        EXPECT_EQ(GetSpriteHeight(s.n), s.h) << "sprite " << s.n;
    }
    for (int n : {20, 21, 22, 47, 48, 49, 50, 51}) EXPECT_EQ(GetSpriteWidth(n), 32) << "sprite " << n;
    for (int n : {36, 37, 38, 39, 40, 41, 46}) EXPECT_EQ(GetSpriteWidth(n), 256) << "sprite " << n;
    // The tile sheet is not part of the start-up set, and the listed high numbers must also be
    // unloaded, so their widths read 0.
    EXPECT_EQ(GetSpriteWidth(pic::kTileSheet), 0);
    for (int n : {4500, 4995, 4998, 4999, 5000, 12000}) EXPECT_EQ(GetSpriteWidth(n), 0) << "sprite " << n;
}

TEST_F(StartUpPictures, EveryQuadDraws) {
    const int quads[] = {20, 21, 22, 23, 24, 25, 26, 28, 29, 36, 37, 38, 39, 40, 41, 45, 46, 47, 48, 49, 50, 51};
    std::uint16_t* screen = plat::BackBuffer();
    for (int q : quads) {
        // The back buffer is cleared to zero for each quad, so any nonzero pixel in the top-left
        // 256x256 area was drawn by that quad.
        std::fill(screen, screen + plat::kScreenWidth * plat::kScreenHeight, std::uint16_t(0));
        BeginQuadScene();
        DrawQuad(q, 0, 0, 255);
        EndQuadScene();
        int lit = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) lit += screen[y * plat::kScreenWidth + x] != 0;
        EXPECT_GT(lit, 0) << "quad " << q;
    }
    // The grey square is RGB(5, 5, 5) all over.
    const plat::Sprite* grey = plat::FindSprite(28);
    ASSERT_NE(grey, nullptr);
    // Every pixel of sprite 28 must be the 565 packing of (5, 5, 5), which is not zero, so the
    // grey square also counts as lit in the loop above.
    for (std::uint16_t px : grey->pixels) ASSERT_EQ(px, plat::Rgb565(5, 5, 5));
}

TEST_F(StartUpPictures, TitleFrameKeyedShowsBorderAndMarginButNotItsInside) {
    std::uint16_t* screen = plat::BackBuffer();
    const std::uint16_t under = plat::Rgb565(200, 40, 200);
    std::fill(screen, screen + plat::kScreenWidth * plat::kScreenHeight, under);
    // The key is set to the frame's window blue. The frame is drawn at (120, -1), so a screen
    // point (x, y) reads frame pixel (x-120, y+1).
    SetColourKey(27, 0, 0, 100);
    SetSpriteClip(27, -1, -1, -1, -1);
    BlitSpriteKeyed(27, 120, -1);
    auto at = [&](int x, int y) { return screen[y * plat::kScreenWidth + x]; };
    // Screen (400, 120) is frame (280, 121), inside the key-blue window, so the fill colour below
    // stays.
    EXPECT_EQ(at(400, 120), under);                          // the window shows what is beneath
    EXPECT_EQ(at(410, 3), plat::Rgb565(255, 198, 0));         // the border
    // Screen (122, 260) is frame (2, 261), near a black corner. Black is not the key here, so it
    // is drawn over the fill.
    EXPECT_EQ(at(122, 260), plat::Rgb565(0, 0, 0));           // the black margin is drawn
    EXPECT_EQ(at(119, 120), under);                           // left of the picture: untouched
}

TEST(Pictures, LaterLoadsFindTheirItems) {
    headless::Reset();
    RegisterPngDecoder();
    RegisterJpegDecoder();
    // Only round numbers 1 to 5 have background bytes. 0 and 6 give a null pointer.
    for (int k = 1; k <= 5; ++k) EXPECT_NE(RoundBackgroundBytes(k).data, nullptr) << k;
    EXPECT_EQ(RoundBackgroundBytes(0).data, nullptr);
    EXPECT_EQ(RoundBackgroundBytes(6).data, nullptr);
    // LoadPictureItem gives nonzero when the item loads into that sprite number, after which the
    // sprite has the picture's width.
    EXPECT_NE(LoadPictureItem(pic::kTileSheet, pic::kItemTileSheet, 0), 0);
    EXPECT_EQ(GetSpriteWidth(pic::kTileSheet), 512);
    EXPECT_NE(LoadPictureItem(pic::kEntryCursor, pic::kItemEntryCursor, 0), 0);
    EXPECT_EQ(GetSpriteWidth(pic::kEntryCursor), 16);
    // An unknown item leaves the number empty, releasing what was there.
    EXPECT_EQ(LoadPictureItem(pic::kEntryCursor, "noSuchPicture.png", 0), 0);
    EXPECT_EQ(GetSpriteWidth(pic::kEntryCursor), 0);
}

}  // namespace
