// Score popups (points pictures that rise and fade where points were won) and the burning fuse
// over the lit bomb.
#include "assets/catalogue.h"
#include "game/records.h"
#include "game/round_math.h"
#include "game/round_steps.h"
#include "game/state.h"
#include "platform/lists.h"
#include "platform/quads.h"
#include "platform/sprites.h"

namespace {
// Cycles 0..6 across the seven fuse frames; ResetFuseState puts it back to 0.
int fuseFrame = 0;
}

void ResetFuseState() { fuseFrame = 0; }

void AddScorePopup(int quad, int x, float y) {
    auto* popup = static_cast<ScorePopup*>(InsertListElement(g.popupList));
    popup->quad = quad;
    popup->x = x;
    popup->y = y;
    // Life doubles as the draw alpha and counts down once per pass, so a popup lasts 255 passes.
    popup->life = 255;
}

void UpdateScorePopups() {
    BeginQuadScene();
    RewindList(g.popupList);
    while (auto* popup = static_cast<ScorePopup*>(StepListElement(g.popupList))) {
        DrawQuad(popup->quad, static_cast<float>(popup->x), static_cast<float>(RoundToInt(popup->y)), popup->life);
        popup->life -= 1;
        if (popup->life == 0) {
            RemoveListElement(g.popupList);
        } else {
            // The rise speed grows as life falls: at life 240 it is a step / 8, at life 30 a full
            // step, and at life 3 ten steps.
            popup->y -= g.stepPerFrame / (static_cast<float>(popup->life) / 30.0f);
        }
    }
    EndQuadScene();
}

void DrawLitFuse() {
    // A litBombX below 1 means no bomb is lit. The fuse is drawn 8 px above the bomb, and its
    // frame advances only on passes where animTick is 0.
    if (g.litBombX < 1) return;
    SetSpriteClip(pic::kFuseSheet, 32 * fuseFrame, 0, 32, 32);
    BlitSpriteKeyed(pic::kFuseSheet, g.litBombX, g.litBombY - 8);
    if (g.animTick == 0) {
        fuseFrame += 1;
        if (fuseFrame == 7) fuseFrame = 0;
    }
}
