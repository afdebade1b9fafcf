/*
 * Builds a map image byte by byte in the order the loader reads it. The order is signature,
 * version, tile-size byte, width text ended by CR, height text ended by LF, item-layer byte,
 * sheet-name line, two fixed bytes, three 20-character texts, then the cells row by row from the
 * top. A test changes one field to exercise one part of the loader.
 */
#pragma once
// Builds small map images for the tile-map tests.
#include <cstdint>
#include <string>
#include <vector>

#include "tilemap/tilemap.h"

struct MapImage {
    std::string signature = "LVD";
    std::string version = "[10]";
    unsigned char tileSize = 32;
    std::string widthText = "3\r";
    std::string heightText = "2\n";
    unsigned char itemLayer = 0;
    std::string sheetName = "Tiles 32.bmp\n";
    std::string name = std::string(20, 'N');
    std::string author = std::string(20, 'A');
    std::string comment = std::string(20, 'C');
    std::vector<unsigned char> cells = {10, 11, 12, 20, 21, 22};  // rows from the top

    std::vector<unsigned char> Bytes() const {
        std::string s = signature + version;
        s += static_cast<char>(tileSize);
        s += widthText + heightText;
        s += static_cast<char>(itemLayer);
        s += sheetName;
        s += "\x10\x10";
        s += name + author + comment;
        std::vector<unsigned char> out(s.begin(), s.end());
        out.insert(out.end(), cells.begin(), cells.end());
        return out;
    }
};

// The loader's result is the number of bytes it read; tests compare it with the image size and
// treat 0 as failure.
inline int Load(const std::vector<unsigned char>& bytes) {
    return LoadTileMap(bytes.data(), bytes.data() + bytes.size());
}

// Reads the grid as loaded, so the extra column and row the loader adds are reachable too.
inline int Cell(int x, int y) { return tileMap.mapCells.At(x, y); }
