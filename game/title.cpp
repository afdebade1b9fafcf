#include "game/title.h"

#include "game/screenshot.h"
#include "game/startup.h"
#include "game/state.h"
#include "game/timing.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/music.h"

// A plain title until the real one is in place: black frames; Return starts a game, Esc ends the
// program, F12 saves a screenshot.
void TitleLoop() {
    do {
        StepFrameClockTitle();
        PollKeyboard();
        FillScreen(0, 0, 0);
        if (WasKeyReleased(scan::Escape) != 0) {
            StopModulePlayback();
            ProgramEnd();
        }
        if (WasKeyReleased(scan::Return) != 0) g.leaveLoop = 1;
        if (WasKeyReleased(scan::F12) != 0) SaveScreenshot();
        PresentFrame();
    } while (g.leaveLoop != 1);
}
