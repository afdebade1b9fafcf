#pragma once
// The name entry's own keyboard reader: scan codes through a fixed table laid out as a German
// keyboard (y and z swapped against the English layout, the umlaut keys, the sharp s). At most one
// text per call: one character (a byte of the Windows Western European code page), "*ENTER*",
// "*BACK*", or empty text. A held key repeats after 350 ms, then every 100 ms.
#include <cstdint>
#include <string>

inline constexpr const char* kEnterText = "*ENTER*";
inline constexpr const char* kBackText = "*BACK*";

struct KeyReaderState {
    int keyDown[255 + 2] = {};  // 1 while the key with that scan code was down at the last poll
    std::string lastKeyText;    // the text found by the previous call
    int keyRepeatState = 0;     // 0 no key, 1 first report made, 2 repeating
    int lastKeyMs = 0;          // tick count of the last report
};
extern KeyReaderState keyReader;

std::string ReadKeyText();
// The text the table gives for the keys now in keyReader.keyDown, Shift applied.
std::string KeyTextForDownKeys();
