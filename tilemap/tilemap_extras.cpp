// The library's second half: maps and tile sheets from files, single tiles, the information boxes
// and the header getters.
#include <vector>

#include "platform/files.h"
#include "platform/sprites.h"
#include "platform/system.h"
#include "tilemap/map_reader.h"
#include "tilemap/sheet_cell.h"
#include "tilemap/tilemap.h"

namespace {

// Files above this size are not read as maps or tile sheets.
constexpr int kMaxFileBytes = 64 << 20;

// The bytes of the current file, at most `size` of them.
class FileSource {
public:
    // The count starts at the file's size and limits every read, so ReadTileMap stops at the
    // file's end as it does at the end of a memory range.
    explicit FileSource(int size) : remaining_(size) {}
    bool Next(int& byte) {
        if (remaining_ <= 0) return false;
        --remaining_;
        byte = ReadFileByte();
        return true;
    }
    // ReadTileMap compares width * height with this count before it builds the grid.
    unsigned long long Remaining() const { return static_cast<unsigned long long>(remaining_); }

private:
    int remaining_;
};

// True for a plain file that exists; opening a missing one would create it.
bool ExistingFile(const std::string& name) { return QueryPathSize(name) >= 0; }

// An index past the end of the version gives an empty text, so the getters still work after a
// refused map. For "[10]", indexes 1 and 2 give "1" and "0".
std::string VersionDigit(int index) {
    const std::string& v = tileMap.mapVersion;
    return index < static_cast<int>(v.size()) ? v.substr(index, 1) : std::string();
}

}  // namespace

int LoadTileMapFile(const std::string& name) {
    // The map is read into a fresh set of globals, and Commit then installs it, or the empty 0 x 0
    // map on failure, just as LoadTileMap does.
    TileMapGlobals read;
    bool ok = false;
    int size = 0;
    // The existence check must come first, because opening a missing file would create it.
    if (ExistingFile(name) && OpenFileReadWrite(0, name)) {
        size = GetCurrentFileSize();
        if (size > 0 && size <= kMaxFileBytes) {
            FileSource src(size);
            ok = tilemap_detail::ReadTileMap(src, read);
        }
        // The file is closed whether or not its size allowed a read.
        CloseNumberedFile(0);
    }
    tilemap_detail::Commit(std::move(read), ok);
    return ok ? size : 0;
}

std::int16_t LoadTileSheetFile(const std::string& name) {
    // The old sheet is removed first, so a file that fails to load leaves no stale sheet or sheet
    // size behind.
    DestroySprite(kTileSheetSprite);
    int loaded = 0;
    if (ExistingFile(name) && OpenFileReadWrite(0, name)) {
        const int size = GetCurrentFileSize();
        if (size > 0 && size <= kMaxFileBytes) {
            std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
            for (auto& b : bytes) b = static_cast<unsigned char>(ReadFileByte());
            // The file is closed before decoding because all of its bytes are already in memory.
            CloseNumberedFile(0);
            loaded = LoadSpriteImage(kTileSheetSprite, bytes.data(), bytes.size(), 0);
        } else {
            CloseNumberedFile(0);
        }
    }
    // The sheet size is taken from the sprite on every path, which keeps it matched to what
    // DrawTileMap and DrawTile will clip from.
    tileMap.tileSheetWidth = GetSpriteWidth(kTileSheetSprite);
    tileMap.tileSheetHeight = GetSpriteHeight(kTileSheetSprite);
    return static_cast<std::int16_t>(loaded);
}

// Unlike DrawTileMap, this draws opaque and also draws values 0 and 1. It draws nothing when
// SheetCell finds no place on the sheet.
int DrawTile(int n, int x, int y) {
    int clipX, clipY;
    if (!tilemap_detail::SheetCell(n, clipX, clipY)) return 0;
    SetSpriteClip(kTileSheetSprite, clipX, clipY, tileMap.tileSize, tileMap.tileSize);
    BlitSpriteOpaque(kTileSheetSprite, x, y);
    return 0;
}

std::string TileMapInfoText() {
    const char cr = '\r';
    std::string t;
    t += "Gridora v1.0 Loader by Quillon";
    t += cr;
    t += " ";
    t += cr;
    t += cr;
    // Version "[10]" shows as "LVD v.1.0".
    t += "Editor version: " + tileMap.mapSignature + " v." + VersionDigit(1) + "." + VersionDigit(2);
    t += cr;
    t += "Loaded Map:   " + tileMap.mapName;
    t += cr;
    t += cr;
    t += "Map Tile Size:  " + FormatSigned(tileMap.tileSize);
    t += cr;
    t += "Used Tileset:   \"" + tileMap.tileSheetName + "\"";
    t += cr;
    // The byte count is width * height, for example 3 * 2 = 6.
    t += "Map Size:       " + FormatSigned(tileMap.mapWidth) + " * " + FormatSigned(tileMap.mapHeight) + " - " +
         FormatSigned(tileMap.mapWidth * tileMap.mapHeight) + " Bytes";
    t += cr;
    t += std::string("Use Item Layer: ") + (tileMap.mapItemLayer == 0 ? "No" : "Yes");
    t += cr;
    t += cr;
    t += "Map Author:   " + tileMap.mapAuthor;
    t += cr;
    t += "Comment:       " + tileMap.mapComment;
    t += cr;
    return t;
}

int ShowTileMapInfo() {
    ShowMessageBox("Gridora Loader", TileMapInfoText(), kMessageBoxInformation);
    return 0;
}

std::string TileMapDumpText() {
    std::string t;
    for (int i = 0; i <= 9; ++i) {
        // Both i and j go through TileAtPixel as pixel coordinates, so each is divided by the tile
        // size before a cell is chosen. Every value is followed by ", ", and every line ends with
        // a CR.
        for (int j = 0; j <= 9; ++j) t += FormatSigned(TileAtPixel(static_cast<float>(j), static_cast<float>(i), 0, 0)) + ", ";
        t += '\r';
    }
    return t;
}

int ShowTileMapDump() {
    ShowMessageBox("Gridora Loader", TileMapDumpText(), kMessageBoxInformation);
    return 0;
}

std::string TileMapName() { return tileMap.mapName; }
std::string TileMapAuthor() { return tileMap.mapAuthor; }
std::string TileMapComment() { return tileMap.mapComment; }
// Version "[10]" gives "LVD 1.0".
std::string TileMapFormatVersion() { return tileMap.mapSignature + " " + VersionDigit(1) + "." + VersionDigit(2); }
std::string TileMapSheetName() { return tileMap.tileSheetName; }
std::int8_t TileMapTileSize() { return static_cast<std::int8_t>(tileMap.tileSize); }
// This is -1 for the empty 0 x 0 map.
std::int16_t TileMapLastColumn() { return static_cast<std::int16_t>(tileMap.mapWidth - 1); }
std::int16_t TileMapLastRow() { return static_cast<std::int16_t>(tileMap.mapHeight - 1); }
std::int8_t TileMapUsesItemLayer() { return static_cast<std::int8_t>(tileMap.mapItemLayer); }
