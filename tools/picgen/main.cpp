// Picture generator: writes every picture item of the game into the asset folder given as the
// first argument, and a contact sheet of all of them (contact-sheet.png) for looking them over.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pictures.h"

namespace {
using art::Image;

// Write picks the writer and its flags from this; PngInterlaced is used only by the second
// particle glow.
enum class Format { Png, PngAlpha, PngInterlaced, Jpeg, Bmp };

// One output file: its name under the asset folder, its encoding, the size the drawn picture must
// have, and the function that draws it.
struct Item {
    std::string name;
    Format format;
    int width, height;
    // Called on worker threads; each call returns a freshly drawn picture.
    std::function<Image()> make;
};

// The order of this list is the order of writing and of the contact sheet; main compares every
// made picture against the width and height given here and skips the file on a mismatch.
std::vector<Item> Items() {
    using namespace pics;
    std::vector<Item> v = {
        {"tileSheetPicture.png", Format::Png, 512, 512, TileSheet},
        {"fuseSheet.bmp", Format::Bmp, 260, 32, FuseSheet},
        {"heroSheet.png", Format::PngAlpha, 480, 288, HeroSheet},
    };
    // Each lambda captures k by value, so the five entries draw rounds 1 to 5 rather than the
    // loop's final value.
    for (int k = 1; k <= 5; ++k)
        v.push_back({"roundBackgrounds" + std::to_string(k) + ".jpg", Format::Jpeg, 556, 556, [k] { return RoundBackground(k); }});
    v.push_back({"sidePanel.jpg", Format::Jpeg, 192, 599, SidePanel});
    v.push_back({"bonusMeterStrip.png", Format::Png, 183, 320, BonusMeterStrip});
    v.push_back({"dizzyStarSheet.png", Format::Png, 160, 16, DizzyStarSheet});
    // File numbers follow this array's order, not the point values: popupPictures3.bmp is the
    // 1000-point picture and popupPictures4.bmp the 300-point one.
    const int popups[8] = {100, 200, 1000, 300, 500, 800, 1200, 2000};
    for (int i = 0; i < 8; ++i) {
        int pts = popups[i];
        v.push_back({"popupPictures" + std::to_string(i + 1) + ".bmp", Format::Bmp, 32, 32, [pts] { return PopupPicture(pts); }});
    }
    v.push_back({"hitHeroPicture.png", Format::Png, 32, 32, HitHeroPicture});
    for (int i = 0; i < 3; ++i)
        v.push_back({"particleGlows" + std::to_string(i + 1) + ".png", i == 1 ? Format::PngInterlaced : Format::Png, 128, 128,
                     [i] { return ParticleGlow(i); }});
    v.push_back({"titleFrame.png", Format::Png, 581, 273, TitleFrame});
    v.push_back({"starPicture.png", Format::Png, 64, 64, StarPicture});
    v.push_back({"powerBallSheet.png", Format::Png, 800, 32, PowerBallSheet});
    v.push_back({"frightenedSheet.png", Format::Png, 320, 32, FrightenedSheet});
    for (int i = 0; i < 4; ++i)
        v.push_back({"menuItemPictures" + std::to_string(i + 1) + ".png", Format::Png, 256, 256, [i] { return MenuItemPicture(i); }});
    v.push_back({"titleWordLeft.png", Format::Png, 256, 256, TitleWordLeft});
    v.push_back({"titleWordRight.png", Format::Png, 256, 256, TitleWordRight});
    v.push_back({"titleBackdrop.jpg", Format::Jpeg, 256, 256, TitleBackdrop});
    v.push_back({"titleHeroPicture.png", Format::Png, 256, 256, TitleHeroPicture});
    v.push_back({"scoreTableHeading.png", Format::Png, 512, 177, ScoreTableHeading});
    v.push_back({"entryHeroPicture.png", Format::Png, 256, 256, EntryHeroPicture});
    v.push_back({"entryCursor.bmp", Format::Bmp, 16, 16, EntryCursor});
    v.push_back({"bonusScreenPicture.jpg", Format::Jpeg, 500, 500, BonusScreenPicture});
    v.push_back({"walkerSheet.png", Format::Png, 320, 32, WalkerSheet});
    v.push_back({"bouncerSheet.png", Format::Png, 320, 32, BouncerSheet});
    v.push_back({"chaserSheet.png", Format::Png, 320, 32, ChaserSheet});
    v.push_back({"homerSheet.png", Format::Png, 128, 32, HomerSheet});
    return v;
}

// Returns false when the write fails; main counts that as a failure and carries on with the other
// items.
bool Write(const std::string& path, const Item& item, const Image& img) {
    switch (item.format) {
        case Format::Png: return art::WritePng(path, img, false, false);
        case Format::PngAlpha: return art::WritePng(path, img, true, false);
        case Format::PngInterlaced: return art::WritePng(path, img, false, true);
        case Format::Jpeg: return art::WriteJpeg(path, img, 95);
        case Format::Bmp: return art::WriteBmp24(path, img);
    }
    // Reached only if format holds a value outside the enum.
    return false;
}

// Every picture on one page: strips, sheets and small pictures at 2x, the rest at 1x, each with its name.
bool WriteContactSheet(const std::string& path, const std::vector<std::pair<std::string, Image>>& all) {
    // Page width is fixed at 2000 pixels; gap separates pictures, and labelHeight is the band
    // above each picture that holds its name.
    const int pageWidth = 2000, gap = 16, labelHeight = 20;
    struct Placed {
        int x, y, scale;
        const Image* img;
        std::string name;
    };
    std::vector<Placed> placed;
    // Shelf packing: x runs along the current row, y is the row's top, and shelf is the tallest
    // scaled picture so far in that row.
    int x = gap, y = gap, shelf = 0;
    for (const auto& [name, img] : all) {
        // Example: fuseSheet.bmp at 260x32 has "Sheet" in its name and is shown at 520x64; the
        // 64x64 star is shown at 128x128; titleFrame.png at 581x273 stays at 1x.
        bool twice = name.find("Sheet") != std::string::npos || name.find("Strip") != std::string::npos ||
                     (img.w <= 128 && img.h <= 128);
        int s = twice ? 2 : 1;
        // A picture that would pass the right margin starts a new row, below the tallest picture
        // of the current row plus room for the next row's labels.
        if (x + img.w * s + gap > pageWidth) {
            x = gap;
            y += shelf + gap + labelHeight;
            shelf = 0;
        }
        // The stored y is the picture's top; its label goes in the labelHeight band above it.
        placed.push_back({x, y + labelHeight, s, &img, name + (twice ? "  (2x)" : "")});
        // Each slot is at least 150 pixels wide so the labels of tiny pictures do not run into the
        // next one: the 16x16 cursor at 2x still takes 150 + 16.
        x += std::max(img.w * s, 150) + gap;
        shelf = std::max(shelf, img.h * s);
    }
    // The height is only known after packing, so the page buffer is sized here.
    const int pageHeight = y + shelf + labelHeight + 2 * gap;
    std::vector<std::uint8_t> page(std::size_t(pageWidth) * pageHeight * 3);
    // Fills the page with the background colour (44,44,54), which the label text is also blended
    // from.
    for (std::size_t i = 0; i < page.size(); i += 3) page[i] = 44, page[i + 1] = 44, page[i + 2] = 54;
    // Drops writes outside the page, so borders and pictures near the edge need no clipping of
    // their own.
    auto put = [&](int px, int py, int r, int g, int b) {
        if (px < 0 || py < 0 || px >= pageWidth || py >= pageHeight) return;
        std::uint8_t* p = &page[(std::size_t(py) * pageWidth + px) * 3];
        p[0] = std::uint8_t(r), p[1] = std::uint8_t(g), p[2] = std::uint8_t(b);
    };
    for (const Placed& p : placed) {
        art::Mask m = art::RenderText(p.name, 13);
        for (int yy = 0; yy < m.h; ++yy)
            for (int xx = 0; xx < m.w; ++xx) {
                float a = m.at(xx, yy);
                // Mixes from the background towards (230,230,240) by text coverage; at a = 0.5 a
                // label pixel becomes (137,137,147).
                if (a > 0) put(p.x + xx, p.y - labelHeight + 2 + yy, int(44 + 186 * a), int(44 + 186 * a), int(54 + 186 * a));
            }
        int w = p.img->w * p.scale, h = p.img->h * p.scale;
        // A one-pixel frame just outside the picture: rows -1 and h, columns -1 and w.
        for (int yy = -1; yy <= h; ++yy)
            for (int xx = -1; xx <= w; ++xx)
                if (yy < 0 || xx < 0 || yy == h || xx == w) put(p.x + xx, p.y + yy, 110, 110, 130);
        std::vector<std::uint8_t> rgb = art::FlattenRgb(*p.img);
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx) {
                // Integer division by the scale repeats each source pixel scale times in both
                // directions.
                const std::uint8_t* s = &rgb[(std::size_t(yy / p.scale) * p.img->w + xx / p.scale) * 3];
                put(p.x + xx, p.y + yy, s[0], s[1], s[2]);
            }
    }
    return art::WritePngRgb(path, pageWidth, pageHeight, page, 1);
}
}  // namespace

// A look at how the pictures sit together in a round: background, map tiles, side panel and a few
// figures, for each of the five maps (picgen --preview <roundMaps.bin> <out dir>).
int Preview(const std::string& mapsPath, const std::string& outDir) {
    // Preview mode reads five maps of 565 bytes each; a missing or short file returns 1 and
    // nothing is written.
    FILE* f = std::fopen(mapsPath.c_str(), "rb");
    if (!f) return 1;
    std::vector<unsigned char> maps(5 * 565);
    bool ok = std::fread(maps.data(), 1, maps.size(), f) == maps.size();
    std::fclose(f);
    if (!ok) return 1;
    Image tiles = pics::TileSheet(), panel = pics::SidePanel(), hero = pics::HeroSheet(), meter = pics::BonusMeterStrip();
    Image walker = pics::WalkerSheet(), chaser = pics::ChaserSheet(), fuse = pics::FuseSheet();
    // Copies a w by h block from src at (sx, sy) to dst at (dx, dy), treating pure black as
    // transparent so each sprite keeps the scene behind it. The source is flattened again on every
    // call.
    auto keyed = [](Image& dst, const Image& src, int sx, int sy, int w, int h, int dx, int dy) {
        std::vector<std::uint8_t> rgb = art::FlattenRgb(src);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = &rgb[(std::size_t(sy + y) * src.w + sx + x) * 3];
                if (p[0] || p[1] || p[2]) dst.Set(dx + x, dy + y, {float(p[0]), float(p[1]), float(p[2])});
            }
    };
    for (int k = 1; k <= 5; ++k) {
        Image screen(800, 600);
        screen.Fill({0, 0, 0});
        art::Paste(screen, pics::RoundBackground(k), 30, 30);
        // Map k starts at byte (k-1)*565; its cells start 90 bytes in, rows are 25 bytes apart,
        // and only the first 19 bytes of each row are read.
        const unsigned char* cells = maps.data() + (k - 1) * 565 + 90;
        int bombs = 0;
        for (int r = 0; r < 19; ++r)
            for (int c = 0; c < 19; ++c) {
                int v = cells[r * 25 + c];
                // Value v uses tile v-1 of the sheet, which has 16 tiles of 32 pixels per row: v =
                // 18 gives tile 17, taken from (32, 32).
                if (v >= 2) keyed(screen, tiles, ((v - 1) % 16) * 32, ((v - 1) / 16) * 32, 32, 32, c * 32, r * 32);
                // Value 17 also gets a frame of the fuse sheet, raised 8 pixels above its cell.
                if (v == 17) keyed(screen, fuse, 64, 0, 32, 32, c * 32, r * 32 - 8);
                // The count printed below covers the values 17 through 40.
                if (v >= 17 && v <= 40) ++bombs;
            }
        art::Paste(screen, panel, 606, 0);
        art::Paste(screen, Image(), 0, 0);
        keyed(screen, meter, 30, 32 * k, 120, 32, 644, 116);
        keyed(screen, hero, 32 * (5 + k), 0, 30, 31, 9 * 32, 6 * 32 - 2);
        keyed(screen, walker, 32 * k, 0, 32, 32, 5 * 32, 10 * 32);
        keyed(screen, chaser, 32 * k, 0, 32, 32, 12 * 32, 14 * 32);
        keyed(screen, hero, 32 * 10, 32 * (1 + k), 30, 31, 14 * 32, 3 * 32);
        art::WritePng(outDir + "/preview-round" + std::to_string(k) + ".png", screen, false, false, 1);
        std::printf("round %d: %d bombs\n", k, bombs);
    }
    // The title menu: backdrop in the window, frame, title words and the four items.
    {
        Image screen(800, 600);
        screen.Fill({0, 0, 0});
        Image back = art::ScaleNearest(pics::TitleBackdrop(), 3);
        // The backdrop is scaled 3x to 768x768 and shifted up so only part of it shows; the loop
        // below then blacks out everything outside the window x 140..661, y 0..241.
        art::Paste(screen, back, 10 + 16, -280 + 16);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (!(x >= 140 && x < 662 && y < 242)) screen.Set(x, y, {0, 0, 0});
        keyed(screen, pics::TitleWordLeft(), 0, 0, 256, 256, 180, -40);
        keyed(screen, pics::TitleWordRight(), 0, 0, 256, 256, 370, 30);
        Image frame = pics::TitleFrame();
        std::vector<std::uint8_t> rgb = art::FlattenRgb(frame);
        // Starts at row 1 and draws at y - 1, so the frame's top row is dropped; pixels in the key
        // colour (0,0,100) are skipped so the backdrop shows through the window.
        for (int y = 1; y < frame.h; ++y)
            for (int x = 0; x < frame.w; ++x) {
                const std::uint8_t* p = &rgb[(std::size_t(y) * frame.w + x) * 3];
                if (!(p[0] == 0 && p[1] == 0 && p[2] == 100)) screen.Set(120 + x, y - 1, {float(p[0]), float(p[1]), float(p[2])});
            }
        const int ys[4] = {245, 305, 365, 430};
        for (int i = 0; i < 4; ++i) keyed(screen, pics::MenuItemPicture(i), 0, 0, 256, 256, 260, ys[i]);
        art::WritePng(outDir + "/preview-title.png", screen, false, false, 1);
    }
    // The bonus screen with its texts (bold 32-point and 16-point sans as the game's fonts 2 and 1).
    {
        Image screen(800, 600);
        screen.Fill({0, 0, 0});
        keyed(screen, pics::BonusScreenPicture(), 0, 0, 500, 500, 150, 50);
        struct T {
            const char* text;
            float size;
            art::Col c;
            int x, y;
        };
        const T texts[] = {{"You've gotten", 32, {50, 50, 50}, 215, 275},   {"22 Fire Bombs.", 32, {50, 50, 50}, 260, 325},
                           {"20000 Pts.", 32, {50, 50, 50}, 305, 405},      {"You've gotten", 32, {255, 235, 50}, 210, 270},
                           {"22 Fire Bombs.", 32, {255, 235, 50}, 255, 320}, {"Pts.", 32, {255, 235, 50}, 432, 400},
                           {"20000", 32, {200, 0, 200}, 300, 400},           {"22", 32, {200, 0, 200}, 255, 320},
                           {"Press space or escape to continue", 16, {80, 80, 80}, 230, 490}};
        // Sizes are multiplied by 1.333, so 32 becomes about 42.7 and 16 about 21.3. Entries are
        // drawn in order, and the grey ones come first, 5 pixels right of and below their coloured
        // twins, so they show underneath them.
        for (const T& t : texts) art::DrawTextPlain(screen, art::RenderText(t.text, t.size * 1.333f), t.x, t.y, t.c);
        art::WritePng(outDir + "/preview-bonus.png", screen, false, false, 1);
    }
    return 0;
}

int main(int argc, char** argv) {
    // Preview mode needs exactly three arguments after the program name; anything else falls
    // through to the asset writer.
    if (argc == 4 && std::string(argv[1]) == "--preview") return Preview(argv[2], argv[3]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: picgen <asset dir> [--no-contact-sheet]\n");
        return 2;
    }
    std::string dir = argv[1];
    std::error_code ec;
    // A failure to create the folder is not reported here; it shows up as write failures below.
    std::filesystem::create_directories(dir, ec);
    bool contact = !(argc > 2 && std::string(argv[2]) == "--no-contact-sheet");
    std::vector<std::pair<std::string, Image>> all;
    // Counts size mismatches and failed writes; any failure makes the exit status 1.
    int failures = 0;
    // The pictures are independent of each other: draw them on all cores.
    const std::vector<Item> items = Items();
    std::vector<Image> made(items.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    // hardware_concurrency may return 0, so at least one worker is always started.
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
        workers.emplace_back([&] {
            // The atomic counter hands each index to exactly one worker, and a worker stops once
            // the counter passes the item count. Each slot of made is written by one thread only,
            // and main reads the slots only after the join.
            for (std::size_t i; (i = next++) < items.size();) {
                auto t0 = std::chrono::steady_clock::now();
                try {
                    // A thrown exception leaves made[i] as a default Image, and the size check
                    // below is what flags it.
                    made[i] = items[i].make();
                } catch (const std::exception& e) {  // a missing font, say: the item is reported below
                    std::fprintf(stderr, "picgen: %s: %s\n", items[i].name.c_str(), e.what());
                }
                if (std::getenv("PICGEN_TIMES"))
                    std::fprintf(stderr, "%-26s %6.0f ms\n", items[i].name.c_str(),
                                 std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            }
        });
    // All workers must finish before made is read.
    for (std::thread& w : workers) w.join();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        Image& img = made[i];
        // A wrong size skips both the file and the contact-sheet entry for that item.
        if (img.w != item.width || img.h != item.height) {
            std::fprintf(stderr, "picgen: %s is %dx%d, expected %dx%d\n", item.name.c_str(), img.w, img.h, item.width,
                         item.height);
            ++failures;
            continue;
        }
        if (!Write(dir + "/" + item.name, item, img)) {
            std::fprintf(stderr, "picgen: cannot write %s\n", item.name.c_str());
            ++failures;
        }
        // For close looks while drawing: PICGEN_ZOOM=<dir> writes every picture again at 4x there.
        if (const char* zoom = std::getenv("PICGEN_ZOOM"); zoom && img.h <= 300 && img.w > 256) {
            Image top(std::min(img.w, 480), std::min(img.h, 64));
            art::Paste(top, img, 0, 0);
            art::WritePng(std::string(zoom) + "/top-" + item.name + ".png", art::ScaleNearest(top, 4), false, false, 1);
            Image left(160, std::min(img.h, 64));
            art::Paste(left, img, -(std::getenv("PICGEN_CROP_X") ? std::atoi(std::getenv("PICGEN_CROP_X")) : 0), 0);
            art::WritePng(std::string(zoom) + "/left-" + item.name + ".png", art::ScaleNearest(left, 8), false, false, 1);
        }
        // Every picture is also written zoomed: 4x when up to 256 wide, 2x beyond that.
        if (const char* zoom = std::getenv("PICGEN_ZOOM"))
            art::WritePng(std::string(zoom) + "/" + item.name + ".png", art::ScaleNearest(img, img.w <= 256 ? 4 : 2), false, false, 1);
        // Moves the picture out of made; made[i] is not used after this point.
        if (contact) all.emplace_back(item.name, std::move(img));
    }
    // A contact sheet that fails to write also gives exit status 1.
    if (contact && !WriteContactSheet(dir + "/contact-sheet.png", all)) ++failures;
    return failures ? 1 : 0;
}
