// Drawing the hero in his three conditions (alive, knocked up, lying) and the dizzy spell: the three
// stars circling over the lying hero and the slow-step count that ends in a lost life.
#include <cmath>

#include "assets/catalogue.h"
#include "game/round_math.h"
#include "game/round_steps.h"
#include "game/state.h"
#include "platform/quads.h"
#include "platform/sprites.h"

namespace {

int heroSheetRow = 0;
int dyingFrame = 0;
int dyingSheetX = 0;
int dizzyStarPhase = 0;
int dizzyStarPhase2 = 0;
int dizzyStarOffsetX = 0;
int dizzyStarBackOffset = 0;
int dizzyStarFrame = 0;

// 25 x cos(phase x pi / 180), evaluated in double and rounded once to the integer. In float steps
// position 420 gives exactly 12.5, which would round to 12; the game's wider evaluation gives a
// value just above the half, 13.
int StarOffset(int phase) {
    const double radians = static_cast<double>(phase) * (static_cast<double>(g.pi) / 180.0);
    return RoundToInt(25.0 * std::cos(radians));
}

int BackOffset(int phase) { return (phase > 0 && phase < 180) ? 80 : 0; }

void DrawStar(float centreX) {
    SetSpriteClip(pic::kDizzyStarSheet, dizzyStarBackOffset + 16 * dizzyStarFrame, 0, 16, 16);
    BlitSpriteKeyed(pic::kDizzyStarSheet, RoundToInt(centreX + static_cast<float>(dizzyStarOffsetX)), RoundToInt(g.heroY - 15.0f));
}

void DrawFollowingStar(int ahead) {
    dizzyStarPhase2 = dizzyStarPhase + ahead;
    dizzyStarOffsetX = StarOffset(dizzyStarPhase2);
    if (dizzyStarPhase2 >= 361) dizzyStarPhase2 -= 360;
    dizzyStarBackOffset = BackOffset(dizzyStarPhase2);
    DrawStar(g.heroX + 8.0f);
}

}  // namespace

void ResetHeroDrawingState() {
    heroSheetRow = dyingFrame = dyingSheetX = 0;
    dizzyStarPhase = dizzyStarPhase2 = dizzyStarOffsetX = dizzyStarBackOffset = dizzyStarFrame = 0;
}

void DrawHero() {
    if (g.heroActive != 1) return;
    if (g.heroHit == 0) {
        heroSheetRow = g.heroColour * 32;
        SetSpriteClip(pic::kHeroSheet, g.heroFrameX, heroSheetRow, 30, 31);
        BlitSpriteKeyed(pic::kHeroSheet, RoundToInt(g.heroX), RoundToInt(g.heroY));
        return;
    }
    if (g.heroHit == 1) {
        g.hitRotation += 5;
        if (g.hitRotation >= 361) g.hitRotation -= 360;
        BeginQuadScene();
        RotateQuad(pic::kHitHero, static_cast<float>(g.hitRotation), 0);
        DrawQuad(pic::kHitHero, static_cast<float>(RoundToInt(g.heroX)), static_cast<float>(RoundToInt(g.heroY)), 255);
        EndQuadScene();
        return;
    }

    SetSpriteClip(pic::kHeroSheet, dyingSheetX, 32, 30, 31);
    BlitSpriteKeyed(pic::kHeroSheet, RoundToInt(g.heroX), RoundToInt(g.heroY));
    dyingSheetX = dyingFrame * 32;
    if (g.dyingStarted == 0) g.dyingStarted = 1;

    dizzyStarOffsetX = StarOffset(dizzyStarPhase);
    dizzyStarPhase += 4;
    if (dizzyStarPhase >= 361) dizzyStarPhase -= 360;
    dizzyStarBackOffset = BackOffset(dizzyStarPhase);
    DrawStar(g.heroX + 16.0f);

    DrawFollowingStar(120);
    DrawFollowingStar(240);
}

void StepDizzySpell() {
    dyingFrame += 1;
    if (dyingFrame == 2) {
        dyingFrame = 0;
        dizzyStarFrame += 1;
        if (dizzyStarFrame == 4) dizzyStarFrame = 0;
    }
    if (g.dyingStarted == 1) g.dyingTicks += 1;
}
