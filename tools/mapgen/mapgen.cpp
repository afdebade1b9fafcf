// mapgen <asset dir> <item name> <grid file>...
//
// Reads each grid file (a text grid of one character per cell, see assets/maps/) and writes the
// Gridora map image of each, back to back in the order given, as <asset dir>/<item name>.
//
// Grid file: lines starting with '#' and blank lines are ignored; one line "colours <set>" names
// the colour set of the solid tiles (orange, green, red, blue, violet); every other line is a row
// of the map, top row first, all rows of the same length.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Top-left sheet value of each colour set.
const std::map<std::string, int> kColourSets = {
    {"orange", 65}, {"green", 69}, {"red", 73}, {"blue", 77}, {"violet", 113}};

// Place of each tile symbol in a colour set: the value is the set's top-left value plus this.
const std::map<char, int> kSetPlaces = {
    {'7', 0},  {'=', 1},  {'9', 2},  {'j', 3},   // top row of the set
    {'4', 16}, {'5', 17}, {'6', 18}, {'k', 19},  // middle row
    {'1', 32}, {'_', 33}, {'3', 34}, {'l', 35},  // bottom row
};

struct Grid {
    int colourBase = -1;
    std::vector<std::string> rows;
};

bool Fail(const std::string& where, const std::string& what) {
    std::cerr << "mapgen: " << where << ": " << what << "\n";
    return false;
}

bool ReadGrid(const std::string& path, Grid& grid) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path, "cannot open");
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = path + ":" + std::to_string(lineNo);
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("colours ", 0) == 0) {
            auto it = kColourSets.find(line.substr(8));
            if (it == kColourSets.end()) return Fail(where, "unknown colour set");
            if (grid.colourBase >= 0) return Fail(where, "second colours line");
            grid.colourBase = it->second;
            continue;
        }
        if (!grid.rows.empty() && line.size() != grid.rows[0].size()) return Fail(where, "row of another length");
        grid.rows.push_back(line);
    }
    if (grid.colourBase < 0) return Fail(path, "no colours line");
    if (grid.rows.empty()) return Fail(path, "no rows");
    return true;
}

bool CellValue(char c, int colourBase, int& value) {
    if (c == '.') value = 0;
    else if (c == '-') value = 1;
    else if (c >= 'A' && c <= 'X') value = 17 + (c - 'A');
    else if (c == 'c') value = 253;
    else if (c == 's') value = 254;
    else if (c == 'h') value = 255;
    else {
        auto it = kSetPlaces.find(c);
        if (it == kSetPlaces.end()) return false;
        value = colourBase + it->second;
    }
    return true;
}

void AppendText(std::string& out, const std::string& text, std::size_t width) {
    std::string field = text;
    field.resize(width, ' ');
    out += field;
}

bool BuildImage(const std::string& path, const Grid& grid, std::string& out) {
    const std::size_t width = grid.rows[0].size();
    const std::size_t height = grid.rows.size();
    out += "LVD";
    out += "[10]";
    out += static_cast<char>(32);  // tile size
    out += std::to_string(width) + "\r";
    out += std::to_string(height) + "\n";
    out += static_cast<char>(0);  // no item layer
    out += "Tiles 32.bmp\n";
    out += static_cast<char>(16);
    out += static_cast<char>(16);
    AppendText(out, "", 20);  // name
    AppendText(out, "", 20);  // author
    AppendText(out, "", 20);  // comment
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            int value;
            if (!CellValue(grid.rows[y][x], grid.colourBase, value)) {
                std::ostringstream what;
                what << "unknown cell '" << grid.rows[y][x] << "' at column " << x << ", row " << y;
                return Fail(path, what.str());
            }
            out += static_cast<char>(value);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: mapgen <asset dir> <item name> <grid file>...\n";
        return 2;
    }
    std::string images;
    for (int i = 3; i < argc; ++i) {
        Grid grid;
        if (!ReadGrid(argv[i], grid) || !BuildImage(argv[i], grid, images)) return 1;
    }
    const std::string outPath = std::string(argv[1]) + "/" + argv[2];
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out.write(images.data(), static_cast<std::streamsize>(images.size()));
    out.close();
    if (!out) {
        std::remove(outPath.c_str());
        std::cerr << "mapgen: cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}
