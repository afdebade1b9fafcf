// The game's own costs: start-up to the title, and one round pass (drawing and updating) in each of
// the five rounds, during the start ring and in play with 10 actors, 60 particles and 5 popups alive.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench_util.h"
#include "game/flow.h"
#include "game/round_steps.h"
#include "game/screenshot.h"
#include "game/startup.h"
#include "game/state.h"
#include "game/timing.h"
#include "platform/headless.h"
#include "platform/lists.h"
#include "platform/quads.h"
#include "platform/system.h"

namespace {

double StartUpToTitleMs() {
    std::vector<double> ms;
    for (int i = 0; i < 15; ++i) {
        headless::Reset();
        headless::EndAfterFrame(2);  // the black frame, then the first title frame
        const auto t0 = bench::Clock::now();
        headless::RunProgram(ProgramStart);
        ms.push_back(std::chrono::duration<double, std::milli>(bench::Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return bench::Median(ms);
}

void TrimList(ElementList* list, int size) {
    while (GetListSize(list) > size) {
        RewindList(list);
        StepListElement(list);
        RemoveListElement(list);
    }
}

// Keeps the round's population at its measured size and the game going (no life lost, no end).
void TopUp() {
    g.lives = 3;
    while (GetListSize(g.actorList) < 10) AddWalker(g.spawnTileX, g.spawnTileY, 1);
    while (GetListSize(g.popupList) < 5) AddScorePopup(21, 200, 300.0f);
    while (GetListSize(g.particleList) < 60) SpawnBurst(300, 300);
    TrimList(g.popupList, 5);
    TrimList(g.particleList, 60);
}

void EnterRound(int round) {
    g.roundNumber = round;
    Stage stage = RoundLoad();
    while (stage != Stage::RoundLoop) stage = RunStage(stage);
}

}  // namespace

int main() {
    bench::Report("start-up time to the title stage", StartUpToTitleMs(), "ms");

    headless::Reset();
    headless::SetMsPerFrame(17);
    g = GameGlobals{};
    ResetTimingState();
    ResetScreenshotState();
    ResetFlowState();
    PlatformStart();
    StartUpChecks();
    InitGameData();
    RunStartUp();
    TitleRestart();
    SetQuadFiltering(1);  // as the title's intro leaves it for the rest of the run
    GameStart();

    // The start ring: the passes from a round's start until the ring has closed on the hero.
    bench::Times ring;
    for (int round = 1; round <= 5; ++round) {
        for (int start = 0; start < 8; ++start) {
            EmptyList(g.particleList);
            EnterRound(round);
            for (int pass = 0; g.heroActive == 0 && !JumpPending() && pass < 200; ++pass) {
                g.lives = 3;
                bench::TimeOne(ring, [] { RoundPass(); });
            }
            if (JumpPending()) TakeJump();
        }
    }
    bench::Sort(ring);
    bench::ReportMs("round pass during the start ring", ring, "<= 0.6 ms");

    bench::Times play;
    for (int round = 1; round <= 5; ++round) {
        EnterRound(round);
        for (int i = 0; i < 200; ++i) RoundPass();  // past the start ring
        for (int i = 0; i < 2000; ++i) {
            if (JumpPending()) {
                // A life lost restarts the round; anything else loads the measured round again.
                const Stage next = TakeJump();
                if (next == Stage::RoundStart) {
                    RoundStart();
                } else {
                    EnterRound(round);
                }
            }
            TopUp();
            bench::TimeOne(play, [] { RoundPass(); });
        }
    }
    bench::Sort(play);
    bench::ReportMs("round pass in play (5 maps, 10 actors, 60 particles, 5 popups)", play, "<= 0.4 ms");
    PlatformEnd();
    return 0;
}
