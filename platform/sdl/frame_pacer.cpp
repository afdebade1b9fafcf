#include "frame_pacer.h"

namespace plat {

void FramePacer::Reset(std::int64_t period, bool presentMayWait) {
    period_ = period;
    onTimer_ = !presentMayWait;
    Resume();
}

void FramePacer::Resume() {
    next_ = -1;
    judgedFlips_ = 0;
}

std::int64_t FramePacer::DueAt(std::int64_t now) {
    if (!onTimer_) return now;
    // The first flip, or one more than a period late, starts the schedule again from now.
    if (next_ < 0 || now - next_ > period_) next_ = now;
    const std::int64_t due = next_ > now ? next_ : now;
    next_ += period_;
    return due;
}

// A present that waits for the vertical blank cannot return faster than the display refreshes:
// sixty flips in clearly less than sixty periods mean it did not wait.
void FramePacer::Presented(std::int64_t now) {
    if (onTimer_) return;
    if (judgedFlips_ == 0) {
        judgedFrom_ = now;
    } else if (judgedFlips_ == kJudgedFlips) {
        if (now - judgedFrom_ < kJudgedFlips * period_ * 95 / 100) {
            onTimer_ = true;
            next_ = -1;
            return;
        }
        judgedFrom_ = now;
        judgedFlips_ = 0;
    }
    ++judgedFlips_;
}

}  // namespace plat
