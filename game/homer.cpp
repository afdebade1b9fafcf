// The homer: flies in straight lines through walls towards the hero, a point above or below him or
// a random point, re-aiming at floors and ceilings and now and then at random; and the direction
// between two points that it steers by.
#include <cmath>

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

// Values of one homer turn.
int homerRoll = 0;
int homerTileAbove = 0;
int homerTileBelow = 0;
float homerTargetX = 0.0f;
float homerTargetY = 0.0f;
int actorRow = 0;

bool IsSolid(int cell) { return cell >= 64 && cell <= 159; }

}  // namespace

float AngleBetween(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float dist = std::sqrt(dx * dx + dy * dy);
    float a = ArcCosine(dx / dist) * 57.29577f;
    if (y2 < y1) a = 360.0f - a;
    return a;
}

void UpdateHomer() {
    auto* h = static_cast<Actor*>(CurrentListElement(g.actorList));

    homerRoll = RandomUpTo(1000);
    if ((homerRoll > 401 && homerRoll < 410) || IsSolid(actorTileBelow)) {
        h->vyOrDivisor = static_cast<float>(RandomUpTo(10) + 1);
    }
    homerTileAbove = TileAtPixel(h->x, h->y - 2.0f, 0, 0);
    homerTileBelow = TileAtPixel(h->x, h->y + 32.0f, 0, 0);
    homerTargetX = g.heroX;
    homerTargetY = g.heroY;

    if ((homerRoll > 200 && homerRoll < 210) || IsSolid(homerTileAbove) || IsSolid(homerTileBelow)) {
        // Snap to the nearest row boundary and aim away from the floor or ceiling, or at random.
        actorRow = RoundToInt(h->y / 32.0f);
        h->y = static_cast<float>(32 * actorRow);
        if (IsSolid(homerTileAbove)) homerTargetY = 600.0f;
        if (IsSolid(homerTileBelow)) homerTargetY = 0.0f;
        h->fallSpeedOrHeading = AngleBetween(homerTargetX, homerTargetY, h->x, h->y);
        if (RandomUpTo(1000) > 400 && RandomUpTo(1000) < 900) {
            homerTargetX = static_cast<float>(RandomUpTo(500));
            homerTargetY = static_cast<float>(RandomUpTo(600));
        }
        h->fallSpeedOrHeading = AngleBetween(homerTargetX, homerTargetY, h->x, h->y);
    }

    if (h->vyOrDivisor <= 0.0f) h->vyOrDivisor = 10.0f;
    // The heading points from the target to the homer, so a negative step moves it towards him.
    h->vx = -(static_cast<float>(g.homerSpeed) / h->vyOrDivisor);
    const float radians = h->fallSpeedOrHeading * g.pi * 2.0f / 360.0f;
    h->x = h->x + std::cos(radians) * h->vx;
    h->y = h->y + std::sin(radians) * h->vx;

    SetSpriteClip(pic::kHomerSheet, 32 * h->frame, 0, 32, 32);
    // Held at the upper and left edges only; a position that is no number comes back as well.
    if (!(h->x >= 32.0f)) h->x = 32.0f;
    if (!(h->y >= 32.0f)) h->y = 32.0f;
    BlitSpriteKeyed(pic::kHomerSheet, RoundToInt(h->x), RoundToInt(h->y));

    if (g.slowTick == 0) {
        h->frame += 1;
        if (h->frame >= 4) h->frame = 0;  // also a walker's in-air cell kept at the change
    }

    if (g.nowMs > WrapAdd(h->bornMs, 999)) {
        if (TestHeroContact(pic::kHomerSheet, h->x, h->y) == 1) KnockHeroDown();
    }
}
