// Numbered fonts: faces found through fontconfig, rendered with SDL_ttf, sized as Windows sizes a font
// at 96 dots per inch. Rendered texts are kept as coverage masks, so a text drawn every frame is
// rendered once.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "draw_internal.h"
#include "platform/draw2d.h"

namespace {

constexpr int kBoldFlag = 0x100;
constexpr int kDefaultFontPixels = 13;
constexpr std::size_t kMaxCachedTexts = 1024;

struct FontCloser {
    void operator()(TTF_Font* f) const {
        if (f && TTF_WasInit()) TTF_CloseFont(f);
    }
};
using FontPtr = std::unique_ptr<TTF_Font, FontCloser>;

struct Fonts {
    std::map<int, int> handleOf;                    // font number -> handle
    std::unordered_map<int, FontPtr> byHandle;      // handle -> font
    int nextHandle = 1;
    FontPtr defaultFont;
    bool defaultTried = false;
    std::unordered_map<std::string, plat::TextMask> cache;  // handle, NUL, UTF-8 text
};

Fonts& F() {
    static Fonts f;
    return f;
}

// Reading the font configuration takes fontconfig a few to some tens of milliseconds; it is read on a
// thread of its own while the devices open. The first lookup waits for it, so fontconfig is never used
// from two threads at once.
struct ConfigurationLoad {
    std::thread reader;
    ~ConfigurationLoad() { Wait(); }
    void Wait() {
        if (reader.joinable()) reader.join();
    }
};

ConfigurationLoad& Configuration() {
    static ConfigurationLoad load;
    return load;
}

bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    return TTF_Init() == 0;
}

// The file of the best face fontconfig knows for the family, with sans-serif as the fallback family.
// `isBold` tells whether the file itself is a bold face.
bool FindFontFile(const std::string& family, bool bold, std::string& file, int& index, bool& isBold) {
    Configuration().Wait();
    if (!FcInit()) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (found) {
        file = reinterpret_cast<const char*>(path);
        int i = 0;
        index = FcPatternGetInteger(match, FC_INDEX, 0, &i) == FcResultMatch ? i : 0;
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        isBold = weight >= FC_WEIGHT_DEMIBOLD;
    }
    FcPatternDestroy(match);
    return found;
}

FontPtr OpenFont(const std::string& family, int pixels, bool bold) {
    if (!EnsureTtf()) return nullptr;
    std::string file;
    int index = 0;
    bool fileIsBold = false;
    FontPtr font;
    if (FindFontFile(family, bold, file, index, fileIsBold))
        font.reset(TTF_OpenFontIndex(file.c_str(), pixels, index));
    if (!font && FindFontFile("sans-serif", bold, file, index, fileIsBold))
        font.reset(TTF_OpenFontIndex(file.c_str(), pixels, index));
    if (!font) return nullptr;
    // No bold face on the system: let FreeType embolden the regular one.
    if (bold && !fileIsBold) TTF_SetFontStyle(font.get(), TTF_STYLE_BOLD);
    return font;
}

TTF_Font* FontFor(int handle) {
    Fonts& f = F();
    if (handle == 0) {
        if (!f.defaultTried) {
            f.defaultTried = true;
            f.defaultFont = OpenFont("Liberation Sans", kDefaultFontPixels, false);
        }
        return f.defaultFont.get();
    }
    auto it = f.byHandle.find(handle);
    return it == f.byHandle.end() ? nullptr : it->second.get();
}

// Code points of 0x80..0x9F in code page 1252; the five unassigned bytes keep their C1 value.
constexpr char16_t kWestern80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

namespace plat {

std::string WesternToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (unsigned char b : text) {
        if (b == 0) continue;  // SDL_ttf takes C strings
        unsigned cp = (b >= 0x80 && b < 0xA0) ? kWestern80[b - 0x80] : b;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

int TextWidth(int handle, const std::string& text) {
    const TextMask* m = RenderText(handle, text);
    return m ? m->advance : 0;
}

const TextMask* RenderText(int handle, const std::string& text) {
    TTF_Font* font = FontFor(handle);
    if (!font) return nullptr;
    std::string utf8 = WesternToUtf8(text);
    std::string key = std::to_string(handle);
    key += '\0';
    key += utf8;
    Fonts& f = F();
    auto it = f.cache.find(key);
    if (it != f.cache.end()) return &it->second;
    if (f.cache.size() >= kMaxCachedTexts) f.cache.clear();

    TextMask mask;
    mask.boxHeight = TTF_FontHeight(font);
    int w = 0, h = 0;
    if (!utf8.empty() && TTF_SizeUTF8(font, utf8.c_str(), &w, &h) == 0) mask.advance = w;
    if (!utf8.empty()) {
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
        if (rendered) {
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(rendered);
            if (argb) {
                if (SDL_LockSurface(argb) == 0) {
                    mask.width = argb->w;
                    mask.height = argb->h;
                    mask.coverage.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
                    for (int y = 0; y < argb->h; ++y) {
                        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                                         static_cast<std::ptrdiff_t>(y) * argb->pitch);
                        for (int x = 0; x < argb->w; ++x)
                            mask.coverage[static_cast<std::size_t>(y) * argb->w + x] =
                                static_cast<std::uint8_t>(row[x] >> 24);
                    }
                    SDL_UnlockSurface(argb);
                }
                SDL_FreeSurface(argb);
            }
        }
    }
    return &f.cache.emplace(std::move(key), std::move(mask)).first->second;
}

void ReadFontConfigurationAhead() {
    ConfigurationLoad& load = Configuration();
    if (load.reader.joinable()) return;
    try {
        load.reader = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: the first lookup reads the configuration itself.
    }
}

void ResetFonts() {
    Fonts& f = F();
    f.cache.clear();
    f.byHandle.clear();
    f.handleOf.clear();
    f.defaultFont.reset();
    f.defaultTried = false;
}

}  // namespace plat

int CreateNumberedFont(int n, const std::string& face, int points, int flags) {
    Fonts& f = F();
    auto old = f.handleOf.find(n);
    if (old != f.handleOf.end()) {
        f.byHandle.erase(old->second);
        f.handleOf.erase(old);
    }
    if (points <= 0 || points > 1000) return 0;
    // Windows makes a font of p points at 96 dpi with a character height of p * 96 / 72 pixels, rounded.
    int pixels = (points * 96 + 36) / 72;
    FontPtr font = OpenFont(face, pixels, (flags & kBoldFlag) != 0);
    if (!font) return 0;
    int handle = f.nextHandle++;
    f.byHandle[handle] = std::move(font);
    f.handleOf[n] = handle;
    return handle;
}

int GetFontHandle(int n) {
    auto it = F().handleOf.find(n);
    return it == F().handleOf.end() ? 0 : it->second;
}
