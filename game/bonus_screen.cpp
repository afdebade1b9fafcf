// The fire-bomb bonus screen after a round cleared with 20 to 24 fire bombs: the count and its
// points over the star field, with music and a pulsing figure, until Esc, Space or a fresh press of
// the fire button; then the points are added to the score.
#include "assets/catalogue.h"
#include "assets/embedded.h"
#include "assets/sounds.h"
#include "game/bonus_screen.h"
#include "game/star_field.h"
#include "game/state.h"
#include "game/timing.h"
#include "platform/display.h"
#include "platform/draw2d.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/sprites.h"
#include "platform/system.h"
#include "platform/unpack.h"

namespace {

// The screen's state. It carries over from one bonus screen to the next and is cleared only by
// ResetBonusState.
BonusValues b;

void OpenBonusScreen() {
    const AssetBytes music = GetMusicBlock(MusicBlock::PowerMusic);
    int unpacked = 0;
    if (music.data != nullptr && g.musicBuffer != nullptr) {
        unpacked = UnpackBlock(music.data, music.size, g.musicBuffer, kMusicBufferSize);
    }
    if (unpacked > 0 && StartModuleMusic(g.musicBuffer, static_cast<std::size_t>(unpacked)) != 0) {
        PlayModuleFromStart();
        PlayModuleFromOrder(1);
    }
    const AssetBytes picture = FindAsset(pic::kItemBonusScreenPicture);
    LoadSpriteImagePlain(pic::kBonusScreenPicture, picture.data, picture.data != nullptr ? picture.size : 0);
    PlayModuleFromOrder(5);
    StopSoundEffect(kSoundPowerLoop);
    // A fire button still held from the round would otherwise end the screen at once; BonusPass
    // clears the latch only once the button is up.
    g.joyButtonLatch = 1;
    b.bonusExitPressed = 0;
    b.bonusSpaceReleased = 0;
}

// Both tests run in the same call, so the turn at the top happens at once: 250 becomes 260, the
// direction flips, and it drops back to 250. At the bottom, 0 drops to -10 and stays there until
// the next call.
void StepPulse() {
    if (b.bonusPulseDir == 0) {
        b.bonusPulse += 10;
        if (b.bonusPulse > 255) b.bonusPulseDir = 1;
    }
    if (b.bonusPulseDir == 1) {
        b.bonusPulse -= 10;
        if (b.bonusPulse < 0) b.bonusPulseDir = 0;
    }
}

void Text(int x, int y, const std::string& text) {
    MoveTextCursor(x, y);
    DrawTextAtCursor(text);
}

// The grey lines are shadows drawn 5 pixels right of and below the yellow ones. The figures are
// then drawn again over the yellow in the pulsing colour.
void DrawBonusTexts() {
    const std::string bombs = FormatSigned(g.fireBombsCollected);
    const std::string award = FormatSigned(g.bonusAward);
    BeginDrawingOn(GetScreenDrawTarget());
    SetTextBackgroundColour(0, 0, 0);
    SelectDrawingFont(GetFontHandle(2));
    SetDrawingFlags(1);
    SetDrawingColour(50, 50, 50);
    Text(215, 275, "You've gotten");
    Text(260, 325, bombs + " Fire Bombs.");
    Text(305, 405, award + " Pts.");
    SetDrawingColour(255, 235, 50);
    Text(210, 270, "You've gotten");
    Text(255, 320, bombs + " Fire Bombs.");
    Text(432, 400, "Pts.");
    StepPulse();
    // The -10 left at the bottom of the pulse is drawn as black.
    const int p = b.bonusPulse < 0 ? 0 : b.bonusPulse;
    SetDrawingColour(p, 0, p);
    Text(300, 400, award);
    Text(255, 320, bombs);
    SetDrawingColour(80, 80, 80);
    SelectDrawingFont(GetFontHandle(1));
    Text(230, 490, "Press space or escape to continue");
    EndDrawing();
}

void BonusPass() {
    StepFrameClockBonus();
    FillScreen(0, 0, 0);
    PollKeyboard();
    if (g.joystickOn != 0) PollJoystick();
    if (IsJoystickButtonDown(1) == 0) g.joyButtonLatch = 0;
    b.bonusExitPressed = WasKeyReleased(scan::Escape);
    b.bonusSpaceReleased = WasKeyReleased(scan::Space);
    if (g.joyButtonLatch == 0 && IsJoystickButtonDown(1) != 0) {
        b.bonusExitPressed = 1;
        g.joyButtonLatch = 1;
    }
    UpdateStarField();
    BlitSpriteKeyed(pic::kBonusScreenPicture, 150, 50);
    DrawBonusTexts();
    PresentFrame();
}

}  // namespace

const BonusValues& CurrentBonusValues() { return b; }
void ResetBonusState() { b = BonusValues{}; }

// At least one pass runs before the exit flags are tested. ClearRound has already stopped the
// round's music, and the module loaded here is released again before returning.
void ShowFireBombBonus() {
    OpenBonusScreen();
    do {
        BonusPass();
    } while (b.bonusExitPressed == 0 && b.bonusSpaceReleased == 0);
    DestroySprite(pic::kBonusScreenPicture);
    StopModulePlayback();
    ReleaseModulePlayer();
    g.score += g.bonusAward;
}
