// The flips never come faster than the display refreshes: a present that waits paces them itself, and
// one that does not is held back by the timer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/frame_pacer.h"

namespace {

constexpr std::int64_t kMs = 1000000;
constexpr std::int64_t kPeriod = 16666667;  // 60 Hz

// Runs `flips` flips of a game whose pass takes `work` and whose present blocks for `block` beyond
// the due time (a waiting present ends on the next period boundary); returns the present times.
std::vector<std::int64_t> Flip(plat::FramePacer& pacer, int flips, std::int64_t work, bool presentWaits) {
    std::vector<std::int64_t> at;
    std::int64_t now = 1000 * kMs;
    for (int i = 0; i < flips; ++i) {
        now += work;
        now = pacer.DueAt(now);
        if (presentWaits) now = (now / kPeriod + 1) * kPeriod;
        at.push_back(now);
        pacer.Presented(now);
    }
    return at;
}

TEST(FramePacer, APresentThatWaitsForTheDisplayPacesTheFlipsItself) {
    plat::FramePacer pacer;
    pacer.Reset(kPeriod, true);
    Flip(pacer, 300, 5 * kMs, true);
    EXPECT_FALSE(pacer.OnTimer());
}

TEST(FramePacer, APresentThatClaimsVsyncButReturnsAtOnceIsCaughtAndTimed) {
    plat::FramePacer pacer;
    pacer.Reset(kPeriod, true);
    // 12 ms a pass: 83 flips a second on a 60 Hz display.
    std::vector<std::int64_t> at = Flip(pacer, 61, 12 * kMs, false);
    EXPECT_TRUE(pacer.OnTimer());
    at = Flip(pacer, 120, 12 * kMs, false);
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], kPeriod) << i;
}

TEST(FramePacer, ASlowGameIsNotHeldBack) {
    plat::FramePacer pacer;
    pacer.Reset(kPeriod, true);
    Flip(pacer, 300, 20 * kMs, false);  // 50 flips a second: below the refresh rate anyway
    EXPECT_FALSE(pacer.OnTimer());
}

TEST(FramePacer, WithoutVsyncTheTimerHoldsEachFlipToOnePeriodAndNeverCatchesUp) {
    plat::FramePacer pacer;
    pacer.Reset(kPeriod, false);
    ASSERT_TRUE(pacer.OnTimer());
    std::vector<std::int64_t> at = Flip(pacer, 120, 3 * kMs, false);
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], kPeriod) << i;

    // A flip far behind its time restarts the schedule instead of rushing the next ones.
    std::int64_t now = at.back() + 5 * kPeriod;
    EXPECT_EQ(pacer.DueAt(now), now);
    pacer.Presented(now);
    EXPECT_EQ(pacer.DueAt(now + kMs), now + kPeriod);
}

}  // namespace
