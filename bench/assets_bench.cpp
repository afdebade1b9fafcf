// Start-up pictures: the time LoadStartUpPictures takes (decoding every picture, converting it to
// the sprite format and making the quads) and the memory the loaded sprites hold.
#include <cstdio>

#include "assets/catalogue.h"
#include "assets/embedded.h"
#include "assets/pictures.h"
#include "bench_util.h"
#include "platform/headless.h"
#include "platform/sprites.h"

int main() {
    headless::Reset();
    RegisterPngDecoder();
    RegisterJpegDecoder();
    auto us = bench::TimeCalls(20, [] { LoadStartUpPictures(); });
    bench::Report("load_startup_pictures_median", bench::Median(us) / 1000.0, "ms");
    bench::Report("load_startup_pictures_p90", bench::Percentile(us, 90) / 1000.0, "ms");

    const int numbers[] = {1, 2, 3, 4, 5, 9, 10, 11, 12, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                           36, 37, 38, 39, 40, 41, 45, 46, 47, 48, 49, 50, 51, 201};
    double bytes = 0;
    for (int n : numbers) bytes += 2.0 * GetSpriteWidth(n) * GetSpriteHeight(n);  // RGB565 pixels
    bench::Report("startup_sprite_pixels", bytes / 1024.0, "KiB");

    const char* later[] = {pic::kItemTileSheet, pic::kItemScoreTableHeading, pic::kItemEntryHero, pic::kItemBonusScreenPicture};
    for (const char* item : later) {
        char name[96];
        std::snprintf(name, sizeof name, "load_%s", item);
        auto t = bench::TimeCalls(20, [item] { LoadPictureItem(60000, item, 0); });
        bench::Report(name, bench::Median(t) / 1000.0, "ms");
    }
    return 0;
}
