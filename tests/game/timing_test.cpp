// The one-second pass measurement, the animation clock and the frame-rate text.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/state.h"
#include "game/timing.h"
#include "platform/headless.h"

namespace {

class TimingTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        g = GameGlobals{};
        ResetTimingState();
        g.speedPxPerSecond = 150.0f;
        g.degreesPerSecond = 90;
    }

    // Opens a measuring second at `start`, then runs `passes` counted passes 1 ms apart and closes
    // the second 1000 ms after it opened.
    void MeasureSecond(FrameClockLoop loop, std::uint32_t start, int passes) {
        headless::SetClock(start);
        g.secondStartMs = static_cast<int>(start - 1000);
        StepFrameClock(loop);  // closes the previous second and opens this one
        for (int i = 0; i < passes; ++i) {
            headless::SetClock(start + 1 + static_cast<std::uint32_t>(i % 999));
            StepFrameClock(loop);
        }
        headless::SetClock(start + 1000);
        StepFrameClock(loop);
    }
};

TEST_F(TimingTest, ClosesAPartGivesThePassesStrictlyBetween) {
    MeasureSecond(FrameClockLoop::Round, 50000, 74);
    EXPECT_EQ(g.measuredFps, 74);
    EXPECT_EQ(g.framesThisSecond, 0);
    EXPECT_EQ(g.stepPerFrame, 150.0f / 74.0f);
    EXPECT_EQ(g.secondStartMs, 51000);
}

TEST_F(TimingTest, StepsAtCommonRates) {
    struct Case { int fps; float step; float deg; int homer; };
    const Case cases[] = {
        {60, 2.5f, 1.5f, 6},
        {75, 2.0f, 1.2f, 5},
        {85, 150.0f / 85.0f, 90.0f / 85.0f, 4},
        {100, 1.5f, 0.9f, 4},
        {401, 150.0f / 401.0f, 90.0f / 401.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        MeasureSecond(FrameClockLoop::Round, 10000, c.fps);
        EXPECT_EQ(g.measuredFps, c.fps);
        EXPECT_EQ(g.stepPerFrame, c.step);
        EXPECT_EQ(g.degPerFrame, c.deg);
        EXPECT_EQ(g.homerSpeed, c.homer);
    }
}

TEST_F(TimingTest, EachLoopDoesItsOwnPerSecondWork) {
    struct Case { FrameClockLoop loop; bool clearsStarBlend; bool isRound; };
    const Case cases[] = {
        {FrameClockLoop::Title, true, false},     {FrameClockLoop::Round, false, true},
        {FrameClockLoop::NameEntry, false, false}, {FrameClockLoop::ScoreView, false, false},
        {FrameClockLoop::Bonus, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.loop));
        g = GameGlobals{};
        g.speedPxPerSecond = 150.0f;
        g.starBlendFlag = 1;
        g.secondPhase = 2;
        g.homerSpeed = 77;
        headless::SetClock(5000);
        g.secondStartMs = 4500;
        StepFrameClock(c.loop);  // a counted pass
        EXPECT_EQ(g.framesThisSecond, 1);
        EXPECT_EQ(g.starBlendFlag, c.clearsStarBlend ? 0 : 1);

        g.framesThisSecond = 50;
        headless::SetClock(5500);  // 1000 ms after the second opened: the second closes
        StepFrameClock(c.loop);
        EXPECT_EQ(g.measuredFps, 50);
        EXPECT_EQ(g.stepPerFrame, 3.0f);
        EXPECT_EQ(g.secondsTicker, c.isRound ? 0 : 1);
        EXPECT_EQ(g.secondsCounter, c.isRound ? 1 : 0);
        EXPECT_EQ(g.secondPhase, c.isRound ? 0 : 2);  // 2 -> 0 in the round loop
        EXPECT_EQ(g.homerSpeed, c.isRound ? 8 : 77);
    }
}

TEST_F(TimingTest, SecondPhaseRunsOneTwoZero) {
    g.secondPhase = 1;
    int seen[3];
    for (int& phase : seen) {
        headless::SetClock(static_cast<std::uint32_t>(g.secondStartMs) + 1000);
        StepFrameClock(FrameClockLoop::Round);
        phase = g.secondPhase;
        SettleAnimationClocks();
    }
    EXPECT_EQ(seen[0], 2);
    EXPECT_EQ(seen[1], 0);
    EXPECT_EQ(seen[2], 2);  // the 0 was settled to 1 at the end of its pass
}

TEST_F(TimingTest, ASecondWithNoPassCountedKeepsTheLastSteps) {
    g.stepPerFrame = -2.0f;
    g.degPerFrame = 0.9f;
    g.homerSpeed = 4;
    headless::SetClock(20);  // the very first pass of a run: secondStartMs is still 0
    g.secondStartMs = 0;
    headless::SetClock(1500);
    StepFrameClock(FrameClockLoop::Round);
    EXPECT_EQ(g.measuredFps, 0);
    EXPECT_EQ(g.stepPerFrame, -2.0f);
    EXPECT_EQ(g.degPerFrame, 0.9f);
    EXPECT_EQ(g.homerSpeed, 4);
    EXPECT_EQ(g.secondsCounter, 1);
    EXPECT_EQ(g.secondPhase, 1);
}

TEST_F(TimingTest, TheDifferenceIsSignedAcrossTheClockWrap) {
    headless::SetClock(0xFFFFFF00u);
    g.secondStartMs = static_cast<int>(0xFFFFFF00u);
    headless::SetClock(0x000002E6u);  // 998 ms later, across the wrap
    StepFrameClock(FrameClockLoop::Round);
    EXPECT_EQ(g.framesThisSecond, 1);
    headless::SetClock(0x000002E8u);  // 1000 ms later
    StepFrameClock(FrameClockLoop::Round);
    EXPECT_EQ(g.framesThisSecond, 0);
    EXPECT_EQ(g.measuredFps, 1);
}

// Whatever the system clock reads at program start, below 2^31 ms, above it or just before the wrap,
// the first pass closes a second and the first round pass ticks, and both go on at their pace.
TEST_F(TimingTest, TheClocksStartRightAtAnySystemClockReading) {
    for (const std::uint32_t start : {1000000u, 0x7FFFFF00u, 0x90000000u, 0xFFFFFF00u}) {
        SCOPED_TRACE(start);
        g = GameGlobals{};
        ResetTimingState();
        headless::SetClock(start);
        StartFrameClocks();
        headless::SetClock(start + 500);
        StepFrameClock(FrameClockLoop::Title);
        EXPECT_EQ(g.secondsTicker, 1);
        int ticks = 0;
        for (int i = 1; i <= 8; ++i) {
            headless::SetClock(start + 500 + 20 * static_cast<std::uint32_t>(i));
            StepFrameClock(FrameClockLoop::Round);
            const int before = g.animTick;
            StepAnimationClock();
            ticks += g.animTick != before;
            SettleAnimationClocks();
        }
        EXPECT_EQ(ticks, 8);
        EXPECT_EQ(g.secondsTicker, 1);
        EXPECT_EQ(g.framesThisSecond, 8);
    }
}

// Runs the animation clock over `passes` passes `spacing` ms apart and counts the fast and the slow steps.
struct StepCounts { int ticks = 0, fast = 0, slow = 0; bool slowRested = false; };
StepCounts RunAnimation(int spacing, int passes) {
    StepCounts counts;
    for (int i = 1; i <= passes; ++i) {
        g.nowMs = 1000 + i * spacing;
        const int before = g.animTick;
        StepAnimationClock();
        if (g.animTick != before) counts.ticks += 1;
        if (g.animTick == 0) counts.fast += 1;
        if (g.slowTick == 0) counts.slow += 1;
        SettleAnimationClocks();
        if (g.slowTick == 0 || g.animTick == 0) counts.slowRested = true;
    }
    return counts;
}

TEST_F(TimingTest, AnimationClockAtElevenAndTenMsSpacing) {
    g.animTick = 1;
    g.slowTick = 1;
    StepCounts at11 = RunAnimation(11, 160);
    EXPECT_EQ(at11.ticks, 160);  // more than 10 ms apart: every pass ticks
    EXPECT_EQ(at11.fast, 80);    // a fast step every 2nd pass
    EXPECT_EQ(at11.slow, 20);    // a slow step every 8th
    EXPECT_FALSE(at11.slowRested);

    ResetTimingState();
    g.animTick = 1;
    g.slowTick = 1;
    g.nowMs = 0;
    StepCounts at10 = RunAnimation(10, 160);
    EXPECT_EQ(at10.ticks, 80);  // exactly 10 ms after the last tick is not enough
    EXPECT_EQ(at10.fast, 40);
    EXPECT_EQ(at10.slow, 10);
    EXPECT_FALSE(at10.slowRested);
}

TEST_F(TimingTest, FrameRateTextReportsTheCallsOfThePreviousSecond) {
    headless::SetTimestamp(1700000005);  // second 05
    EXPECT_EQ(FrameRateText(), "0");      // the first call sees a new second
    for (int i = 0; i < 59; ++i) EXPECT_EQ(FrameRateText(), "");
    headless::SetTimestamp(1700000006);
    EXPECT_EQ(FrameRateText(), "59");  // 60 calls in second 05, one less reported
    EXPECT_EQ(FrameRateText(), "");
    headless::SetTimestamp(1700000007);
    EXPECT_EQ(FrameRateText(), "1");
}

}  // namespace
