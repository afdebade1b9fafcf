// The name entry's key reader: the German key table with Shift, which key wins, and the report and
// repeat timing of held keys.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "scores/key_reader.h"
#include "scores/scores.h"

namespace {

std::string TextFor(std::initializer_list<int> codes) {
    keyReader = KeyReaderState{};
    for (int code : codes) keyReader.keyDown[code] = 1;
    return KeyTextForDownKeys();
}

TEST(KeyTable, GermanLayoutWithAndWithoutShift) {
    constexpr int kShift = scan::LeftShift;
    struct Case { std::initializer_list<int> keys; const char* text; };
    const Case cases[] = {
        {{scan::A}, "a"},
        {{scan::Z}, "y"},  // the key left of X
        {{scan::Y}, "z"},  // the key right of T
        {{kShift, scan::A}, "A"},
        {{scan::RightShift, scan::Y}, "Z"},
        {{scan::Minus}, "\xDF"},           {{kShift, scan::Minus}, "\xDF"},
        {{scan::Apostrophe}, "\xE4"},      {{kShift, scan::Apostrophe}, "\xC4"},
        {{scan::Semicolon}, "\xF6"},       {{kShift, scan::Semicolon}, "\xD6"},
        {{scan::LeftBracket}, "\xFC"},     {{kShift, scan::LeftBracket}, "\xDC"},
        {{scan::Key0}, "0"},               {{scan::Keypad0}, "0"},
        {{kShift, scan::Key7}, "/"},       {{kShift, scan::Keypad7}, "/"},
        {{kShift, scan::Key8}, "("},       {{kShift, scan::Key9}, ")"},
        {{kShift, scan::Key1}, "1"},       {{kShift, scan::Key6}, "6"},   {{kShift, scan::Key0}, "0"},
        {{scan::Comma}, ","},              {{kShift, scan::Comma}, ","},  {{scan::KeypadPeriod}, ","},
        {{scan::Period}, "."},             {{kShift, scan::Period}, ":"},
        {{scan::Slash}, "-"},              {{kShift, scan::KeypadMinus}, "_"},
        {{scan::RightBracket}, "+"},       {{kShift, scan::KeypadPlus}, "*"},
        {{scan::KeypadMultiply}, "*"},     {{kShift, scan::KeypadMultiply}, "*"},
        {{scan::Space}, " "},              {{kShift, scan::Space}, " "},
        {{scan::Return}, kEnterText},      {{scan::KeypadEnter}, kEnterText},  {{kShift, scan::Return}, kEnterText},
        {{scan::Backspace}, kBackText},
        {{kShift}, ""},                    {{scan::Escape}, ""},   {{scan::Backslash}, ""},  {{scan::F12}, ""},
        {{scan::Left}, ""},
        // The latest rule of the table wins.
        {{scan::B, scan::A}, "b"},         {{scan::Key5, scan::Return}, kEnterText},
        {{scan::Return, scan::Backspace}, kBackText},
    };
    for (const Case& c : cases) {
        std::string keys;
        for (int k : c.keys) keys += std::to_string(k) + " ";
        EXPECT_EQ(TextFor(c.keys), c.text) << keys;
    }
}

class KeyReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        headless::SetMsPerFrame(10);
        ResetScoresState();
    }
    // Reads once per frame for `frames` frames; the reports with their frame numbers.
    std::vector<std::pair<int, std::string>> Run(int frames) {
        std::vector<std::pair<int, std::string>> reports;
        for (int f = 0; f < frames; ++f) {
            const std::string text = ReadKeyText();
            if (!text.empty()) reports.emplace_back(headless::FrameCount(), text);
            PresentFrame();
        }
        return reports;
    }
};

TEST_F(KeyReaderTest, AHeldKeyIsReportedAtOnceThenAfter350AndEvery100Ms) {
    headless::ScriptKey(scan::A, 0, 100);  // one second at a frame every 10 ms
    const auto reports = Run(100);
    std::vector<int> frames;
    for (const auto& [frame, text] : reports) {
        EXPECT_EQ(text, "a");
        frames.push_back(frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 36, 47, 58, 69, 80, 91}));
}

TEST_F(KeyReaderTest, AnyChangeOfTheTextIsReportedAtOnce) {
    headless::ScriptKey(scan::A, 0, 20);
    headless::ScriptKey(scan::B, 5, 10);           // B as well: "b"; B let go: "a" again
    headless::ScriptKey(scan::LeftShift, 12, 15);  // Shift with A held: "A", then "a"
    headless::ScriptKey(scan::A, 22, 24);          // pressed again after a gap: at once
    headless::ScriptKey(scan::LeftShift, 26, 28);  // Shift alone reports nothing
    headless::ScriptKey(scan::A, 28, 29);          // and clears the state like no key
    const auto reports = Run(30);
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "a"}, {5, "b"}, {10, "a"}, {12, "A"}, {15, "a"}, {22, "a"}, {28, "a"}};
    EXPECT_EQ(reports, expected);
}

TEST_F(KeyReaderTest, TheTickCountWrapsWithoutStoppingTheRepeat) {
    headless::SetClock(0xFFFFFF00u);  // the tick count passes 2^32 during the hold
    headless::ScriptKey(scan::Backspace, 0, 50);
    const auto reports = Run(50);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[1].first, 36);
    EXPECT_EQ(reports[2].first, 47);
}

}  // namespace
