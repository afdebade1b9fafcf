// The title's costs: one title pass (drawing, input and the flip) held in each of its three states,
// and the star field's update alone.
#include <cstdio>

#include "bench_util.h"
#include "game/flow.h"
#include "game/screenshot.h"
#include "game/star_field.h"
#include "game/startup.h"
#include "game/state.h"
#include "game/timing.h"
#include "game/title.h"
#include "platform/headless.h"
#include "platform/system.h"

namespace {

// One pass with the title held in `state` (its seconds kept from ending the state).
void PassIn(int state) {
    g.titleState = state;
    g.secondsTicker = 0;
    TitlePass();
}

}  // namespace

int main() {
    headless::Reset();
    headless::SetMsPerFrame(12);  // about 85 passes a second
    g = GameGlobals{};
    ResetTimingState();
    ResetScreenshotState();
    ResetFlowState();
    ResetTitleState();
    PlatformStart();
    StartUpChecks();
    InitGameData();
    RunStartUp();
    TitleRestart();

    struct Case {
        int state;
        const char* name;
    };
    for (const Case& c : {Case{0, "title pass, fade-in (state 0)"}, Case{1, "title pass, zoom-in (state 1)"},
                          Case{2, "title pass, menu (state 2)"}}) {
        for (int i = 0; i < 300; ++i) PassIn(c.state);  // the zoom at its full size, the alphas up
        const auto us = bench::TimeCalls(1000, [&] { PassIn(c.state); });
        bench::Report(c.name, bench::Median(us), "us");
        char p99[96];
        std::snprintf(p99, sizeof p99, "%s 99th percentile", c.name);
        bench::Report(p99, bench::Percentile(us, 99.0), "us");
    }
    const auto stars = bench::TimeCalls(2000, [] { UpdateStarField(); });
    bench::Report("star field update (51 stars)", bench::Median(stars), "us");
    PlatformEnd();
    return 0;
}
