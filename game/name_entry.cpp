// The name entry after a qualifying game: the score and its place, the entry line, the table saved
// whether a name was given or not, then the score view.
#include "assets/catalogue.h"
#include "assets/embedded.h"
#include "assets/sounds.h"
#include "game/flow.h"
#include "game/name_entry.h"
#include "game/score_view.h"
#include "game/screenshot.h"
#include "game/star_field.h"
#include "game/state.h"
#include "game/timing.h"
#include "platform/display.h"
#include "platform/draw2d.h"
#include "platform/input.h"
#include "platform/quads.h"
#include "platform/sound.h"
#include "platform/sprites.h"
#include "platform/system.h"
#include "scores/entry_line.h"
#include "scores/score_file.h"
#include "scores/table.h"

namespace {

// Set once in OpenNameEntry, so inserting the score later does not change the place shown.
int highScorePosition = 0;

void LoadItem(int sprite, const char* item) {
    const AssetBytes a = FindAsset(item);
    // When the asset is not found, the data pointer is null and the size passed is 0.
    LoadSpriteImage(sprite, a.data, a.data != nullptr ? a.size : 0, pic::kModeOrdinary);
}

// Stops the power loop sound, loads the pictures, and fills a 32×32 panel texture with dark green.
// It then switches to the entry music at order position 1 and latches the joystick button, so a
// press still held from the game cannot skip the entry at once.
void OpenNameEntry() {
    StopSoundEffect(kSoundPowerLoop);
    g.starBlendFlag = 1;
    g.gameOverSeen = 1;
    g.stepPerFrame = -2.0f;
    g.speedPxPerSecond = -150.0f;
    g.degreesPerSecond = 90;
    LoadItem(pic::kEntryHero, pic::kItemEntryHero);
    CreateBlankSprite(pic::kEntryPanel, 32, 32, pic::kModeTexture);
    if (BeginDrawingOn(GetSpriteDrawTarget(pic::kEntryPanel)) != 0) {
        FillBoxWithColour(0, 0, 32, 32, PackRgb(5, 25, 5));
        EndDrawing();
    }
    // The quad is created even when drawing on the panel failed, leaving its contents unfilled.
    CreateQuadFromSprite(pic::kEntryPanel, pic::kEntryPanel);
    LoadItem(pic::kScoreTableHeading, pic::kItemScoreTableHeading);
    LoadItem(pic::kEntryCursor, pic::kItemEntryCursor);
    const AssetBytes music = GetMusicBlock(MusicBlock::EntryMusic);
    SwitchMusic(music.data, music.data != nullptr ? music.size : 0, 1);
    highScorePosition = FindHighScorePosition(g.score) + 1;
    g.joyButtonLatch = 1;
}

void DrawEntryTexts() {
    BeginDrawingOn(GetScreenDrawTarget());
    SetTextBackgroundColour(0, 0, 0);
    SelectDrawingFont(GetFontHandle(1));
    SetDrawingFlags(1);
    SetDrawingColour(245, 225, 205);
    MoveTextCursor(290, 260);
    DrawTextAtCursor("You got a Highscore, please enter your");
    MoveTextCursor(290, 290);
    DrawTextAtCursor("Name or press Escape to skip this part.");
    MoveTextCursor(340, 410);
    DrawTextAtCursor("Your fantastic " + FormatSigned(g.score) + " points,");
    MoveTextCursor(380, 440);
    DrawTextAtCursor("reaches position " + FormatSigned(highScorePosition));
    EndDrawing();
}

void NameEntryPass() {
    StepFrameClockNameEntry();
    PollKeyboard();
    if (g.joystickOn != 0) PollJoystick();
    // The latch clears only once the button is up, so only a fresh press ends the loop. Escape's
    // release is read anew on every pass and overwrites leaveLoop.
    if (IsJoystickButtonDown(1) == 0) g.joyButtonLatch = 0;
    g.leaveLoop = WasKeyReleased(scan::Escape);
    if (g.joyButtonLatch == 0 && IsJoystickButtonDown(1) != 0) {
        g.leaveLoop = 1;
        g.joyButtonLatch = 1;
    }
    FillScreen(0, 0, 0);
    UpdateStarField();
    BeginQuadScene();
    // Stretches the 32×32 panel to 600×300 and draws it at (100, 250) with alpha 199.
    SetQuadCorners(pic::kEntryPanel, 0, 0, 600, 0, 600, 300, 0, 300);
    DrawQuad(pic::kEntryPanel, 100, 250, 199);
    EndQuadScene();
    BlitSpriteKeyed(pic::kScoreTableHeading, 130, 10);
    BlitSpriteKeyed(pic::kEntryHero, 70, 280);
    DrawEntryTexts();
    const std::string playerName = EditEntryLine(330, 350, 20);
    // A non-empty name from the entry line stores the score with the name and round number, and
    // ends the loop.
    if (!playerName.empty()) {
        InsertHighScore(g.score, playerName, g.roundNumber);
        g.leaveLoop = 1;
    }
    if (WasKeyReleased(scan::F12) != 0) SaveScreenshot();
    PresentFrame();
}

}  // namespace

int HighScorePosition() { return highScorePosition; }

// Resets leaveLoop after the loop so later loops start clear. It saves the table and frees the
// hero and panel sprites before the score view; the heading and cursor sprites stay loaded.
void RunNameEntry() {
    OpenNameEntry();
    do {
        NameEntryPass();
    } while (g.leaveLoop == 0);
    g.leaveLoop = 0;
    SaveHighScores();
    DestroySprite(pic::kEntryHero);
    DestroySprite(pic::kEntryPanel);
    ShowScoreTable();
}
