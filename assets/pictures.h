#pragma once
// Loading the carried pictures into numbered sprites and quads.
#include <string_view>

#include "assets/embedded.h"

// The pictures, quads and blank sprite loaded once at start-up, in their fixed order.
void LoadStartUpPictures();
// Starts decoding the pictures LoadStartUpPictures loads, on a worker thread, so the loads only install
// them.
void DecodeStartUpPicturesAhead();

// Sprite n from the picture item (see assets/catalogue.h for the names) in the given mode; the old
// sprite under n is released first. Nonzero when decoded; a missing item leaves n empty and gives 0.
int LoadPictureItem(int n, std::string_view item, int mode);

// The bytes of the background picture of round k (1 to 5); empty for any other k.
AssetBytes RoundBackgroundBytes(int round);
