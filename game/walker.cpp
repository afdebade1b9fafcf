// The walker: walks its platform, turns at the ends a limited number of times, falls to the next
// platform, releases new walkers at the spawn point and, near the bottom, becomes its next kind.
#include "assets/catalogue.h"
#include "assets/sound_numbers.h"
#include "game/records.h"
#include "game/round_math.h"
#include "game/round_steps.h"
#include "game/state.h"
#include "platform/lists.h"
#include "platform/sound.h"
#include "platform/sprites.h"
#include "platform/system.h"
#include "tilemap/tilemap.h"

namespace {

bool IsPlatformUnder(int cell) { return cell > 63; }
bool IsTurnSolid(int cell) { return cell >= 64 && cell <= 160; }
bool IsGround(int cell) { return cell >= 64 && cell <= 159; }

Actor* CurrentActor() { return static_cast<Actor*>(CurrentListElement(g.actorList)); }

// The kind of the next released walker. The release count can fall below zero (the power period
// takes eaten actors off it, also ones that were never counted); such a release takes the first
// entry, and no count reads past the last one.
int NextSpawnKind() {
    int index = g.enemiesSpawned;
    if (index < 0) index = 0;
    if (index > 20) index = 20;
    return g.spawnKinds[index];
}

}  // namespace

void AddWalker(int column, int row, int nextKind) {
    auto* walker = static_cast<Actor*>(InsertListElement(g.actorList));
    walker->kind = Walker;
    walker->dir = g.spawnDir;
    walker->turns = 0;
    walker->x = static_cast<float>(32 * column);
    walker->y = static_cast<float>(32 * row);
    walker->spawnEveryOrMove = g.roundSpawnEvery;
    walker->counterOrTargetColumn = 0;
    walker->maxTurns = g.walkerMaxTurns;
    walker->nextKind = nextKind;
    SpawnBurst(32 * column, 32 * row);
}

void UpdateWalker() {
    Actor* a = CurrentActor();
    const int below = actorTileBelow;

    if (a->dir == 0 && IsPlatformUnder(below) && a->turns < a->maxTurns) {
        const int p = TileAtPixel(a->x + 32.0f, a->y + 32.0f, 0, 0);
        if (!IsTurnSolid(p) || a->x > 550.0f) {
            a->dir = 1;
            a->frame = 4;
            a->turns += 1;
            a->counterOrTargetColumn += 1;
        }
    }
    if (a->dir == 1 && IsPlatformUnder(below) && a->turns < a->maxTurns) {
        const int p = TileAtPixel(a->x, a->y + 32.0f, 0, 0);
        if (!IsTurnSolid(p) || a->x < 32.0f) {
            a->dir = 0;
            a->frame = 0;
            a->turns += 1;
            a->counterOrTargetColumn += 1;
        }
    }
    if (a->maxTurns == -1 && g.slowTick == 0) a->counterOrTargetColumn += 1;

    if (a->counterOrTargetColumn >= a->spawnEveryOrMove) {
        a->counterOrTargetColumn = 0;
        a->dir = 1;
        if (g.enemiesSpawned < g.enemyQuota) {
            PlaySoundOnce(kSoundSpawn);
            AddWalker(g.spawnTileX, g.spawnTileY, NextSpawnKind());
            g.enemiesSpawned += 1;
            // The rest of this turn belongs to the new walker.
            a = CurrentActor();
            a->bornMs = g.nowMs;
        }
    }

    if (!IsGround(below)) {
        if (a->vx == 0.0f) {
            a->vx = 1.0f;
            PlaySoundOnce(kSoundWalkerFall);
        }
        a->y += a->fallSpeedOrHeading;
        a->fallSpeedOrHeading += g.degPerFrame / 15.0f;
        a->turns = 0;
    } else {
        a->fallSpeedOrHeading = 0.0f;
        a->y = static_cast<float>((TruncateToInt(a->y) / 32) * 32);
        if (a->dir == 0) a->x += g.stepPerFrame / 2.0f;
        if (a->dir == 1) a->x -= g.stepPerFrame / 2.0f;
        a->vx = 0.0f;
    }

    if (a->y > 540.0f) {
        PlaySoundOnce(kSoundWalkerLanded);
        SpawnBurst(RoundToInt(a->x), RoundToInt(a->y));
        a->fallSpeedOrHeading = 0.1f;
        a->kind = a->nextKind;
        if (a->nextKind == Chaser) a->spawnEveryOrMove = -1;
        a->bornMs = g.nowMs;
    }

    SetSpriteClip(pic::kWalkerSheet, 32 * a->frame, 0, 32, 32);
    BlitSpriteKeyed(pic::kWalkerSheet, RoundToInt(a->x), RoundToInt(a->y));

    if (g.animTick == 0) a->frame += 1;
    if (!IsGround(below)) {
        if (a->frame >= 10) a->frame = 8;
    } else {
        if (a->frame >= 4 && a->dir == 0) a->frame = 0;
        if (a->frame >= 8 && a->dir == 1) a->frame = 4;
    }

    if (g.nowMs > WrapAdd(a->bornMs, 999)) {
        if (TestHeroContact(pic::kWalkerSheet, a->x, a->y) == 1) KnockHeroDown();
    }
}
