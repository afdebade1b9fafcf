/*
 * Takes the program from its entry to the title. ProgramStart frees any game data left from an
 * earlier start, zeroes the globals and resets every file's own values, then starts the platform
 * and the frame clocks. Next come the device checks, InitGameData, RunStartUp with the display,
 * decoders, high scores and start-up assets, and finally the main flow at the title. A failed
 * check and a close request both go through ProgramEnd, which never returns.
 */
#include "game/startup.h"

#include "assets/pictures.h"
#include "assets/sounds.h"
#include "game/bonus_screen.h"
#include "game/flow.h"
#include "game/round_steps.h"
#include "game/screenshot.h"
#include "game/state.h"
#include "game/timing.h"
#include "game/title.h"
#include "platform/display.h"
#include "platform/draw2d.h"
#include "platform/input.h"
#include "platform/lists.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/sprites.h"
#include "platform/system.h"
#include "platform/files.h"
#include "scores/score_file.h"
#include "scores/scores.h"
#include "scores/table.h"

namespace {

// A failed device check: its box with the error icon, then the exit sequence.
void FailCheck(const char* title, const char* text) {
    ShowMessageBox(title, text, kMessageBoxError);
    ProgramEnd();
}

constexpr int kRefreshRateSlots = 100 + 2;  // the declared indexes 0..100 and the spare slot

}  // namespace

void ProgramStart() {
    // This must come before zeroing g, or the lists and music buffer of a previous start would be
    // lost unfreed.
    ReleaseGameData();
    g = GameGlobals{};
    ResetTimingState();
    ResetScreenshotState();
    ResetFlowState();
    ResetTitleState();
    ResetRoundStepsState();
    ResetScoresState();
    ResetBonusState();

    PlatformStart();
    StartFrameClocks();
    // Closing the window takes the same exit sequence as every other way out.
    SetCloseRequestHandler(ProgramEnd);
    DecodeStartUpPicturesAhead();  // while the devices and the window open

    StartUpChecks();
    InitGameData();
    RunStartUp();
    RunMainFlow(Stage::TitleRestart);
}

void StartUpChecks() {
    if (InitDisplaySystem() == 0) {
        FailCheck("Fuselark - DirectX Error", "You need at least DirectX 7 to run this game");
    }
    if (InitQuadRenderer() == 0) {
        FailCheck("Fuselark - 3D Hardware Error", "You need a 3D Card to run this game");
    }
    InitKeyboardInput();
    InitMouseInput();
    if (InitSoundSystem() == 0) {
        FailCheck("Fuselark - Sound Error", "Uhh no Sound Card or any other Programm block the Soundpipes");
    }
    // The joystick is used only when its initialisation returns exactly 1.
    g.joystickOn = InitJoystickInput() == 1 ? 1 : 0;
}

int InitGameData() {
    ReleaseGameData();
    // refreshRates, the high-score table, keyDown and spawnKinds are zero-filled arrays of the
    // globals block, each with its spare slot.
    g.lastStarIndex = 50;
    // A depth offset of 256 with z kept in -255..255 gives depths of 1 to 511 for the projection.
    g.starSpread = 256;
    g.starDepthOffset = 256;
    // Stars 0 to 50, 51 in all; x and y are first seeded over a span of 256, while stars placed
    // again later spread over 512.
    for (int i = 0; i <= g.lastStarIndex; ++i) {
        g.starX[i] = RandomUpTo(g.starSpread) - 128;
        g.starY[i] = RandomUpTo(g.starSpread) - 128;
        g.starZ[i] = RandomUpTo(512) - 256;
        g.starAngle[i] = RandomUpTo(359);
    }
    g.pi = 3.1415925f;
    g.musicBuffer = static_cast<unsigned char*>(AllocateBlock(kMusicBufferSize));
    // Record widths match Bomb (12), ScorePopup (16), Actor (68) and Particle (80).
    g.bombList = CreateLinkedList(12);
    g.popupList = CreateLinkedList(16);
    g.actorList = CreateLinkedList(68);
    g.particleList = CreateLinkedList(80);
    // Fonts 0, 1 and 2 are the ones GetFontHandle fetches for the score table, the panel figures
    // and the start text.
    CreateNumberedFont(0, "Arial", 12, 0x100);
    CreateNumberedFont(1, "Arial", 16, 0x100);
    CreateNumberedFont(2, "Arial", 32, 0x100);
    return 0;
}

void ReleaseGameData() {
    // The module player is released before the buffer it plays from is freed.
    if (g.musicBuffer != nullptr) {
        ReleaseModulePlayer();
        FreeArrayBlock(g.musicBuffer);
        g.musicBuffer = nullptr;
    }
    for (ElementList** list : {&g.bombList, &g.popupList, &g.actorList, &g.particleList}) {
        DeleteLinkedList(*list);
        *list = nullptr;
    }
}

int ChooseRefreshRate() {
    int count = 0;
    int chosenIndex = 0;
    int result = 0;
    if (ListDisplayModes() != 0) {
        while (NextDisplayMode() != 0) {
            if (GetModeWidth() == 800 && GetModeHeight() == 600 && GetModeDepth() == 16) {
                // Modes beyond the array's room are not stored.
                if (count < kRefreshRateSlots) {
                    // Only 800 x 600 x 16 modes are stored, each rate kept as 16 bits, in the
                    // order they are listed.
                    g.refreshRates[count] = static_cast<std::int16_t>(GetModeRefresh());
                    count += 1;
                }
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        if (g.refreshRates[i] == 85) {
            result = 85;
            chosenIndex = i;
            break;
        }
    }
    // When 85 sits at index 0 this fallback runs too, but its first rate above 75 is that same 85;
    // rates 60, 75, 100 give 100, and with no mode listed the zero-filled slot 0 gives 0.
    if (chosenIndex == 0) {
        result = g.refreshRates[0];
        for (int i = 0; i < count; ++i) {
            if (g.refreshRates[i] > 75) {
                result = g.refreshRates[i];
                break;
            }
        }
    }
    return result;
}

void RunStartUp() {
    // On version codes of 40 or below, no rate is chosen and the display keeps its default.
    if (GetOsVersionCode() > 40) {
        g.refreshRate = ChooseRefreshRate();
        SetDisplayRefreshRate(g.refreshRate);
    }
    OpenFullScreenDisplay(800, 600, 16, "Fuselark");
    RegisterJpegDecoder();
    RegisterPngDecoder();
    RegisterPngEncoder();
    // A size of -1 means there is no score file, so the default table is used.
    if (QueryPathSize("hscr.dat") == -1) {
        ResetHighScores();
    } else {
        LoadHighScores();
    }
    g.versionText = "0.91";
    LoadStartUpPictures();
    LoadStartUpSounds();
    g.titleState = 0;
    FillScreen(0, 0, 0);
    PresentFrame();
    // A black frame, then a half-second pause before the title.
    PauseMilliseconds(500);
}

void ProgramEnd() {
    PlatformEnd();
    ExitProcess(0);
}
