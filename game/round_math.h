#pragma once
// Float-to-integer conversion of the round's drawing positions: to the nearest integer, an exact
// half to the even one (the default rounding mode).
#include <cmath>
#include <cstdint>

inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
inline int RoundToInt(double v) { return static_cast<int>(std::nearbyint(v)); }

// a + b with 32-bit wrap-around, as the game's signed sums of millisecond times behave.
inline int WrapAdd(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
