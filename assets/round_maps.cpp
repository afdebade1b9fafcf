/*
 * Returns map k's slice of "roundMaps.bin"; for example, map 2 spans bytes 565 to 1129.
 */
#include "assets/round_maps.h"

#include "assets/embedded.h"

RoundMapBounds RoundMapImage(int k) {
    const AssetBytes maps = FindAsset("roundMaps.bin");
    // A short item gives nothing even for map 1.
    if (k < 1 || k > kRoundMapCount || maps.data == nullptr ||
        maps.size < static_cast<std::size_t>(kRoundMapCount) * kRoundMapBytes)
        return {nullptr, nullptr};
    const unsigned char* start = maps.data + static_cast<std::size_t>(k - 1) * kRoundMapBytes;
    return {start, start + kRoundMapBytes};
}
