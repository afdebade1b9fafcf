// Numbers, texts, the random generator and the framework's start and end.
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <random>

#include "draw_internal.h"
#include "internal.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/music.h"
#include "platform/system.h"

namespace plat {
namespace {
// Shared by SeedRandom and RandomUpTo. Unless SeedRandom has set `seeded`, RandomUpTo seeds the
// generator from the tick count on first use.
std::mt19937 generator;
bool seeded = false;
void (*closeHandler)() = nullptr;
}  // namespace

void SeedRandom(std::uint32_t seed) {
    generator.seed(seed);
    seeded = true;
}
// Only the flag is cleared and the generator keeps its state, so the next RandomUpTo reseeds it
// from the tick count.
void UnseedRandom() { seeded = false; }

void (*CloseRequestHandler())() { return closeHandler; }

// Each input byte becomes one UTF-8 sequence. Bytes below 0x80 stay one byte, and 0xA0..0xFF keep
// their code point in two bytes. Bytes 0x80..0x9F go through the table, and its gaps become U+FFFD
// in three bytes. Example: 0xE4 gives 0xC0|3 = C3, then 0x80|0x24 = A4.
std::string Cp1252ToUtf8(const std::string& text) {
    // 0x80..0x9F of the Western European code page; 0 where the code page has no character.
    static const std::uint16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        std::uint32_t u = c;
        if (c >= 0x80 && c < 0xA0) u = high[c - 0x80] ? high[c - 0x80] : 0xFFFD;
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

}  // namespace plat

using namespace plat;

void SetCloseRequestHandler(void (*handler)()) { closeHandler = handler; }

int GetOsVersionCode() { return 100; }

void PlatformStart() {
    ResetCodecs();
    BackendStart();
    ReadFontConfigurationAhead();
}

void PlatformEnd() {
    // The module player's end routine comes first: its thread must stop before anything else goes.
    ReleaseModulePlayer();
    CloseAllFiles();
    ClearSprites();
    ResetCodecs();
    BackendEnd();
}

// Gives 0..n inclusive. The 32-bit draw times n+1 has its high word as the result, and a low word
// below (2^32 - range) mod range is drawn again, so every result is equally likely. Example: n = 2
// gives range 3 and threshold (2^32 - 3) mod 3 = 1, so only a low word of 0 is redrawn. When n is
// 0 or below the result is 0, but an unseeded generator is still seeded first.
int RandomUpTo(int n) {
    if (!seeded) SeedRandom(GetTickCount());
    if (n <= 0) return 0;
    // Unbiased: multiply-shift with rejection of the short end.
    const std::uint64_t range = static_cast<std::uint64_t>(n) + 1;
    std::uint64_t m = static_cast<std::uint64_t>(generator()) * range;
    auto low = static_cast<std::uint32_t>(m);
    // Any rejected low word is below the threshold, which is below range, so the costly modulo
    // runs only when low is already below range.
    if (low < range) {
        const auto threshold = static_cast<std::uint32_t>((0x100000000ull - range) % range);
        while (low < threshold) {
            m = static_cast<std::uint64_t>(generator()) * range;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(m >> 32);
}

int TruncateToInt(float value) {
    // Out of range and NaN give the x86 "integer indefinite" value, as the conversion instruction does.
    if (!(value > -2147483904.0f && value < 2147483648.0f)) return INT_MIN;
    // The bounds are the floats just outside int's range: -2147483904 is the next float below
    // -2^31, and 2^31 is one past INT_MAX. Every value that passes therefore truncates toward zero
    // to a representable int, and NaN fails both comparisons.
    return static_cast<int>(value);
}

// Clamping to [-1, 1] turns a value rounded just outside the domain into 0 or pi rather than NaN.
float ArcCosine(float value) {
    if (value > 1.0f) value = 1.0f;
    if (value < -1.0f) value = -1.0f;
    return std::acos(value);
}

// The byte is read as signed, so 0xFF gives -1.
int PeekSignedByte(const void* address) { return *static_cast<const signed char*>(address); }

// Skips leading spaces only and takes one optional sign, then reads digits up to the first
// non-digit; with no digits the result is 0. The value wraps: "4294967297" gives 1, and "-1" gives
// 0u - 1, that is -1.
int ParseSigned(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::uint32_t value = 0;  // wraps at 32 bits like the game's integers
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + (text[i] - '0');
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

std::string FormatSigned(int value) { return std::to_string(value); }

// Fields count from 1, and an n below 1 is taken as 1. A field past the last delimiter is empty
// text, and the last field runs to the end of the text. Example: ("a,b,c", 2, ",") finds the comma
// at 1, starts at 2, ends before the comma at 3 and gives "b".
std::string GetDelimitedField(const std::string& text, int n, const std::string& delimiter) {
    if (n < 1) n = 1;
    if (delimiter.empty()) return n == 1 ? text : std::string();
    std::size_t start = 0;
    for (int field = 1; field < n; ++field) {
        const std::size_t at = text.find(delimiter, start);
        if (at == std::string::npos) return {};
        start = at + delimiter.size();
    }
    const std::size_t end = text.find(delimiter, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Only the pattern %ss is replaced, by the two-digit seconds of the timestamp; every other
// character of the mask is copied as it is. A negative timestamp still gives 0..59: -1 % 60 is -1,
// plus 60 gives 59.
std::string FormatTimestamp(const std::string& mask, std::int64_t timestamp) {
    // The timestamp already holds the local date and time, so it is broken down without a zone.
    std::int64_t second = timestamp % 60;
    if (second < 0) second += 60;
    char two[3] = {static_cast<char>('0' + second / 10), static_cast<char>('0' + second % 10), 0};
    std::string out;
    for (std::size_t i = 0; i < mask.size();) {
        if (mask.compare(i, 3, "%ss") == 0) {
            out += two;
            i += 3;
        } else {
            out.push_back(mask[i++]);
        }
    }
    return out;
}

// The display-mode list: the backend lists, the game walks it.
namespace {
// modesListed stays false until a ListDisplayModes call succeeds. A modeCursor of -1 means no mode
// is selected yet, so every Get function gives 0.
std::vector<DisplayModeInfo> modes;
int modeCursor = -1;
bool modesListed = false;
}  // namespace

void plat::ResetDisplayModeCursor() {
    modes.clear();
    modeCursor = -1;
    modesListed = false;
}

// Each call restarts the walk: the list is rebuilt and the cursor placed before the first mode.
// When the backend fails, anything it put in the list is dropped.
int ListDisplayModes() {
    modes.clear();
    modeCursor = -1;
    modesListed = BackendListDisplayModes(modes);
    if (!modesListed) modes.clear();
    return modesListed ? 1 : 0;
}

// Call this once before the first Get, because listing leaves the cursor at -1. At the last mode
// it returns 0 and the cursor stays put.
int NextDisplayMode() {
    if (!modesListed || modeCursor + 1 >= static_cast<int>(modes.size())) return 0;
    ++modeCursor;
    return 1;
}

static const DisplayModeInfo* SelectedMode() {
    return modeCursor >= 0 && modeCursor < static_cast<int>(modes.size()) ? &modes[modeCursor] : nullptr;
}
int GetModeWidth() { return SelectedMode() ? SelectedMode()->width : 0; }
int GetModeHeight() { return SelectedMode() ? SelectedMode()->height : 0; }
int GetModeDepth() { return SelectedMode() ? SelectedMode()->depth : 0; }
int GetModeRefresh() { return SelectedMode() ? SelectedMode()->refresh : 0; }

void PresentFrame() { BackendPresent(BackBuffer()); }
