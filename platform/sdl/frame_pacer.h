#pragma once
// Keeps the flips at or below the display's refresh rate. A present that waits for the vertical blank
// paces the game by itself; one that does not (the software renderer, a driver that ignores the vsync
// request) is held back by a timer to one flip per refresh period. Times are nanoseconds of a steady
// clock.
#include <cstdint>

namespace plat {

class FramePacer {
public:
    // A fresh start: `period` is one refresh period; `presentMayWait` when the renderer took the vsync
    // request (whether its present really waits is judged from the flips).
    void Reset(std::int64_t period, bool presentMayWait);
    // The flips start afresh (after the window was away): no catching up, and a new judgement.
    void Resume();
    // Before a present at `now`: the time it is due, `now` or later.
    std::int64_t DueAt(std::int64_t now);
    // After the present returned, at `now`.
    void Presented(std::int64_t now);
    bool OnTimer() const { return onTimer_; }

private:
    static constexpr int kJudgedFlips = 60;
    std::int64_t period_ = 0;
    bool onTimer_ = true;
    std::int64_t next_ = -1;  // the timer's next flip; -1 before the first
    std::int64_t judgedFrom_ = 0;
    int judgedFlips_ = 0;
};

}  // namespace plat
