/*
 * Draws the 100 places of the high-score table once onto a tall canvas, then shows a 400-row
 * window of it that scrolls down and back up. ShowScoreTable draws the canvas, resets the view's
 * values and g.secondsTicker, and runs ScoreViewPass until g.leaveLoop is set. Each pass reads
 * input, draws the window at the current scroll, advances StepViewState, then draws the star field
 * and the heading over it. StepViewState uses g.secondsTicker reaching 5 as the wait at each end,
 * and zeroes it whenever a scroll finishes. Afterwards both sprites are destroyed and leaveLoop is
 * cleared.
 */
#include "game/score_view.h"

#include <cmath>

#include "assets/catalogue.h"
#include "assets/embedded.h"
#include "game/flow.h"
#include "game/screenshot.h"
#include "game/star_field.h"
#include "game/state.h"
#include "game/timing.h"
#include "platform/display.h"
#include "platform/draw2d.h"
#include "platform/input.h"
#include "platform/sprites.h"
#include "platform/system.h"
#include "scores/table.h"

namespace {

ScoreViewValues v;

// Canvas height 1930 minus the 400 visible rows gives 1530, the top row of the window at the
// bottom of the scroll.
constexpr float kLastScrollY = 1530.0f;

// The table's places 1 to 100 on the canvas, one row of 19 pixels each.
void DrawTableCanvas() {
    // 100 rows of 19 pixels fill rows 0 to 1899, inside the 1930-row canvas.
    CreateBlankSprite(pic::kScoreCanvas, 500, 1930, pic::kModeSystemMemory);
    const AssetBytes heading = FindAsset(pic::kItemScoreTableHeading);
    LoadSpriteImage(pic::kScoreTableHeading, heading.data, heading.data != nullptr ? heading.size : 0,
                    pic::kModeOrdinary);
    FillScreen(0, 0, 0);
    // When drawing on the canvas cannot begin, the canvas stays blank and the view still runs on
    // it.
    if (BeginDrawingOn(GetSpriteDrawTarget(pic::kScoreCanvas)) == 0) return;
    SelectDrawingFont(GetFontHandle(0));
    SetDrawingFlags(1);
    SetDrawingColour(255, 220, 220);
    // Each place i is drawn at y = 19 * i, so place 1 is at y 0 and place 100 is at y 1881.
    for (int i = 0; i <= 99; ++i) {
        const int y = 19 * i;
        MoveTextCursor(0, y);
        DrawTextAtCursor(PadNumber(i + 1, 3, "0"));
        MoveTextCursor(70, y);
        DrawTextAtCursor(hs.hsNames[i]);
        MoveTextCursor(280, y);
        DrawTextAtCursor("Round    " + FormatSigned(hs.hsRounds[i]) + "  ");
        MoveTextCursor(430, y);
        DrawTextAtCursor(PadNumber(hs.hsScores[i], 7, "0"));
    }
    EndDrawing();
}

void StepViewState() {
    // The canvas rests at the top until the ticker reaches 5; each scroll down that starts is
    // counted.
    if (v.viewState == 0 && g.secondsTicker == 5) {
        v.viewState = 1;
        v.scrollCycles += 1;
    }
    if (v.viewState == 1) {
        // The step is a fifth of stepPerFrame with its sign flipped, so a stepPerFrame of -5
        // scrolls one row per pass.
        v.tableScrollY += (-g.stepPerFrame) / 5.0f;
        if (v.tableScrollY > kLastScrollY) {
            v.viewState = 2;
            v.tableScrollY = kLastScrollY;
            g.secondsTicker = 0;
        }
    }
    // The same wait of 5 on the ticker, now at the bottom, comes before the scroll back up.
    if (v.viewState == 2 && g.secondsTicker == 5) v.viewState = 3;
    if (v.viewState == 3) {
        v.tableScrollY -= (-g.stepPerFrame) / 5.0f;
        if (v.tableScrollY < 0.0f) {
            v.viewState = 0;
            v.tableScrollY = 0.0f;
            g.secondsTicker = 0;
        }
    }
}

void ScoreViewPass() {
    StepFrameClockScoreView();
    PollKeyboard();
    if (g.joystickOn != 0) PollJoystick();
    // Esc replaces leaveLoop on every pass; the fire button and the cycle count can only set it
    // afterwards.
    g.leaveLoop = WasKeyReleased(scan::Escape);
    // The latch clears only while button 1 is up, so a button still held from the menu does not
    // leave the view at once.
    if (IsJoystickButtonDown(1) == 0) g.joyButtonLatch = 0;
    if (g.joyButtonLatch == 0 && IsJoystickButtonDown(1) != 0) {
        g.leaveLoop = 1;
        g.joyButtonLatch = 1;
    }
    FillScreen(0, 0, 0);
    SetSpriteClip(pic::kScoreCanvas, 0, static_cast<int>(std::nearbyint(v.tableScrollY)), 700, 400);
    BlitSpriteOpaque(pic::kScoreCanvas, 140, 200);
    StepViewState();
    // The count reaches 2 when the second scroll down begins, so the view ends after one full
    // down-and-up cycle.
    if (v.scrollCycles == 2) g.leaveLoop = 1;
    UpdateStarField();
    BlitSpriteKeyed(pic::kScoreTableHeading, 130, 10);
    if (WasKeyReleased(scan::F12) != 0) SaveScreenshot();
    PresentFrame();
}

}  // namespace

const ScoreViewValues& CurrentScoreViewValues() { return v; }

void ShowScoreTable() {
    DrawTableCanvas();
    v.tableScrollY = 0.0f;
    // Flag 1 makes the star field use its normal blend pair everywhere, including over the table.
    g.starBlendFlag = 1;
    v.viewState = 0;
    g.secondsTicker = 0;
    v.scrollCycles = 0;
    do {
        ScoreViewPass();
    } while (g.leaveLoop == 0);

    DestroySprite(pic::kScoreCanvas);
    DestroySprite(pic::kScoreTableHeading);
    // Cleared so the caller's own loop does not end because of this view's exit.
    g.leaveLoop = 0;
    // Once a name entry has run, the view always ends by restarting the title.
    if (g.gameOverSeen == 1) JumpTo(Stage::TitleRestart);
}
