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

void ResetHighScores() {
    for (int i = 0; i <= 100; ++i) {
        g.hsNames[i] = "Fuselark";
        g.hsScores[i] = 10000 - 100 * i;
        g.hsRounds[i] = 1;
    }
}

// Until the score file can be read, a present file gives the default table too.
void LoadHighScores() { ResetHighScores(); }

// Until the bonus screen exists, the award is added at once.
void ShowFireBombBonus() { g.score += g.bonusAward; }

// Until the name entry exists, a qualifying game goes straight back to the title.
void RunNameEntry() {}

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
