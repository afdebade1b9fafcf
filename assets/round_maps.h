#pragma once
// The five round maps the program carries: map images of 565 bytes each, stored back to back in
// the item "roundMaps.bin".

constexpr int kRoundMapCount = 5;
constexpr int kRoundMapBytes = 565;

// The bounds of map k (1..5) for LoadTileMap: its first byte and the byte after its last.
// Both are nullptr for any other k, or when the item is missing or too short.
struct RoundMapBounds {
    const unsigned char* start;
    const unsigned char* end;
};
RoundMapBounds RoundMapImage(int k);
