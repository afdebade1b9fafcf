// The bouncer: flies free inside the playfield, gathers speed towards the hero on both axes,
// bounces off floors, ceilings and walls and springs off any ground it touches.
#include "assets/catalogue.h"
#include "game/records.h"
#include "game/round_math.h"
#include "game/round_steps.h"
#include "game/state.h"
#include "platform/lists.h"
#include "platform/sprites.h"
#include "tilemap/tilemap.h"

namespace {

// 1 when the bouncer touched ground in this pass's horizontal rule.
int bounceFlag = 0;

bool IsSolid(int cell) { return cell >= 64 && cell <= 159; }

}  // namespace

void UpdateBouncer() {
    auto* b = static_cast<Actor*>(CurrentListElement(g.actorList));
    const bool belowSolid = IsSolid(actorTileBelow);
    const float a = g.degPerFrame / 150.0f;
    float& v = b->vyOrDivisor;

    // The box, applied before the move.
    if (b->y < 32.0f) {
        b->y = 32.0f;
        v = a;
    }
    if (b->y > 550.0f) {
        b->y = 550.0f;
        v = -a;
    }
    if (b->x < 32.0f) {
        b->x = 32.0f;
        b->vx = a;
    }
    if (b->x > 550.0f) {
        b->x = 550.0f;
        b->vx = -a;
    }

    if (g.heroY > b->y) {  // the hero is lower: fall towards him, bounce up off a floor
        const int p = TileAtPixel(b->x + 16.0f, b->y + 35.0f, 0, 0);
        if (belowSolid) v = a;
        if (IsSolid(p)) {
            v = -(v / 2.0f);
            if (v > -0.2f) v = -0.2f;
        } else {
            v += a;
            if (v > 1.5f) v = 1.5f;
        }
    }
    if (g.heroY < b->y) {  // the hero is higher: rise towards him, bounce down off a ceiling
        const int p = TileAtPixel(b->x + 16.0f, b->y - 4.0f, 0, 0);
        if (belowSolid) v = -(g.degPerFrame / 50.0f);  // a hop off the ground
        if (IsSolid(p)) {
            v = -(v / 2.0f);
            if (v < 0.2f) v = 0.2f;
        } else {
            v -= a;
            if (v < -1.5f) v = -1.5f;
        }
    }
    if (g.heroX > b->x) {  // the hero is to the right
        bounceFlag = 0;
        const int p = TileAtPixel(b->x + 32.0f, b->y, 0, 0);
        if (belowSolid) {
            b->vx = -b->vx;
            bounceFlag = 1;
        }
        if (IsSolid(p)) {
            b->dir = 0;
            b->vx = -b->vx;
            if (b->vx > 0.2f) b->vx = -0.2f;
        } else {
            b->dir = 0;
            if (bounceFlag == 0) b->vx += a;
            if (bounceFlag == 1) v += -0.3f;
            if (b->vx > 1.5f) b->vx = 1.5f;
        }
    }
    if (g.heroX < b->x) {  // the hero is to the left
        bounceFlag = 0;
        const int p = TileAtPixel(b->x - 2.0f, b->y, 0, 0);
        if (belowSolid) {
            b->vx = -b->vx;
            bounceFlag = 1;
        }
        if (IsSolid(p)) {
            b->dir = 1;
            b->vx = -b->vx;
            if (b->vx < 0.2f) b->vx = 0.2f;
        } else {
            b->dir = 1;
            if (bounceFlag == 0) b->vx -= a;
            if (b->vx < -1.5f) b->vx = -1.5f;
            if (bounceFlag == 1) v += -0.3f;
        }
    }

    b->y += v;
    b->x += b->vx;

    SetSpriteClip(pic::kBouncerSheet, 32 * b->frame, 0, 32, 32);
    BlitSpriteKeyed(pic::kBouncerSheet, RoundToInt(b->x), RoundToInt(b->y));

    if (g.animTick == 0) b->frame += 1;
    if (b->frame >= 4 && b->dir == 0) b->frame = 0;
    if (b->frame >= 8 && b->dir == 1) b->frame = 4;

    if (g.nowMs > WrapAdd(b->bornMs, 999)) {
        if (TestHeroContact(pic::kBouncerSheet, b->x, b->y) == 1) KnockHeroDown();
    }
}
