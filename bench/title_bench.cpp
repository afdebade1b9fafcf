// The title's costs: one title pass (drawing, input and the flip) held in each of its three states,
// the star field's update alone, and the memory the title's quads keep beside their sprites.
#include <cstdio>

#include "bench_util.h"
#include "draw_internal.h"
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
    for (const Case& c : {Case{0, "title pass fade-in"}, Case{1, "title pass zoom-in"}, Case{2, "title pass menu"}}) {
        for (int i = 0; i < 300; ++i) PassIn(c.state);  // the zoom at its full size, the alphas up
        bench::ReportMs(c.name, bench::TimeCallsBoth(1000, [&] { PassIn(c.state); }), "<= 1.0 ms");
    }
    const auto stars = bench::TimeCallsBoth(2000, [] { UpdateStarField(); });
    bench::Report("star field update (51 stars) median thread CPU", bench::Median(stars.cpu) / 1000.0, "ms");

    const plat::QuadMemory memory = plat::MeasureQuadMemory();
    bench::Report("title quads' texture copies", memory.textureBytes / 1024.0, "KiB");
    bench::Report("title quads' texture copies per byte of their sprites",
                  static_cast<double>(memory.textureBytes) / static_cast<double>(memory.spriteBytes), "x",
                  "one 32-bit texel copy per quad: about 2 x");
    PlatformEnd();
    return 0;
}
