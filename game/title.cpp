#include "game/title.h"

#include <cmath>

#include "assets/catalogue.h"
#include "assets/sound_numbers.h"
#include "game/flow.h"
#include "game/score_view.h"
#include "game/screenshot.h"
#include "game/star_field.h"
#include "game/startup.h"
#include "game/state.h"
#include "game/timing.h"
#include "platform/display.h"
#include "platform/draw2d.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/quads.h"
#include "platform/sound.h"
#include "platform/sprites.h"

namespace {

TitleValues t;

// Quad positions and sizes that come from floats are rounded to the nearest integer, halves to even.
float Round(float v) { return std::nearbyint(v); }

// Leaving the intro for the menu: by the skip, or when the zoom-in has run its time.
void ShowMenuNext() {
    g.secondsTicker = 0;
    g.titleState = 2;
    ResizeQuad(pic::kTitleWordLeft, 256, 256);
    ResizeQuad(pic::kTitleWordRight, 256, 256);
}

// The fade-in's alphas and its time.
void StepFadeIn() {
    g.titleBgAlpha += 1;
    if (g.titleBgAlpha > 255) g.titleBgAlpha = 255;
    g.titleDecoAlpha += 4;
    if (g.titleDecoAlpha > 255) g.titleDecoAlpha = 255;
    t.titleZoom = 1.0f;
    if (g.secondsTicker == 8) {
        g.secondsTicker = 0;
        g.titleState = 1;
    }
}

// The intro's first scene: the large backdrop turning about the screen centre, the title words
// over it, and the skip.
void DrawIntroScene() {
    FillScreen(0, 0, 0);
    SetQuadFiltering(1);
    SetQuadBlendFactors(5, 7);  // SRCALPHA, DESTALPHA
    ResizeQuad(pic::kTitleBackdrop, 1050, 1050);
    RotateQuad(pic::kTitleBackdrop, static_cast<float>(t.titleRotation), 0);
    t.titleRotation += 1;
    if (t.titleRotation > 359) t.titleRotation -= 360;
    DrawQuad(pic::kTitleBackdrop, -125, -225, g.titleBgAlpha);
    SetQuadBlendFactors(3, 9);  // SRCCOLOR, DESTCOLOR
    ResizeQuad(pic::kTitleWordLeft, 412, 412);
    DrawQuad(pic::kTitleWordLeft, 40, Round(g.titleDecoY1), g.titleDecoAlpha);
    ResizeQuad(pic::kTitleWordRight, 412, 412);
    DrawQuad(pic::kTitleWordRight, 350, Round(g.titleDecoY2), g.titleDecoAlpha);

    if (g.joyButtonLatch == 0 && IsJoystickButtonDown(1) != 0) t.joyButtonHit = 1;
    if (WasKeyReleased(scan::Escape) != 0 || t.joyButtonHit == 1) {
        // The press that skipped is held in the latch, so it does not also choose an item.
        g.joyButtonLatch = 1;
        ShowMenuNext();
    }
}

// The zoom-in: the hero picture grows from the bottom edge, the title words rise with it.
void DrawZoomIn() {
    t.titleZoom += 1.0f;
    if (t.titleZoom > 256.0f) t.titleZoom = 256.0f;
    ResizeQuad(pic::kTitleHero, Round(t.titleZoom), Round(t.titleZoom));
    DrawQuad(pic::kTitleHero, Round(400.0f - t.titleZoom * 0.5f), Round(760.0f - t.titleZoom * 1.8f), 255);
    g.titleDecoY1 = 40.0f - t.titleZoom * 0.4f;
    g.titleDecoY2 = 150.0f - t.titleZoom * 0.4f;
    if (g.secondsTicker == 12) ShowMenuNext();
}

// The menu's window: the backdrop turning behind the frame, the title words, the stars and the
// version text. Runs inside the second quad scene and closes it.
void DrawMenuWindow() {
    ResizeQuad(pic::kTitleBackdrop, 800, 800);
    RotateQuad(pic::kTitleBackdrop, static_cast<float>(t.titleRotation), 0);
    t.titleRotation += 2;
    if (t.titleRotation > 360) t.titleRotation -= 360;
    // The boxes below paint over everything outside the window at once: the quads leave it out.
    SetQuadClipRectangle(140, 0, 522, 242);
    DrawQuad(pic::kTitleBackdrop, 10, -280, 255);
    DrawQuad(pic::kTitleWordLeft, 180, -40, 255);
    DrawQuad(pic::kTitleWordRight, 370, 30, 255);
    SetQuadClipRectangle(-1, -1, -1, -1);

    // Black everywhere outside the window x 140..661, y 0..241.
    BeginDrawingOn(GetScreenDrawTarget());
    FillBoxWithColour(0, 242, 800, 360, PackRgb(0, 0, 0));
    FillBoxWithColour(662, 0, 140, 242, PackRgb(0, 0, 0));
    FillBoxWithColour(0, 0, 140, 242, PackRgb(0, 0, 0));
    EndDrawing();

    // The frame's inside is in its key colour and lets the backdrop through.
    SetColourKey(pic::kTitleFrame, 0, 0, 100);
    BlitSpriteKeyed(pic::kTitleFrame, 120, -1);
    EndQuadScene();

    UpdateStarField();

    BeginDrawingOn(GetScreenDrawTarget());
    SetTextBackgroundColour(0, 0, 0);
    SelectDrawingFont(GetFontHandle(0));
    SetDrawingFlags(1);
    SetDrawingColour(50, 50, 50);
    MoveTextCursor(624, 246);
    DrawTextAtCursor("v" + g.versionText);
    EndDrawing();
}

void ReadJoystickSteps() {
    t.joyYStep = 0;
    t.joyButtonHit = 0;
    if (t.joyYLatch == 0) {
        if (GetJoystickY() == -1) {
            t.joyYStep = -1;
            t.joyYLatch = 100;
        } else if (GetJoystickY() == 1) {
            t.joyYStep = 1;
            t.joyYLatch = 100;
        }
    }
    if (g.joyButtonLatch == 0 && IsJoystickButtonDown(1) != 0) {
        t.joyButtonHit = 1;
        g.joyButtonLatch = 100;
    }
    if (GetJoystickY() == 0) t.joyYLatch = 0;
    if (IsJoystickButtonDown(1) == 0) g.joyButtonLatch = 0;
}

void EndProgramFromMenu() {
    StopModulePlayback();
    ProgramEnd();
}

// The menu's keys and actions. False when a screen opened from the menu restarted the title, so
// nothing more of this pass runs.
bool ReadMenuInput() {
    ReadJoystickSteps();
    // Every key is asked on every menu pass, before the stick, so no release goes unseen.
    if (WasKeyReleased(scan::Up) != 0 || t.joyYStep == -1) {
        t.menuItem -= 1;
        if (t.menuItem < 0) t.menuItem = 0;
        PlaySoundOnce(kSoundFireBomb);
    }
    if (WasKeyReleased(scan::Down) != 0 || t.joyYStep == 1) {
        t.menuItem += 1;
        if (t.menuItem > 3) t.menuItem = 3;
        PlaySoundOnce(kSoundFireBomb);
    }
    if (WasKeyReleased(scan::Escape) != 0) EndProgramFromMenu();
    if (WasKeyReleased(scan::Return) != 0 || t.joyButtonHit == 1) {
        switch (t.menuItem) {
            case 0: g.leaveLoop = 1; break;  // the game starts after this pass's flip
            case 1:
                ShowScoreTable();
                if (JumpPending()) return false;
                break;
            case 2: break;  // About
            case 3: EndProgramFromMenu(); break;
            default: break;
        }
    }
    return true;
}

// The selected item pulses between 50 and 245; the others stand at 255.
void DrawMenuItems() {
    for (int& alpha : g.menuAlpha) alpha = 255;
    if (t.menuPulseDir == 0) {
        t.menuPulse += 5;
        if (t.menuPulse >= 250) t.menuPulseDir = 1;
    }
    if (t.menuPulseDir == 1) {
        t.menuPulse -= 5;
        if (t.menuPulse <= 50) t.menuPulseDir = 0;
    }
    g.menuAlpha[t.menuItem] = t.menuPulse;

    BeginQuadScene();
    DrawQuad(pic::kMenuStartGame, 260, 245, g.menuAlpha[0]);
    DrawQuad(pic::kMenuHighScores, 260, 305, g.menuAlpha[1]);
    DrawQuad(pic::kMenuAbout, 260, 365, g.menuAlpha[2]);
    DrawQuad(pic::kMenuExitGame, 260, 430, g.menuAlpha[3]);
    EndQuadScene();
}

}  // namespace

const TitleValues& CurrentTitleValues() { return t; }

void ResetTitleState() { t = TitleValues{}; }

void TitlePass() {
    StepFrameClockTitle();
    PollKeyboard();
    if (g.joystickOn != 0) PollJoystick();

    BeginQuadScene();
    if (g.titleState == 0) StepFadeIn();
    if (g.titleState == 0 || g.titleState == 1) DrawIntroScene();
    EndQuadScene();

    BeginQuadScene();  // standard blending again
    if (g.titleState == 1) DrawZoomIn();
    if (g.titleState == 0 || g.titleState == 1) {
        EndQuadScene();
    } else {
        DrawMenuWindow();
        if (!ReadMenuInput()) return;
        DrawMenuItems();
    }

    if (WasKeyReleased(scan::F12) != 0) SaveScreenshot();
    PresentFrame();
}

void TitleLoop() {
    do {
        TitlePass();
    } while (g.leaveLoop != 1 && !JumpPending());
}
