#include "game/seams.h"

#include <string>

#include "assets/catalogue.h"
#include "assets/embedded.h"
#include "assets/pictures.h"
#include "assets/sounds.h"
#include "game/state.h"

// The pictures and quads come first, then the sounds.
void LoadStartUpAssets() {
    LoadStartUpPictures();
    LoadStartUpSounds();
}

// The high-score table and its file live in scores/; the bonus screen in game/bonus_screen.cpp, the
// name entry in game/name_entry.cpp.

namespace {
ItemBytes Item(const std::string& name) {
    const AssetBytes a = FindAsset(name);
    return ItemBytes{a.data, a.data != nullptr ? a.size : 0};
}
}  // namespace

ItemBytes RoundBackgroundPicture(int round) {
    const AssetBytes a = RoundBackgroundBytes(round);
    return ItemBytes{a.data, a.data != nullptr ? a.size : 0};
}
ItemBytes TileSheetPicture() { return Item(pic::kItemTileSheet); }
