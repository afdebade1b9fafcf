// Cell queries, the tile sheet and drawing the map.
#include <cstdint>
#include <limits>

#include "platform/sprites.h"
#include "platform/system.h"
#include "tilemap/sheet_cell.h"
#include "tilemap/tilemap.h"

namespace {

// A column or row beyond any grid, for a quotient too large for an int or one that is no number.
constexpr long long kFar = 1LL << 40;

// A float truncated toward zero; far outside the grid when it does not fit an int.
long long Truncated(float v) {
    if (v <= -2147483648.0f) return -kFar;
    if (!(v < 2147483648.0f)) return kFar;  // also NaN
    return TruncateToInt(v);
}

// Cell index of a pixel coordinate: the float quotient by the tile size, truncated toward zero;
// a negative coordinate gives 0.
long long CellIndex(float pixel) {
    if (pixel < 0.0f) return 0;
    return Truncated(pixel / static_cast<float>(tileMap.tileSize));
}

}  // namespace

int TileAtPixel(float x, float y, int dx, int dy) {
    const long long column = CellIndex(x) + dx;
    const long long row = CellIndex(y) + dy;
    if (column < 0 || row < 0) return -1;
    const TileGrid& grid = tileMap.mapCells;
    if (!grid.Holds(column, row)) return 0;
    return grid.At(static_cast<int>(column), static_cast<int>(row));
}

int SetTile(float x, float y, std::int16_t value) {
    const long long column = Truncated(x);
    const long long row = Truncated(y);
    TileGrid& grid = tileMap.mapCells;
    if (grid.Holds(column, row)) grid.At(static_cast<int>(column), static_cast<int>(row)) = value;
    return 0;
}

int CountTiles(int value) {
    if (value == 0) return 0;
    int count = 0;
    for (std::int32_t cell : tileMap.mapCells.cells) count += (cell == value);
    return count;
}

std::string FindTile(int value) {
    if (value == 0) return "0";
    const TileGrid& grid = tileMap.mapCells;
    for (int y = 0; y < grid.rows; ++y) {
        for (int x = 0; x < grid.columns; ++x) {
            if (grid.At(x, y) == value) return FormatSigned(x) + "," + FormatSigned(y);
        }
    }
    return "0";
}

int ReadColumnField(const std::string& text) { return ParseSigned(GetDelimitedField(text, 1, ",")); }

int ReadRowField(const std::string& text) { return ParseSigned(GetDelimitedField(text, 2, ",")); }

int LoadTileSheet(const void* image, std::size_t size) {
    LoadSpriteImagePlain(kTileSheetSprite, image, size);
    tileMap.tileSheetWidth = GetSpriteWidth(kTileSheetSprite);
    tileMap.tileSheetHeight = GetSpriteHeight(kTileSheetSprite);
    return 0;
}

int DrawTileMap(int screenX, int screenY, int firstColumn, int firstRow, int columns, int rows) {
    const int size = tileMap.tileSize;
    const TileGrid& grid = tileMap.mapCells;
    // The last column and row are taken before a negative first one is raised to 0; both ends
    // are included. The grid's own extra column and row are the furthest that can be visited.
    long long lastRow = static_cast<long long>(firstRow) + rows;
    long long lastColumn = static_cast<long long>(firstColumn) + columns;
    if (lastRow > grid.rows - 1) lastRow = grid.rows - 1;
    if (lastColumn > grid.columns - 1) lastColumn = grid.columns - 1;
    const int startRow = firstRow < 0 ? 0 : firstRow;
    const int startColumn = firstColumn < 0 ? 0 : firstColumn;

    for (long long y = startRow, j = 0; y <= lastRow; ++y, ++j) {
        const long long py = screenY + j * size;
        if (py < std::numeric_limits<int>::min() || py > std::numeric_limits<int>::max()) continue;
        for (long long x = startColumn, i = 0; x <= lastColumn; ++x, ++i) {
            const int t = grid.At(static_cast<int>(x), static_cast<int>(y));
            if (t <= 1) continue;
            const long long px = screenX + i * size;
            if (px < std::numeric_limits<int>::min() || px > std::numeric_limits<int>::max()) continue;
            int clipX, clipY;
            if (!tilemap_detail::SheetCell(t, clipX, clipY)) continue;
            SetSpriteClip(kTileSheetSprite, clipX, clipY, size, size);
            BlitSpriteKeyed(kTileSheetSprite, static_cast<int>(px), static_cast<int>(py));
        }
    }
    return 0;
}
