// The round's map drawing: DrawTileMap (0, 0, 0, 0, 18, 19) of map 1, once per frame.
#include <cstdio>

#include "assets/round_maps.h"
#include "bench_util.h"
#include "internal.h"
#include "tilemap/tilemap.h"

int main() {
    // A sheet of the game's size with every cell filled, so each visited tile costs a full blit.
    plat::Sprite& sheet = plat::MakeSprite(kTileSheetSprite, 512, 512, 0);
    for (std::size_t i = 0; i < sheet.pixels.size(); ++i) sheet.pixels[i] = static_cast<std::uint16_t>(i * 2654435761u >> 16) | 1;
    tileMap.tileSheetWidth = 512;
    tileMap.tileSheetHeight = 512;

    const RoundMapBounds map = RoundMapImage(1);
    if (LoadTileMap(map.start, map.end) != 565) {
        std::fprintf(stderr, "map 1 did not load\n");
        return 1;
    }
    const auto us = bench::TimeCalls(20000, [] { DrawTileMap(0, 0, 0, 0, 18, 19); });
    bench::Report("draw_tile_map_round1_median", bench::Median(us), "us/frame");
    bench::Report("draw_tile_map_round1_p99", bench::Percentile(us, 99), "us/frame");
    return 0;
}
