// The round's bombs: the list built at round load, the pickup at the hero's top centre, the lighting
// order, the points, the bonus meter and multiplier, and the power ball of the tenth fire bomb.
#include "assets/catalogue.h"
#include "assets/sound_numbers.h"
#include "game/flow.h"
#include "game/records.h"
#include "game/round_steps.h"
#include "game/state.h"
#include "platform/lists.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "tilemap/tilemap.h"

namespace {

// The cell at the hero's top centre that held the bomb; CollectBomb sets it before TakeFireBomb or
// TakePlainBomb places its popup at 32 pixels per cell.
int touchedTileX = 0;
int touchedTileY = 0;

bool IsBomb(int cell) { return cell >= 17 && cell <= 63; }

void ReleasePowerBall() {
    auto* ball = static_cast<Actor*>(InsertListElement(g.actorList));
    ball->kind = PowerBall;
    ball->frame = 0;
    ball->x = static_cast<float>(RandomUpTo(450) + 40);
    ball->y = static_cast<float>(RandomUpTo(550) + 40);
    ball->vx = g.stepPerFrame;
    ball->vyOrDivisor = g.stepPerFrame;
    StartSoundEffect(kSoundPowerLoop, 1);
}

// The list's current element, the bomb after the one just taken, becomes the next lit bomb, or -1
// when none follows. The meter raises the multiplier on reaching 9 and starts again after 11, so
// from a multiplier of 1 the 9th fire bomb makes it 2 and the 20th makes it 3.
void TakeFireBomb() {
    if (const auto* next = static_cast<const Bomb*>(CurrentListElement(g.bombList))) {
        g.litBombId = next->id;
        g.litBombX = next->x;
        g.litBombY = next->y;
    } else {
        g.litBombId = -1;
        g.litBombX = 0;
        g.litBombY = 0;
    }
    g.litBombStarted = 1;
    AddScorePopup(pic::kPopup200, 32 * touchedTileX, static_cast<float>(32 * touchedTileY));
    g.score += 200 * g.scoreMultiplier;
    PlaySoundOnce(kSoundFireBomb);
    g.fireBombsCollected += 1;
    g.bonusMeter += 1;
    if (g.bonusMeter == 9) g.scoreMultiplier += 1;
    if (g.bonusMeter == 11) g.bonusMeter = 0;
    g.fireBombsInRow += 1;
    // Only the tenth fire bomb in a row releases a ball, because the test is for equality and
    // RoundStart sets the count back to 0.
    if (g.fireBombsInRow == 10) ReleasePowerBall();
}

void TakePlainBomb() {
    AddScorePopup(pic::kPopup100, 32 * touchedTileX, static_cast<float>(32 * touchedTileY));
    g.score += 100 * g.scoreMultiplier;
    PlaySoundOnce(kSoundBomb);
}

}  // namespace

// The ids are taken as 17 up to 16 plus the count. A map with 5 bombs gives ids 17 to 21, and each
// is looked up on the map by its own tile value.
void BuildBombList() {
    g.bombsLeft = 0;
    for (int v = 17; v <= 63; ++v) g.bombsLeft += CountTiles(v);
    EmptyList(g.bombList);
    for (int id = 17; id <= 16 + g.bombsLeft; ++id) {
        const std::string found = FindTile(id);
        auto* bomb = static_cast<Bomb*>(InsertListElement(g.bombList));
        bomb->id = id;
        bomb->x = 32 * ReadColumnField(found);
        bomb->y = 32 * ReadRowField(found);
    }
    g.scoreMultiplier = 1;
    g.bonusMeter = 0;
}

void CollectBomb() {
    if (!IsBomb(g.heroTileAt) || g.heroHit != 0) return;
    touchedTileX = TruncateToInt(g.heroX + 16.0f) / 32;
    touchedTileY = TruncateToInt(g.heroY) / 32;
    SetTile(static_cast<float>(touchedTileX), static_cast<float>(touchedTileY), 0);
    g.bombsLeft -= 1;

    RewindList(g.bombList);
    const Bomb* taken = nullptr;
    while (const auto* bomb = static_cast<const Bomb*>(StepListElement(g.bombList))) {
        if (bomb->id == g.heroTileAt) {
            taken = bomb;
            break;
        }
    }
    if (taken != nullptr) {
        // The id is read before the element is removed. The step after the removal sets the
        // current element that TakeFireBomb reads as the next lit bomb.
        const int id = taken->id;
        RemoveListElement(g.bombList);
        StepListElement(g.bombList);
        // No bomb is lit before a round's first pickup, so the first bomb taken in a round always
        // counts as a fire bomb.
        if (g.litBombId == id || g.litBombStarted == 0) {
            TakeFireBomb();
        } else {
            TakePlainBomb();
        }
    }

    // ClearRound queues the next round load, and RoundPass checks for that jump straight after
    // this call.
    if (g.bombsLeft == 0) ClearRound();
}
