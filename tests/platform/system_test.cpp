// Numbers, texts, the random generator and the clocks of the headless backend.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

#include "internal.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/system.h"

namespace {

// The cases pin down ParseSigned: leading spaces are skipped but a leading tab gives 0, one sign
// is taken only when a digit follows it at once, reading stops at the first non-digit, and text
// without digits gives 0. Both ends of the int range parse exactly.
TEST(System, ParseSigned) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},      {"  -17xyz", -17}, {"+8", 8},  {"", 0},       {"abc", 0},     {"-", 0},
        {" 0012 3", 12}, {"\t5", 0},        {"- 5", 0}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
    };
    // The quoted input is streamed into the failure message, so the failing case shows even when
    // it is empty or only blanks.
    for (const auto& c : cases) EXPECT_EQ(ParseSigned(c.text), c.value) << '"' << c.text << '"';
}

TEST(System, FormatSignedAndFields) {
    EXPECT_EQ(FormatSigned(0), "0");
    EXPECT_EQ(FormatSigned(-305), "-305");
    EXPECT_EQ(FormatSigned(INT_MIN), "-2147483648");
    // Fields are counted from 1, and an empty field between two delimiters comes back empty. Index
    // 0 gives the same field as index 1, and an index past the last field gives empty text.
    EXPECT_EQ(GetDelimitedField("a,bb,,d", 2, ","), "bb");
    EXPECT_EQ(GetDelimitedField("a,bb,,d", 3, ","), "");
    EXPECT_EQ(GetDelimitedField("a,bb,,d", 4, ","), "d");
    EXPECT_EQ(GetDelimitedField("a,bb,,d", 5, ","), "");
    EXPECT_EQ(GetDelimitedField("a,bb,,d", 0, ","), "a");
    // The delimiter may be longer than one character.
    EXPECT_EQ(GetDelimitedField("x::y::z", 3, "::"), "z");
    EXPECT_EQ(GetDelimitedField("", 1, ","), "");
}

TEST(System, TruncateAndArcCosine) {
    // Truncation goes toward zero for both signs; a value out of int range and NaN both give
    // INT_MIN.
    EXPECT_EQ(TruncateToInt(2.9f), 2);
    EXPECT_EQ(TruncateToInt(-2.9f), -2);
    EXPECT_EQ(TruncateToInt(-0.5f), 0);
    EXPECT_EQ(TruncateToInt(3e9f), INT_MIN);
    EXPECT_EQ(TruncateToInt(NAN), INT_MIN);
    EXPECT_FLOAT_EQ(ArcCosine(-1.0f), std::acos(-1.0f));
    // An argument just above 1 still gives 0 rather than NaN.
    EXPECT_FLOAT_EQ(ArcCosine(1.0000001f), 0.0f);
    const signed char bytes[2] = {-3, 100};
    EXPECT_EQ(PeekSignedByte(&bytes[0]), -3);
    EXPECT_EQ(PeekSignedByte(&bytes[1]), 100);
}

// Reset puts the random generator into a known state before drawing.
TEST(System, RandomUpToCoversItsRangeAndRepeatsFromASeed) {
    headless::Reset();
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = RandomUpTo(5);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 5);
        seen.insert(v);
    }
    // 2000 draws of RandomUpTo(5) must hit all six values 0 to 5, so the upper bound is included.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(RandomUpTo(0), 0);

    // Setting the same seed twice must replay the same 20 values.
    headless::SetRandomSeed(77);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(RandomUpTo(359));
    headless::SetRandomSeed(77);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(RandomUpTo(359), first[i]);
}

TEST(System, FormatTimestampSeconds) {
    EXPECT_EQ(FormatTimestamp("%ss", 0), "00");
    // 1000000007 is 16666666 whole minutes (999999960) plus 47 seconds, so "%ss" prints only the
    // seconds within the minute.
    EXPECT_EQ(FormatTimestamp("%ss", 1000000007), "47");
    EXPECT_EQ(FormatTimestamp("[%ss]", 59), "[59]");
}

TEST(System, HeadlessClocksAdvanceByFrameAndPause) {
    headless::Reset();
    // The clock starts 16 ms short of the 32-bit limit, so the pause further down carries it past
    // that limit.
    headless::SetClock(0xFFFFFFF0u);
    headless::SetMsPerFrame(13);
    const std::uint32_t t0 = timeGetTime();
    PresentFrame();
    EXPECT_EQ(timeGetTime(), t0 + 13);  // wraps at 32 bits
    EXPECT_EQ(GetTickCount(), timeGetTime());
    PauseMilliseconds(500);
    // 0xFFFFFFF0 + 513 passes 2^32 and comes out as 497.
    EXPECT_EQ(timeGetTime(), static_cast<std::uint32_t>(t0 + 513));

    headless::SetTimestamp(1000000000);  // second 40
    EXPECT_EQ(FormatTimestamp("%ss", GetCurrentTimestamp()), "40");
    // 2500 ms moves the timestamp by 2.5 s, which prints as 42.
    headless::AdvanceClock(2500);
    EXPECT_EQ(FormatTimestamp("%ss", GetCurrentTimestamp()), "42");
    headless::SetClock(5);  // the date and time run on from where they were
    // Setting the millisecond clock leaves the timestamp where it was; the half second left over
    // from the 2500 ms is kept.
    EXPECT_EQ(GetCurrentTimestamp(), 1000000002);
    headless::AdvanceClock(500);
    // That half second and the new 500 ms add up to one whole second.
    EXPECT_EQ(GetCurrentTimestamp(), 1000000003);
}

TEST(System, Cp1252ToUtf8) {
    // ASCII passes through unchanged; the three high bytes each expand, two of them to two bytes
    // and 0x80 to three.
    EXPECT_EQ(plat::Cp1252ToUtf8("A\xE4\xDF\x80"), "A\xC3\xA4\xC3\x9F\xE2\x82\xAC");
}

}  // namespace
