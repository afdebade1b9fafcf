#pragma once
// The tile-map library: reads Gridora maps ("LVD" format) into a grid of cells, answers cell
// queries and draws the map with the tile sheet (sprite 59999).
//
// Map image layout, fields back to back:
//   signature (3 chars), version (4 chars), tile size (1 signed byte), width (decimal text ended
//   by CR), height (decimal text ended by LF), item-layer flag (1 signed byte), tile-sheet name
//   (text ended by LF), 2 skipped bytes, name, author, comment (20 chars each), then width x height
//   cell bytes, rows from the top, each row left to right.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The loaded cells: columns x = 0..columns-1 and rows y = 0..rows-1, stored column by column
// (cell (x, y) is element x * rows + y). A map of w x h cells gets w + 1 columns and h + 1 rows:
// the extra column and row stay 0.
struct TileGrid {
    std::vector<std::int32_t> cells;
    int columns = 0;
    int rows = 0;

    bool Holds(long long x, long long y) const { return x >= 0 && y >= 0 && x < columns && y < rows; }
    std::int32_t At(int x, int y) const { return cells[static_cast<std::size_t>(x) * rows + y]; }
    std::int32_t& At(int x, int y) { return cells[static_cast<std::size_t>(x) * rows + y]; }
};

// The header of the last map read, its cells, and the size of the tile sheet.
struct TileMapGlobals {
    std::string mapSignature;
    std::string mapVersion;
    int tileSize = 0;
    int mapWidth = 0;
    int mapHeight = 0;
    int mapItemLayer = 0;
    std::string tileSheetName;
    std::string mapName;
    std::string mapAuthor;
    std::string mapComment;
    TileGrid mapCells;  // empty until the first load
    int tileSheetWidth = 0;
    int tileSheetHeight = 0;
};
extern TileMapGlobals tileMap;

constexpr int kTileSheetSprite = 59999;
// Largest width or height a map may announce.
constexpr int kMaxMapSide = 32767;

// Reads the map image [start, end) into the header globals and a fresh grid and returns end - start.
// Nothing is read at or past end. An image that ends before its header and cells are complete, or
// that announces a negative width or height or one above kMaxMapSide, is not read: the result is 0,
// every header global is empty or 0 and the grid holds the single zero cell of an empty 0 x 0 map.
int LoadTileMap(const void* start, const void* end);

// Cell queries. Positions the grid does not hold read as 0 and writes to them are dropped; before
// the first load the grid holds nothing.
int TileAtPixel(float x, float y, int dx, int dy);  // -1 when the column or row is negative
int SetTile(float x, float y, std::int16_t value);  // x, y in cells
int CountTiles(int value);
std::string FindTile(int value);  // "x,y" of the first match scanning rows from the top, or "0"
int ReadColumnField(const std::string& text);
int ReadRowField(const std::string& text);

// Sprite 59999 from a picture image in memory; the sheet size globals from the sprite (0 x 0 when
// it did not load). Returns 0.
int LoadTileSheet(const void* image, std::size_t size);
// Draws columns firstColumn..firstColumn + columns and rows firstRow..firstRow + rows (both ends
// included) keyed, the first visited cell at (screenX, screenY). Values 0 and 1 are not drawn;
// nothing is drawn without a sheet or with a tile size that is not positive. Returns 0.
int DrawTileMap(int screenX, int screenY, int firstColumn, int firstRow, int columns, int rows);

// The library's extras.
// Reads a map file like LoadTileMap; returns the file's size, or 0 when it is missing, not a
// plain file, or fails to read (a missing file is not created).
int LoadTileMapFile(const std::string& name);
// Sprite 59999 from a picture file; nonzero when it loaded.
std::int16_t LoadTileSheetFile(const std::string& name);
int DrawTile(int n, int x, int y);  // opaque, sheet cell n - 1 (n = 0: the last cell of the top row)
int ShowTileMapInfo();
int ShowTileMapDump();
std::string TileMapInfoText();  // the text ShowTileMapInfo shows
std::string TileMapDumpText();  // the text ShowTileMapDump shows
std::string TileMapName();
std::string TileMapAuthor();
std::string TileMapComment();
std::string TileMapFormatVersion();  // "LVD 1.0"
std::string TileMapSheetName();
std::int8_t TileMapTileSize();
std::int16_t TileMapLastColumn();
std::int16_t TileMapLastRow();
std::int8_t TileMapUsesItemLayer();
