// The chaser: hunts the hero cell by cell in four directions, remembers which way a solid cell
// last blocked it and then tries the other axis; and the placing of a new chaser at its start cell.
#include <cstdlib>
#include <string>

#include "assets/catalogue.h"
#include "game/records.h"
#include "game/round_math.h"
#include "game/round_steps.h"
#include "game/state.h"
#include "platform/lists.h"
#include "platform/sprites.h"
#include "platform/system.h"
#include "tilemap/tilemap.h"

namespace {

// Moves (spawnEveryOrMove) and blocked directions (blockedDir).
constexpr int kNoMove = -1;
constexpr int kRight = 0;
constexpr int kLeft = 1;
constexpr int kDown = 2;
constexpr int kUp = 3;
constexpr int kFree = -1;
constexpr int kReleased = -2;

// The chaser's and the hero's cells and the distances of the choice, recomputed every turn.
int chaserTileX = 0;
int chaserTileY = 0;
int heroTileX = 0;
int heroTileY = 0;
int chaseDX = 0;
int chaseDY = 0;

bool IsSolid(int cell) { return cell >= 64 && cell <= 159; }
bool SolidAt(float x, float y) { return IsSolid(TileAtPixel(x, y, 0, 0)); }

void ChooseMove(Actor* c) {
    chaseDX = std::abs(chaserTileX - heroTileX);
    chaseDY = std::abs(chaserTileY - heroTileY);
    if ((c->blockedDir == kRight || c->blockedDir == kLeft) && chaseDX >= chaseDY) {
        chaseDX = 0;
        chaseDY = 10;
    }
    c->counterOrTargetColumn = heroTileX;
    c->targetRow = heroTileY;
    if (c->blockedDir == kDown || c->blockedDir == kUp) {
        // Search six columns sideways for a way past the floor or ceiling; in the hero's own
        // column the second test wins and the search goes left.
        chaseDX = 10;
        chaseDY = 0;
        if (chaserTileX <= heroTileX) c->counterOrTargetColumn = chaserTileX + 6;
        if (chaserTileX >= heroTileX) c->counterOrTargetColumn = chaserTileX - 6;
    }
    const int column = c->counterOrTargetColumn;
    if (chaserTileX < column && chaseDX >= chaseDY && c->blockedDir != kRight) c->spawnEveryOrMove = kRight;
    if (chaserTileX > column && chaseDX >= chaseDY && c->blockedDir != kLeft) c->spawnEveryOrMove = kLeft;
    if (chaserTileY < c->targetRow && chaseDY >= chaseDX && c->blockedDir != kDown) c->spawnEveryOrMove = kDown;
    if (chaserTileY > c->targetRow && chaseDY >= chaseDX && c->blockedDir != kUp) c->spawnEveryOrMove = kUp;
}

}  // namespace

void UpdateChaser() {
    auto* c = static_cast<Actor*>(CurrentListElement(g.actorList));
    chaserTileX = TruncateToInt(c->x) / 32;
    chaserTileY = TruncateToInt(c->y) / 32;
    heroTileY = TruncateToInt(g.heroY) / 32;
    heroTileX = TruncateToInt(g.heroX) / 32;

    // A blocked or released chaser cancels the two-second pulse for itself and those after it.
    if (c->blockedDir != kFree) g.secondPhase = 1;
    if (c->blockedDir == kReleased) {
        c->spawnEveryOrMove = kNoMove;
        c->blockedDir = kFree;
    }
    if (c->spawnEveryOrMove == kNoMove || g.secondPhase == 0) ChooseMove(c);

    const float step = g.degPerFrame / 2.0f;
    if (c->spawnEveryOrMove == kRight) {
        if (SolidAt(c->x + 32.0f, c->y)) {
            c->spawnEveryOrMove = kNoMove;
            c->blockedDir = kRight;
        }
        c->dir = 0;
        c->vyOrDivisor = 0.0f;
        c->vx = step;
        c->x += c->vx;
        if (chaserTileX == c->counterOrTargetColumn) {
            c->spawnEveryOrMove = kNoMove;
            c->blockedDir = kFree;
        }
    }
    if (c->spawnEveryOrMove == kLeft) {
        if (SolidAt(c->x - 32.0f, c->y)) {
            c->spawnEveryOrMove = kNoMove;
            c->blockedDir = kLeft;
        }
        c->dir = 1;
        c->vyOrDivisor = 0.0f;
        c->vx = step;
        c->x -= c->vx;
        if (chaserTileX == c->counterOrTargetColumn) {
            c->spawnEveryOrMove = kNoMove;
            c->blockedDir = kFree;
        }
    }
    if (c->blockedDir == kDown && !SolidAt(c->x, c->y + 32.0f)) c->blockedDir = kReleased;
    if (c->spawnEveryOrMove == kDown) {
        if (SolidAt(c->x, c->y + 32.0f)) {
            c->spawnEveryOrMove = kNoMove;
            c->blockedDir = kDown;
            c->y = static_cast<float>((TruncateToInt(c->y) / 32) * 32);
            actorWalkEnded = 1;  // landing on a floor ends this pass's whole walk
            return;
        }
        c->dir = 2;
        c->vyOrDivisor = step;
        c->vx = 0.0f;
        c->y += c->vyOrDivisor;
        if (chaserTileY == c->targetRow) {
            c->spawnEveryOrMove = kNoMove;
            c->blockedDir = kFree;
        }
    }
    if (c->blockedDir == kUp && !SolidAt(c->x, c->y - 2.0f)) c->blockedDir = kReleased;
    if (c->spawnEveryOrMove == kUp) {
        if (SolidAt(c->x, c->y - 2.0f)) {
            c->spawnEveryOrMove = kNoMove;
            c->blockedDir = kUp;
            c->y = static_cast<float>((TruncateToInt(c->y + 4.0f) / 32) * 32);
            actorWalkEnded = 1;  // so does a bump against a ceiling
            return;
        }
        c->dir = 2;
        c->vyOrDivisor = step;
        c->vx = 0.0f;
        c->y -= c->vyOrDivisor;
        if (chaserTileY == c->targetRow - 1) {
            c->spawnEveryOrMove = kNoMove;
            c->blockedDir = kFree;
        }
    }

    SetSpriteClip(pic::kChaserSheet, 32 * c->frame, 0, 32, 32);
    BlitSpriteKeyed(pic::kChaserSheet, RoundToInt(c->x), RoundToInt(c->y));

    if (g.slowTick == 0) c->frame += 1;
    if (c->frame >= 10 && c->dir == 2) c->frame = 8;
    if (c->frame >= 4 && c->dir == 1) c->frame = 0;
    if (c->frame >= 8 && c->dir == 0) c->frame = 4;

    // No grace period: a chaser can knock the hero down from its first pass.
    if (TestHeroContact(pic::kChaserSheet, c->x, c->y) == 1) KnockHeroDown();
}

void AddChaser() {
    const std::string found = FindTile(253);
    const int column = ReadColumnField(found);
    const int row = ReadRowField(found);
    auto* chaser = static_cast<Actor*>(InsertListElement(g.actorList));
    chaser->kind = Chaser;
    chaser->dir = 0;
    chaser->frame = 0;
    chaser->x = static_cast<float>(32 * column);
    chaser->y = static_cast<float>(32 * row);
    chaser->spawnEveryOrMove = -1;
}
