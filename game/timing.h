#pragma once
// The one-second pass measurement that turns per-second speeds into per-pass steps, the round
// loop's animation clock (fast and slow steps) and the frame-rate text.
#include <string>

// Each screen loop runs StepFrameClock first in every pass; the loops differ only in what they do
// before the test and once per closed second.
enum class FrameClockLoop { Title, Round, NameEntry, ScoreView, Bonus };

void StepFrameClock(FrameClockLoop loop);

// Round loop only: at most one tick per pass, after the Esc test.
void StepAnimationClock();
// Round loop only, at the end of the pass: zeroes become ones; on a slow step the dizzy spell advances.
void SettleAnimationClocks();

// Called once per round pass: the passes counted in the previous clock second (minus one) when a
// new clock second has begun, else the empty text.
std::string FrameRateText();

// Back to program start: the clock state kept by this file alone.
void ResetTimingState();

// At program start, once the clock can be read: the last closed second and the last animation tick
// are placed a second and a tick in the past, so the first title pass closes a second and the first
// round pass ticks, whatever the system clock reads.
void StartFrameClocks();

// The variants by the loop that runs them.
inline void StepFrameClockTitle() { StepFrameClock(FrameClockLoop::Title); }
inline void StepFrameClockRound() { StepFrameClock(FrameClockLoop::Round); }
inline void StepFrameClockNameEntry() { StepFrameClock(FrameClockLoop::NameEntry); }
inline void StepFrameClockScoreView() { StepFrameClock(FrameClockLoop::ScoreView); }
inline void StepFrameClockBonus() { StepFrameClock(FrameClockLoop::Bonus); }
