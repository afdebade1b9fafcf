// Reading a map image from memory into the header globals and the grid.
#include "tilemap/map_reader.h"
#include "tilemap/tilemap.h"

TileMapGlobals tileMap;

namespace tilemap_detail {

// Replaces the global map with the parsed one on success, or with a 1x1 grid holding a single cell
// of value 0 on failure. Either way the tile sheet width and height survive: they are saved before
// the assignment and written back after it.
void Commit(TileMapGlobals&& read, bool ok) {
    const int sheetWidth = tileMap.tileSheetWidth;
    const int sheetHeight = tileMap.tileSheetHeight;
    if (ok) {
        tileMap = std::move(read);
    } else {
        tileMap = TileMapGlobals{};
        tileMap.mapCells.columns = 1;
        tileMap.mapCells.rows = 1;
        tileMap.mapCells.cells.assign(1, 0);
    }
    tileMap.tileSheetWidth = sheetWidth;
    tileMap.tileSheetHeight = sheetHeight;
}

}  // namespace tilemap_detail

namespace {

class MemorySource {
public:
    MemorySource(const unsigned char* at, const unsigned char* end) : at_(at), end_(end) {}
    bool Next(int& byte) {
        if (at_ >= end_) return false;
        // Casting through signed char sign-extends, so bytes 0x80..0xFF come out as -128..-1.
        byte = static_cast<signed char>(*at_++);
        return true;
    }
    unsigned long long Remaining() const { return static_cast<unsigned long long>(end_ - at_); }

private:
    const unsigned char* at_;
    const unsigned char* end_;
};

}  // namespace

int LoadTileMap(const void* start, const void* end) {
    const auto* first = static_cast<const unsigned char*>(start);
    const auto* last = static_cast<const unsigned char*>(end);
    TileMapGlobals read;
    // A null or reversed range fails without reading anything; an empty range (first == last)
    // still goes to the reader.
    bool ok = first != nullptr && last != nullptr && first <= last;
    if (ok) {
        MemorySource src(first, last);
        ok = tilemap_detail::ReadTileMap(src, read);
    }
    tilemap_detail::Commit(std::move(read), ok);
    // Success reports the length of the whole range, not the number of bytes the reader consumed.
    return ok ? static_cast<int>(last - first) : 0;
}
