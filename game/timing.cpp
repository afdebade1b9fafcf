#include "game/timing.h"

#include <cstdint>

#include "game/round_steps.h"
#include "game/state.h"
#include "platform/system.h"

namespace {
int lastTickMs = 0;     // nowMs of the last animation tick
int fpsFrames = 0;      // FrameRateText calls counted in the current clock second
int fpsLastSecond = 0;  // the clock second seen by the last FrameRateText call

int ClockSecond() { return ParseSigned(FormatTimestamp("%ss", GetCurrentTimestamp())); }
}  // namespace

void ResetTimingState() {
    lastTickMs = 0;
    fpsFrames = 0;
    fpsLastSecond = 0;
}

// Start values of 0 would do the same only while the clock reads below 2^31 ms: from 24.9 days after
// the system started the signed differences to 0 are negative, and neither a second nor a tick would
// come until the clock wraps.
void StartFrameClocks() {
    const std::uint32_t now = timeGetTime();
    g.secondStartMs = static_cast<int>(now - 1000u);
    lastTickMs = static_cast<int>(now - 11u);
}

void StepFrameClock(FrameClockLoop loop) {
    g.nowMs = static_cast<int>(timeGetTime());
    if (loop == FrameClockLoop::Title || loop == FrameClockLoop::Bonus) g.starBlendFlag = 0;

    // Signed 32-bit difference, so the clock's wrap does not matter.
    const int elapsed = static_cast<int>(static_cast<unsigned>(g.nowMs) - static_cast<unsigned>(g.secondStartMs));
    if (elapsed <= 999) {
        g.framesThisSecond += 1;
        return;
    }

    g.secondStartMs = static_cast<int>(timeGetTime());
    g.measuredFps = g.framesThisSecond;
    g.framesThisSecond = 0;
    // A second with no pass counted (the very first pass of the run, or a pass after a long set-up)
    // keeps the steps of the last closed second instead of dividing by zero.
    if (g.measuredFps != 0) {
        const float fps = static_cast<float>(g.measuredFps);
        g.stepPerFrame = g.speedPxPerSecond / fps;
        g.degPerFrame = static_cast<float>(g.degreesPerSecond) / fps;
        if (loop == FrameClockLoop::Round) g.homerSpeed = 400 / g.measuredFps;
    }

    if (loop == FrameClockLoop::Round) {
        g.secondPhase += 1;
        if (g.secondPhase == 3) g.secondPhase = 0;
        g.secondsCounter += 1;
    } else {
        g.secondsTicker += 1;
    }
}

void StepAnimationClock() {
    const int since = static_cast<int>(static_cast<unsigned>(g.nowMs) - static_cast<unsigned>(lastTickMs));
    if (since > 10) {
        g.animTick += 1;
        lastTickMs = g.nowMs;
        if (g.animTick == 3) {
            g.slowTick += 1;
            g.animTick = 0;
        }
        if (g.slowTick == 5) g.slowTick = 0;
    }
}

void SettleAnimationClocks() {
    if (g.animTick == 0) g.animTick = 1;
    if (g.slowTick == 0) {
        g.slowTick = 1;
        StepDizzySpell();
    }
    if (g.secondPhase == 0) g.secondPhase = 1;
}

std::string FrameRateText() {
    std::string result;
    if (ClockSecond() == fpsLastSecond) {
        fpsFrames += 1;
    } else {
        result = FormatSigned(fpsFrames);
        fpsFrames = 0;
    }
    fpsLastSecond = ClockSecond();
    return result;
}
