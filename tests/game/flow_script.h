#pragma once
// Steps that the scenario tests script into the real flow: a key released in a given frame, the
// hero put on a bomb, the round's last bomb under him, the last life about to be lost, and enemies
// kept from touching him.
#include <string>
#include <vector>

#include "game/records.h"
#include "game/state.h"
#include "platform/headless.h"
#include "platform/lists.h"
#include "platform/system.h"
#include "tilemap/tilemap.h"

// Key `code` goes down in frame `frame - 1` and is up in `frame`, whose pass sees the release.
inline void ReleaseIn(int code, int frame) { headless::ScriptKey(code, frame - 1, frame); }

// Puts the hero's top centre into the cell of bomb `id`; the next round pass takes it.
inline void HeroOnBomb(int id) {
    const std::string at = FindTile(id);
    g.heroX = static_cast<float>(32 * ReadColumnField(at) - 8);
    g.heroY = static_cast<float>(32 * ReadRowField(at));
}

// Puts bomb `id` under the hero's top centre and makes it the round's last one.
inline void LastBombUnderHero(int id = 17) {
    const int column = TruncateToInt(g.heroX + 16.0f) / 32;
    const int row = TruncateToInt(g.heroY) / 32;
    SetTile(static_cast<float>(column), static_cast<float>(row), static_cast<std::int16_t>(id));
    g.bombsLeft = 1;
}

// Ends the game after this frame with `score`: the last life is lost in the next pass, which is
// not shown; one more round pass is shown; the name entry's first pass is shown two frames on.
inline void LoseTheLastLife(int score) {
    g.score = score;
    g.lives = 1;
    g.dyingTicks = 20;
}

// The actors in list order, to look at or change.
inline std::vector<Actor*> ListedActors() {
    std::vector<Actor*> all;
    RewindList(g.actorList);
    while (auto* a = static_cast<Actor*>(StepListElement(g.actorList))) all.push_back(a);
    return all;
}

// Keeps the enemies from touching the hero: every actor is a newborn again after each frame, and a
// chaser, which touches at any age, becomes a kind that runs no step.
constexpr int kInertKind = 7;
inline void Harmless() {
    RewindList(g.actorList);
    while (auto* a = static_cast<Actor*>(StepListElement(g.actorList))) {
        a->bornMs = g.nowMs;
        if (a->kind == Chaser) a->kind = kInertKind;
    }
}
