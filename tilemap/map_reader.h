#pragma once
// The map reader shared by LoadTileMap (bytes in memory) and LoadTileMapFile (bytes of a file).
// A byte source gives the bytes one at a time, sign-extended, and says how many remain.
#include <cstdint>
#include <new>
#include <string>

#include "tilemap/tilemap.h"

namespace tilemap_detail {

// Decimal number of a width or height text, fed one character at a time: leading spaces, one
// optional sign, then digits up to the first other character. Saturates far above any size a map
// may have, so a long run of digits cannot overflow.
class NumberText {
public:
    void Feed(int c) {
        if (state_ == kDone) return;
        if (state_ == kLeading) {
            if (c == ' ') return;
            state_ = kDigits;
            if (c == '+' || c == '-') {
                negative_ = (c == '-');
                return;
            }
        }
        if (c >= '0' && c <= '9') {
            value_ = value_ * 10 + (c - '0');
            if (value_ > kCeiling) value_ = kCeiling;
        } else {
            state_ = kDone;
        }
    }
    long long Value() const { return negative_ ? -value_ : value_; }

private:
    static constexpr long long kCeiling = 1000000000000LL;
    enum State { kLeading, kDigits, kDone };
    State state_ = kLeading;
    bool negative_ = false;
    long long value_ = 0;
};

inline void Append(std::string& text, int byte) {
    if (byte != 0) text.push_back(static_cast<char>(byte));  // a zero byte appends nothing
}

template <class Source>
bool AppendBytes(Source& src, std::string& text, int count) {
    for (int i = 0; i < count; ++i) {
        int b;
        if (!src.Next(b)) return false;
        Append(text, b);
    }
    return true;
}

// Reads a number text up to and including its terminator.
template <class Source>
bool ReadNumberText(Source& src, int terminator, long long& value) {
    NumberText number;
    int last = 0;
    while (last != terminator) {
        if (!src.Next(last)) return false;
        if (last != 0) number.Feed(last);
    }
    value = number.Value();
    return true;
}

// Reads a whole map into `out` (header fields and grid; the sheet size is left alone). False when
// the bytes end too early or the sizes are out of range; `out` is then partly filled.
template <class Source>
bool ReadTileMap(Source& src, TileMapGlobals& out) {
    int b;
    if (!AppendBytes(src, out.mapSignature, 3)) return false;
    if (!AppendBytes(src, out.mapVersion, 4)) return false;
    if (!src.Next(b)) return false;
    out.tileSize = b;

    long long width, height;
    if (!ReadNumberText(src, 13, width)) return false;
    if (!ReadNumberText(src, 10, height)) return false;
    if (!src.Next(b)) return false;
    out.mapItemLayer = b;

    std::string sheet;
    int last = 0;
    while (last != 10) {
        if (!src.Next(last)) return false;
        Append(sheet, last);
    }
    sheet.pop_back();  // the LF
    out.tileSheetName = std::move(sheet);

    if (!src.Next(b) || !src.Next(b)) return false;
    if (!AppendBytes(src, out.mapName, 20)) return false;
    if (!AppendBytes(src, out.mapAuthor, 20)) return false;
    if (!AppendBytes(src, out.mapComment, 20)) return false;

    if (width < 0 || height < 0 || width > kMaxMapSide || height > kMaxMapSide) return false;
    if (static_cast<unsigned long long>(width * height) > src.Remaining()) return false;
    out.mapWidth = static_cast<int>(width);
    out.mapHeight = static_cast<int>(height);

    TileGrid& grid = out.mapCells;
    grid.columns = out.mapWidth + 1;
    grid.rows = out.mapHeight + 1;
    try {
        grid.cells.assign(static_cast<std::size_t>(grid.columns) * grid.rows, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int y = 0; y < out.mapHeight; ++y) {
        for (int x = 0; x < out.mapWidth; ++x) {
            if (!src.Next(b)) return false;
            grid.At(x, y) = b < 0 ? b + 256 : b;
        }
    }
    return true;
}

// Puts the result of a read into the globals: the map on success, else the empty 0 x 0 map.
void Commit(TileMapGlobals&& read, bool ok);

}  // namespace tilemap_detail
