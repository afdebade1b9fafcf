// The actor walk: every enemy and the power ball take one turn per round pass, in list order; and
// the hero-contact test, the knock-down and the chaser count that the kinds' steps share.
#include "assets/catalogue.h"
#include "assets/sound_numbers.h"
#include "game/records.h"
#include "game/round_math.h"
#include "game/round_steps.h"
#include "game/state.h"
#include "platform/lists.h"
#include "platform/sound.h"
#include "platform/sprites.h"
#include "tilemap/tilemap.h"

int actorTileBelow = 0;
int removeCurrent = 0;
int actorWalkEnded = 0;

namespace {

struct KindStep {
    int kind;
    void (*step)();
};

// The kinds' steps in the order a turn tries them. The kind is read again before each, so an actor
// that becomes a later kind in its step takes that kind's step in the same turn. A kind without an
// entry runs no step: it stays in the list, undrawn and harmless.
const KindStep kKindSteps[] = {
    {Walker, UpdateWalker},
    {Bouncer, UpdateBouncer},
    {Chaser, UpdateChaser},
    {Homer, UpdateHomer},
    {PowerBall, UpdatePowerBall},
    {Frightened, UpdateFrightened},
};

Actor* CurrentActor() { return static_cast<Actor*>(CurrentListElement(g.actorList)); }

}  // namespace

void UpdateActors() {
    actorWalkEnded = 0;
    RewindList(g.actorList);
    while (auto* actor = static_cast<Actor*>(StepListElement(g.actorList))) {
        actorTileBelow = TileAtPixel(actor->x + 16.0f, actor->y + 32.0f, 0, 0);
        removeCurrent = 0;
        for (const KindStep& k : kKindSteps) {
            if (CurrentActor()->kind != k.kind) continue;
            k.step();
            if (actorWalkEnded != 0) return;
        }
        if (removeCurrent == 1) RemoveListElement(g.actorList);
    }
}

int TestHeroContact(int maskSprite, float x, float y) {
    const int hit = TestPixelCollision(pic::kHeroSheet, RoundToInt(g.heroX), RoundToInt(g.heroY), maskSprite, RoundToInt(x),
                                       RoundToInt(y));
    return (hit != 0 && g.heroHit == 0) ? 1 : 0;
}

void KnockHeroDown() {
    g.jumpHeight = 100;
    g.heroJumping = 1;
    g.heroOnGround = 0;
    g.jumpKeyHeld = 1;
    g.jumpAngle = 90.0f;
    g.jumpBaseY = g.heroY;
    g.heroFalling = 0;
    g.heroHit = 1;
    PlaySoundOnce(kSoundHit);
}

int CountChasers() {
    RewindList(g.actorList);
    int count = 0;
    while (const auto* actor = static_cast<const Actor*>(StepListElement(g.actorList))) {
        if (actor->kind == Chaser) count += 1;
    }
    return count;
}
