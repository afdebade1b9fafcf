// LoadTileMap on arbitrary bytes, then the queries and the drawing on whatever it built.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "internal.h"
#include "tilemap/tilemap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool sheet = false;
    if (!sheet) {
        plat::MakeSprite(kTileSheetSprite, 512, 512, 0);
        sheet = true;
    }
    // An exact copy, so that any read past the end is caught.
    std::vector<std::uint8_t> bytes(data, data + size);
    const int result = LoadTileMap(bytes.data(), bytes.data() + bytes.size());
    if (result != 0 && result != static_cast<int>(size)) __builtin_trap();
    tileMap.tileSheetWidth = 512;
    tileMap.tileSheetHeight = 512;

    const TileGrid& grid = tileMap.mapCells;
    if (grid.cells.size() != static_cast<std::size_t>(grid.columns) * grid.rows) __builtin_trap();
    if (grid.columns != tileMap.mapWidth + 1 || grid.rows != tileMap.mapHeight + 1) __builtin_trap();

    TileAtPixel(100.5f, 37.0f, 1, -1);
    TileAtPixel(1e9f, 1e9f, 0, 0);
    SetTile(static_cast<float>(tileMap.mapWidth), static_cast<float>(tileMap.mapHeight), 300);
    CountTiles(17);
    ReadRowField(FindTile(255));
    DrawTileMap(0, 0, -1, -1, 18, 19);
    DrawTile(tileMap.tileSize, 5, 5);
    TileMapInfoText();
    TileMapDumpText();
    TileMapFormatVersion();
    return 0;
}
