/*
 * Turns the keys held on the keyboard into at most one text per call for the name entry.
 * ReadKeyText polls the keyboard and copies the held state of scan codes 1..255 into
 * keyReader.keyDown. KeyTextForDownKeys then maps those codes through kKeyRules and kShifted. From
 * lastKeyText, keyRepeatState and lastKeyMs, ReadKeyText decides whether to report: at once on a
 * change, 350 ms after that, then every 100 ms.
 */
#include "scores/key_reader.h"

#include "platform/input.h"
#include "platform/system.h"

KeyReaderState keyReader;

namespace {

struct KeyRule {
    int codes[2];  // a second code of 0 means none
    const char* text;  // nullptr: the Shift rule
};

// Later rules win when several keys are down.
constexpr KeyRule kKeyRules[] = {
    {{11, 82}, "0"}, {{2, 79}, "1"}, {{3, 80}, "2"}, {{4, 81}, "3"}, {{5, 75}, "4"},
    {{6, 76}, "5"},  {{7, 77}, "6"}, {{8, 71}, "7"}, {{9, 72}, "8"}, {{10, 73}, "9"},
    {{30, 0}, "a"},  {{48, 0}, "b"}, {{46, 0}, "c"}, {{32, 0}, "d"}, {{18, 0}, "e"},
    {{33, 0}, "f"},  {{34, 0}, "g"}, {{35, 0}, "h"}, {{23, 0}, "i"}, {{36, 0}, "j"},
    {{37, 0}, "k"},  {{38, 0}, "l"}, {{50, 0}, "m"}, {{49, 0}, "n"}, {{24, 0}, "o"},
    {{25, 0}, "p"},  {{16, 0}, "q"}, {{19, 0}, "r"}, {{31, 0}, "s"}, {{20, 0}, "t"},
    {{22, 0}, "u"},  {{47, 0}, "v"}, {{17, 0}, "w"}, {{45, 0}, "x"},
    {{44, 0}, "y"},  // the key left of X
    {{21, 0}, "z"},  // the key right of T
    {{12, 0}, "\xDF"},  // sharp s
    {{40, 0}, "\xE4"},  // a umlaut
    {{39, 0}, "\xF6"},  // o umlaut
    {{26, 0}, "\xFC"},  // u umlaut
    {{51, 83}, ","}, {{52, 0}, "."}, {{53, 74}, "-"}, {{78, 27}, "+"}, {{55, 0}, "*"},
    {{57, 0}, " "},
    {{42, 54}, nullptr},  // Shift
    {{28, 156}, kEnterText},
    {{14, 0}, kBackText},
};

struct ShiftPair {
    const char* from;
    const char* to;
};
constexpr ShiftPair kShifted[] = {{"7", "/"},       {"8", "("},       {"9", ")"},       {"\xE4", "\xC4"}, {"\xF6", "\xD6"},
                                  {"\xFC", "\xDC"}, {"+", "*"},       {".", ":"},       {"-", "_"}};

// A code outside 1..255, including a rule's unused second code 0, never counts as down.
bool Down(int code) { return code > 0 && code <= 255 && keyReader.keyDown[code] != 0; }

// Tick counts compared as signed 32-bit values, the sum wrapping.
int AddWrapped(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b)); }

}  // namespace

std::string KeyTextForDownKeys() {
    std::string text;
    bool shift = false;
    // Every rule is checked in table order, so with several keys down the last matching rule's
    // text stands. The Shift rule only sets the flag and never replaces the text.
    for (const KeyRule& rule : kKeyRules) {
        if (!Down(rule.codes[0]) && !Down(rule.codes[1])) continue;
        if (rule.text == nullptr) shift = true;
        else text = rule.text;
    }
    if (shift) {
        // With Shift, a single letter a..z becomes a capital and the other texts are looked up in
        // kShifted. Texts found in neither, such as the digits 0..6 or *ENTER*, stay as they are.
        if (text.size() == 1 && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
        for (const ShiftPair& pair : kShifted) {
            if (text == pair.from) {
                text = pair.to;
                break;
            }
        }
    }
    return text;
}

std::string ReadKeyText() {
    PollKeyboard();
    for (int i = 1; i <= 255; ++i) keyReader.keyDown[i] = IsKeyHeld(i) != 0 ? 1 : 0;
    const std::string text = KeyTextForDownKeys();

    std::string result;
    // With no key down the repeat state is dropped. The next press is therefore reported at once,
    // even when it gives the same text as before.
    if (text.empty()) {
        keyReader.lastKeyText.clear();
        keyReader.keyRepeatState = 0;
    }
    // A new text is reported at once and starts the 350 ms wait, even when it comes from a
    // different key pressed while another is held.
    if (text != keyReader.lastKeyText) {
        result = text;
        keyReader.lastKeyText = text;
        keyReader.keyRepeatState = 1;
        keyReader.lastKeyMs = static_cast<int>(GetTickCount());
    }
    const int now = static_cast<int>(GetTickCount());
    // The deadlines are summed with AddWrapped so they wrap like 32-bit tick counts. Example: a
    // first report at 1000 ms repeats once now passes 1350, then each time now passes the last
    // report plus 100.
    if (keyReader.keyRepeatState == 1 && now > AddWrapped(keyReader.lastKeyMs, 350)) {
        result = text;
        keyReader.keyRepeatState = 2;
        keyReader.lastKeyMs = static_cast<int>(GetTickCount());
    }
    if (keyReader.keyRepeatState == 2 && now > AddWrapped(keyReader.lastKeyMs, 100)) {
        result = text;
        keyReader.lastKeyMs = static_cast<int>(GetTickCount());
    }
    return result;
}
