// The side panel right of the playfield with its bonus meter, and the round's texts: frame rate,
// score, lives, round, the multiplier in a cycling colour and " Start ! ".
#include <string>

#include "assets/catalogue.h"
#include "game/round_steps.h"
#include "game/state.h"
#include "game/timing.h"
#include "platform/draw2d.h"
#include "platform/sprites.h"
#include "platform/system.h"

namespace {

// Row of the meter strip, 0 to 9, moved on by one whenever g.animTick is 0.
int meterFrame = 0;
int meterWidth = 0;
int meterClipX = 0;
// The last non-empty frame-rate figure, kept so the text never goes blank.
std::string fpsText;
// 0 moves red up and blue down, 1 moves green up and red down, 2 moves blue up and green down.
int colourPhase = 0;
int colourRed = 0;
int colourGreen = 0;
int colourBlue = 0;

void DrawTextAt(int x, int y, const std::string& text) {
    MoveTextCursor(x, y);
    DrawTextAtCursor(text);
}

}  // namespace

void ResetSidePanelState() {
    meterFrame = meterWidth = meterClipX = 0;
    fpsText.clear();
    colourPhase = colourRed = colourGreen = colourBlue = 0;
}

void DrawSidePanel() {
    BlitSpriteOpaque(pic::kSidePanel, 606, 0);
    // The clip spans twice the width and starts at 91 minus the width, so it stays centred on
    // column 91; bonusMeter 0 gives width 20 and clip x 71, and bonusMeter 5 gives width 55 and
    // clip x 36.
    meterWidth = g.bonusMeter * 7 + 20;
    meterClipX = 91 - meterWidth;
    if (g.animTick == 0) {
        meterFrame += 1;
        if (meterFrame == 10) meterFrame = 0;
    }
    SetSpriteClip(pic::kBonusMeterStrip, meterClipX, meterFrame * 32, 2 * meterWidth, 32);
    // Adding 614 to the clip's own x keeps the visible piece centred on screen column 705.
    BlitSpriteOpaque(pic::kBonusMeterStrip, meterClipX + 614, 116);
}

// Each call moves 10 from one channel to the next and sets the result as the drawing colour; a
// phase ends once its rising channel passes 254.
int CycleTextColour() {
    if (colourPhase == 0) {
        colourRed += 10;
        colourBlue -= 10;
        if (colourRed > 254) {
            colourPhase = 1;
            colourRed = 254;
            colourBlue = 1;
        }
    }
    if (colourPhase == 1) {
        colourGreen += 10;
        colourRed -= 10;
        if (colourGreen > 254) {
            colourPhase = 2;
            colourGreen = 254;
            colourRed = 1;
        }
    }
    if (colourPhase == 2) {
        colourBlue += 10;
        colourGreen -= 10;
        if (colourBlue > 254) {
            colourPhase = 0;
            colourBlue = 254;
            colourGreen = 1;
        }
    }
    // Only blue can fall below 0: in the first phase 0 after a reset it drops from 0, while in
    // every other phase the falling channel starts at 254 and is caught before it reaches 0.
    if (colourBlue < 0) colourBlue = 0;
    SetDrawingColour(colourRed, colourGreen, colourBlue);
    return 0;
}

void DrawRoundTexts() {
    const std::string rate = FrameRateText();
    if (!rate.empty() && rate != fpsText) fpsText = rate;

    BeginDrawingOn(GetScreenDrawTarget());
    SetTextBackgroundColour(0, 0, 0);
    SetDrawingColour(225, 225, 255);
    // Drawn before any font is selected here, so it uses whichever drawing font is current.
    DrawTextAt(730, 0, "FPS> " + fpsText);

    SelectDrawingFont(GetFontHandle(1));
    SetDrawingFlags(1);
    SetDrawingColour(255, 220, 220);
    DrawTextAt(630, 197, FormatSigned(g.score));
    SetDrawingColour(255, 200, 70);
    DrawTextAt(630, 276, FormatSigned(g.lives));
    DrawTextAt(630, 350, FormatSigned(g.roundNumber));

    SetDrawingFlags(0);
    SetTextBackgroundColour(0, 0, 0);
    // One colour step for each pass that draws the texts.
    CycleTextColour();
    DrawTextAt(687, 120, " x" + FormatSigned(g.scoreMultiplier) + " ");

    if (g.showStartText == 1) {
        SelectDrawingFont(GetFontHandle(2));
        DrawTextAt(240, 270, " Start ! ");
        // The text is still drawn on the pass in which the hero first becomes active.
        if (g.heroActive == 1) g.showStartText = 0;
    }
    EndDrawing();
}
