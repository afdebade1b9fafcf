#pragma once
// The items carried inside the program, looked up by item name ("heroSheet.png", "titleMusic.jc").
#include <cstddef>
#include <cstdint>
#include <string_view>

struct AssetBytes {
    const unsigned char* data;  // nullptr when there is no such item
    std::size_t size;
};

AssetBytes FindAsset(std::string_view name);
int CountAssets();
