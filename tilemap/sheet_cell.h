#pragma once
// Where a cell value's picture lies on the tile sheet.
#include "tilemap/tilemap.h"

namespace tilemap_detail {

// The clip rectangle's corner for value n: sheet cell n - 1 counted row by row, n = 0 giving the
// last cell of the top row. False when there is no sheet, the tile size is not positive, or the
// cell lies outside the sheet.
inline bool SheetCell(int n, int& clipX, int& clipY) {
    const int size = tileMap.tileSize;
    const int sheetWidth = tileMap.tileSheetWidth;
    if (size <= 0 || sheetWidth <= 0) return false;
    const long long tilesPerRow = sheetWidth / size;
    if (tilesPerRow == 0) return false;
    long long sheetRow = static_cast<long long>(size) * n / sheetWidth;
    long long sheetColumn = n - sheetRow * tilesPerRow - 1;
    if (sheetColumn == -1) {
        sheetColumn = tilesPerRow - 1;
        sheetRow -= 1;
        if (sheetRow == -1) sheetRow = 0;
    }
    const long long x = sheetColumn * size;
    const long long y = sheetRow * size;
    if (x < 0 || y < 0 || x >= sheetWidth || y >= tileMap.tileSheetHeight) return false;
    clipX = static_cast<int>(x);
    clipY = static_cast<int>(y);
    return true;
}

}  // namespace tilemap_detail
