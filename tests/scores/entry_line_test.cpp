// The entry line: appending up to the limit, Backspace, Enter handing the line back, and the
// blinking cursor behind the measured text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/draw2d.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/sprites.h"
#include "scores/entry_line.h"
#include "scores/scores.h"

namespace {

constexpr std::uint16_t kCursorColour = 0xF800;  // pure red in RGB565

class EntryLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        ResetScoresState();
        ASSERT_NE(CreateNumberedFont(1, "Arial", 16, 0x100), 0);
        // A plain red block as the cursor, so it can be found on the screen.
        ASSERT_NE(CreateBlankSprite(kEntryCursorSprite, 16, 16, 0), 0);
        ASSERT_NE(BeginDrawingOn(GetSpriteDrawTarget(kEntryCursorSprite)), 0);
        FillBoxWithColour(0, 0, 16, 16, PackRgb(255, 0, 0));
        EndDrawing();
    }

    // Key `code` is down for one frame, starting `gap` frames after the last scripted key.
    void Key(int code, int gap = 1) {
        next_ += gap;
        headless::ScriptKey(code, next_, next_ + 1);
        next_ += 1;
    }
    void Type(const std::vector<int>& codes) {
        for (int code : codes) Key(code);
    }
    // Runs frames until every scripted key has been seen; the non-empty results of EditEntryLine.
    std::vector<std::string> Run() {
        std::vector<std::string> results;
        while (headless::FrameCount() <= next_) {
            FillScreen(0, 0, 0);
            const std::string r = EditEntryLine(330, 350, 20);
            if (!r.empty()) results.push_back(r);
            PresentFrame();
        }
        return results;
    }
    // The leftmost cursor pixel in the last frame's row y, or -1.
    static int CursorX(int y) {
        const std::uint16_t* frame = headless::LastPresentedFrame();
        for (int x = 0; x < 800; ++x) {
            if (frame[y * 800 + x] == kCursorColour) return x;
        }
        return -1;
    }
    int next_ = 0;
};

TEST_F(EntryLineTest, TypedKeysAreAppendedUpToTwentyAndBackspaceRemovesTheLast) {
    Type({scan::LeftShift, scan::A});  // Shift alone gives nothing
    headless::ScriptKey(scan::LeftShift, next_, next_ + 1);
    Key(scan::N, 0);  // Shift and N together
    Type({scan::N, scan::Space, scan::Apostrophe, scan::Backspace, scan::Backspace});
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(entryLineState.entryLine, "aNn");

    for (int i = 0; i < 19; ++i) Key(scan::X);
    Run();
    EXPECT_EQ(entryLineState.entryLine.size(), 20u);  // the 20th accepted, the 21st dropped
    Type({scan::Backspace, scan::Z});
    Run();
    EXPECT_EQ(entryLineState.entryLine, "aNn" + std::string(16, 'x') + "y");

    for (int i = 0; i < 22; ++i) Key(scan::Backspace);
    Run();
    EXPECT_EQ(entryLineState.entryLine, "");  // Backspace on an empty line leaves it empty
}

TEST_F(EntryLineTest, EnterHandsBackTheLineOnlyWhenItIsNotEmpty) {
    Type({scan::Return, scan::KeypadEnter});  // nothing typed: nothing handed back
    EXPECT_TRUE(Run().empty());
    Type({scan::Space, scan::Space, scan::Return});
    EXPECT_EQ(Run(), (std::vector<std::string>{"  "}));  // blanks only are a name too
    EXPECT_EQ(entryLineState.entryLine, "");
    Type({scan::B, scan::O, scan::KeypadEnter, scan::Return});
    EXPECT_EQ(Run(), (std::vector<std::string>{"bo"}));
    EXPECT_EQ(entryLineState.entryLine, "");
}

TEST_F(EntryLineTest, TheCursorBlinksTwentyFramesOnAndTwentyOffBehindTheText) {
    std::vector<int> shown;
    for (int f = 0; f < 80; ++f) {
        FillScreen(0, 0, 0);
        EditEntryLine(330, 350, 20);
        PresentFrame();
        if (CursorX(352 + 8) >= 0) shown.push_back(f);
    }
    // Counter 1..19 and 0 show it: frames 0..18, 39..58, 79.
    std::vector<int> expected;
    for (int f = 0; f < 80; ++f) {
        const int counter = (f + 1) % 40;
        if (counter < 20) expected.push_back(f);
    }
    EXPECT_EQ(shown, expected);

    // With the line empty the cursor stands at x itself; behind a text it moves by the text's width.
    auto cursorBehind = [&](const std::string& text) {
        entryLineState.cursorBlinkFrame = 0;
        FillScreen(0, 0, 0);
        DrawEntryLine(text, 330, 350, 1);
        PresentFrame();
        return CursorX(352 + 8);
    };
    EXPECT_EQ(cursorBehind(""), 330);
    ASSERT_NE(GetFontHandle(1), 0);
    const int wide = cursorBehind("W");
    const int narrow = cursorBehind("i");
    SelectDrawingFont(GetFontHandle(1));
    EXPECT_EQ(wide, 330 + MeasureTextWidth("W"));
    EXPECT_EQ(narrow, 330 + MeasureTextWidth("i"));
    EXPECT_GT(wide, narrow);
}

}  // namespace
