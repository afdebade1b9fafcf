// Golden frames: named moments of the game, each played headless from program start with keys by
// frame on the virtual clock, whose presented frame must hash to the value kept in goldens.txt.
// The frames are compared exactly: the drawing is our own integer code, and the text comes from
// FreeType with the Liberation fonts of the packages `./dev` installs (a machine where fontconfig
// finds another face for "Arial" draws other text). Every moment is compared on the quad
// renderer's vector path and again on its scalar path, which must draw the same pixels.
//
// A failing moment writes its actual frame, the expected frame (when an earlier passing run kept
// it) and a difference picture into <build>/goldens/failed. `./dev goldens` rewrites goldens.txt
// from the frames drawn now and writes every frame and a contact sheet into <build>/goldens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "draw_internal.h"
#include "flow_script.h"
#include "game/bonus_screen.h"
#include "game/flow.h"
#include "game/records.h"
#include "game/score_view.h"
#include "game/startup.h"
#include "game/state.h"
#include "game/title.h"
#include "internal.h"
#include "platform/display.h"
#include "platform/draw2d.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/lists.h"
#include "platform/quads.h"
#include "platform/sprites.h"
#include "scores/entry_line.h"
#include "scores/table.h"
#include "test_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
using Frame = std::vector<std::uint16_t>;

// ---- Moments ----

// A moment: the program played from its start at `msPerFrame` to frame `frame`, with `keys`
// scripted before the run and `each` called after every flip (for the few steps that keys cannot
// reach, like putting the hero onto a bomb). `shows` checks, in the moment's frame, that the state
// is what the name says, so a script that drifts is caught before its picture is.
struct Moment {
    const char* name;
    int msPerFrame;
    int frame;
    std::function<void()> keys;
    std::function<void(int frame)> each;
    std::function<void()> shows;
    void (*draw)() = nullptr;  // instead of the program: draws and presents a frame of its own
};

// Every enemy a newborn again, so that none but the chaser may touch the hero.
void YoungEnemies() {
    for (Actor* a : ListedActors()) a->bornMs = g.nowMs;
}

// The title's menu from its second pass on: Esc released in the intro's second pass.
void SkipIntro() { ReleaseIn(scan::Escape, 2); }
// A game from the title: the menu from pass 2, Return in pass 4; the first round pass is frame 6.
void StartGame() {
    SkipIntro();
    ReleaseIn(scan::Return, 4);
}

bool OnScreen(int sprite) { return GetSpriteWidth(sprite) > 0; }

// Title pass p is shown as frame p + 1, after the start-up's black frame.
Moment Intro(const char* name, int msPerFrame, int pass, std::function<void()> shows) {
    return {name, msPerFrame, pass + 1, {}, {}, std::move(shows)};
}

// The menu in its 80th pass, the selected item pulsing low, after `downs` steps down.
Moment Menu(const char* name, int downs) {
    return {name, 17, 81,
            [downs] {
                SkipIntro();
                for (int i = 0; i < downs; ++i) ReleaseIn(scan::Down, 4 + 2 * i);
            },
            {},
            [downs] {
                EXPECT_EQ(g.titleState, 2);
                EXPECT_EQ(CurrentTitleValues().menuItem, downs);
                EXPECT_LT(CurrentTitleValues().menuPulse, 150);
            }};
}

// Takes bombs 17 to 16 + count in the lighting order, one a frame from frame `first`: all of them
// fire bombs.
void TakeFireBombs(int frame, int first, int count) {
    if (frame >= first && frame < first + count) HeroOnBomb(17 + frame - first);
}

// The last life lost in frame 21 with a score above the whole table; the name entry shows from
// frame 22, and "Ann" is typed in it by frame 28.
void LoseWithTheBestScore(int frame) {
    if (frame == 20) LoseTheLastLife(12345);
}
void TypeAName() {
    StartGame();
    headless::ScriptKey(scan::LeftShift, 23, 24);
    headless::ScriptKey(scan::A, 23, 24);
    headless::ScriptKey(scan::N, 25, 26);
    headless::ScriptKey(scan::N, 27, 28);
}

void DrawQuadsAndFonts();

const std::vector<Moment>& Moments() {
    static const std::vector<Moment> moments = {
        // The intro at 25 ms a frame: the fade-in lasts 280 passes, so both alphas reach 255.
        Intro("intro_fade_in_early", 25, 20,
              [] {
                  EXPECT_EQ(g.titleState, 0);
                  EXPECT_EQ(g.titleBgAlpha, 20);
                  EXPECT_EQ(g.titleDecoAlpha, 80);
              }),
        Intro("intro_fade_in_full", 25, 270,
              [] {
                  EXPECT_EQ(g.titleState, 0);
                  EXPECT_EQ(g.titleBgAlpha, 255);
                  EXPECT_EQ(g.titleDecoAlpha, 255);
              }),
        // At 40 ms a frame the zoom-in starts in pass 176 and lasts 300 passes.
        Intro("intro_zoom_in_half", 40, 302,
              [] {
                  EXPECT_EQ(g.titleState, 1);
                  EXPECT_EQ(CurrentTitleValues().titleZoom, 128.0f);
              }),
        Intro("intro_zoom_in_end", 40, 475,
              [] {
                  EXPECT_EQ(g.titleState, 1);
                  EXPECT_EQ(CurrentTitleValues().titleZoom, 256.0f);
                  EXPECT_EQ(g.secondsTicker, 11);
              }),

        Menu("menu_start_game", 0),
        Menu("menu_high_scores", 1),
        Menu("menu_about", 2),
        Menu("menu_exit_game", 3),
        {"menu_after_a_game", 17, 80,
         [] {
             StartGame();
             ReleaseIn(scan::Escape, 40);  // in a round pass: back to the title
         },
         {},
         [] {
             EXPECT_EQ(CurrentStage(), Stage::Title);
             EXPECT_EQ(g.titleState, 2);
             EXPECT_EQ(g.titleBgAlpha, 0);  // restarted with the second showing
         }},

        {"round_start_ring", 17, 40, StartGame, {},
         [] {
             EXPECT_EQ(CurrentStage(), Stage::RoundLoop);
             EXPECT_EQ(g.heroActive, 0);
             EXPECT_EQ(g.showStartText, 1);
         }},
        // Two bombs taken: their points rise and the fuse of the third burns; the hero walks right.
        {"round_in_play", 17, 110,
         [] {
             StartGame();
             headless::ScriptKey(scan::Right, 60, 110);
         },
         [](int frame) {
             YoungEnemies();
             if (frame == 80) HeroOnBomb(17);
             if (frame == 90) HeroOnBomb(18);
             if (frame == 91) {
                 g.heroX = 300.0f;
                 g.heroY = 320.0f;
             }
         },
         [] {
             EXPECT_EQ(g.litBombId, 19);
             EXPECT_EQ(g.heroActive, 1);
             EXPECT_EQ(g.heroHit, 0);
             EXPECT_EQ(g.heroFacing, 1);
             EXPECT_EQ(GetListSize(g.popupList), 2);
         }},
        // A bouncer and a homer beside the walker and the chaser.
        {"round_enemies", 17, 130, StartGame,
         [](int frame) {
             YoungEnemies();
             if (frame == 110) {
                 for (const auto& [kind, x] : {std::pair{Bouncer, 120.0f}, std::pair{Homer, 200.0f}}) {
                     auto* a = static_cast<Actor*>(InsertListElement(g.actorList));
                     a->kind = kind;
                     a->x = x;
                     a->y = 400.0f;
                     a->bornMs = g.nowMs;
                     a->vyOrDivisor = kind == Homer ? 10.0f : 0.0f;
                 }
             }
         },
         [] {
             int kinds = 0;
             for (const Actor* a : ListedActors()) kinds |= 1 << a->kind;
             EXPECT_EQ(kinds, (1 << Walker) | (1 << Bouncer) | (1 << Chaser) | (1 << Homer));
             EXPECT_EQ(g.heroHit, 0);
         }},
        // Knocked down by the walker in frame 150: the hero lies dizzy.
        {"round_dizzy_spell", 17, 300, StartGame,
         [](int frame) {
             if (frame < 150) YoungEnemies();
             if (frame == 150) {
                 Actor* walker = ListedActors().front();
                 walker->bornMs = 0;
                 g.heroX = walker->x;
                 g.heroY = walker->y;
             }
         },
         [] {
             EXPECT_EQ(g.heroHit, 2);
             EXPECT_EQ(g.lives, 3);
         }},
        // Ten fire bombs: the meter full, the multiplier 2, the power ball out and the fuse lit.
        {"round_side_panel", 17, 120, StartGame,
         [](int frame) {
             YoungEnemies();
             TakeFireBombs(frame, 10, 10);
             if (frame >= 20) {
                 g.heroX = 520.0f;
                 g.heroY = 32.0f;
             }
         },
         [] {
             EXPECT_EQ(g.bonusMeter, 10);
             EXPECT_EQ(g.scoreMultiplier, 2);
             EXPECT_EQ(g.score, 9 * 200 + 400);  // the ninth raises the multiplier after its points
             EXPECT_EQ(g.litBombId, 27);
             EXPECT_EQ(ListedActors().back()->kind, PowerBall);
         }},
        // The power ball caught in frame 100: frightened enemies with sparks, the hero tinted.
        {"round_power_period", 17, 130, [] { StartGame(); headless::SetRandomSeed(8); },
         [](int frame) {
             if (g.heroColour == 0) {
                 YoungEnemies();
                 for (Actor* a : ListedActors()) {
                     if (a->kind == Chaser) a->x = a->y = 64.0f;
                 }
             }
             TakeFireBombs(frame, 10, 10);
             if (frame >= 20 && frame < 100) {
                 g.heroX = 520.0f;
                 g.heroY = 32.0f;
             }
             if (frame >= 100 && g.heroColour == 0) {
                 for (Actor* a : ListedActors()) {
                     if (a->kind == PowerBall) g.heroX = a->x, g.heroY = a->y;
                 }
             }
         },
         [] {
             EXPECT_NE(g.heroColour, 0);
             EXPECT_EQ(g.frightenedHidden, 0);
             for (const Actor* a : ListedActors()) EXPECT_EQ(a->kind, Frightened);
         }},

        // All 24 bombs taken as fire bombs: after the second's pause the bonus screen, pulsing bright.
        {"bonus_screen", 17, 55, StartGame,
         [](int frame) {
             Harmless();
             TakeFireBombs(frame, 10, 24);
         },
         [] {
             EXPECT_TRUE(OnScreen(pic::kBonusScreenPicture));
             EXPECT_EQ(g.fireBombsCollected, 24);
             EXPECT_EQ(g.bonusAward, 50000);
             EXPECT_GT(CurrentBonusValues().bonusPulse, 150);
         }},

        {"name_entry", 17, 30, TypeAName, LoseWithTheBestScore,
         [] {
             EXPECT_TRUE(OnScreen(pic::kEntryHero));
             EXPECT_EQ(entryLineState.entryLine, "Ann");
             EXPECT_LT(entryLineState.cursorBlinkFrame, 20);
         }},
        // The same game named and entered in first place: the view waits at the top.
        {"score_view_top", 17, 35,
         [] {
             TypeAName();
             headless::ScriptKey(scan::Return, 29, 30);
         },
         LoseWithTheBestScore,
         [] {
             EXPECT_TRUE(OnScreen(pic::kScoreCanvas));
             EXPECT_EQ(CurrentScoreViewValues().viewState, 0);
             EXPECT_EQ(hs.hsNames[0], "Ann");
         }},
        // Opened from the menu at ten passes a second and left alone: part way down the table.
        {"score_view_scrolled", 100, 300,
         [] {
             SkipIntro();
             ReleaseIn(scan::Down, 4);
             ReleaseIn(scan::Return, 6);
         },
         {},
         [] {
             EXPECT_TRUE(OnScreen(pic::kScoreCanvas));
             EXPECT_EQ(CurrentScoreViewValues().viewState, 1);
             EXPECT_GT(CurrentScoreViewValues().tableScrollY, 500.0f);
         }},

        {"quads_and_fonts", 0, 1, {}, {}, {}, DrawQuadsAndFonts},
    };
    return moments;
}

// ---- Frames, hashes and pictures ----

std::uint64_t HashFrame(const Frame& frame) {
    std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a over the pixels' little-endian bytes
    for (std::uint16_t p : frame) {
        h = (h ^ (p & 0xFF)) * 0x100000001b3ull;
        h = (h ^ (p >> 8)) * 0x100000001b3ull;
    }
    return h;
}

std::string Hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

fs::path GoldensFile() { return fs::path(FUSELARK_SOURCE_DIR) / "tests" / "game" / "goldens.txt"; }
fs::path OutputDir() { return fs::path(FUSELARK_BUILD_DIR) / "goldens"; }

// name -> hash, from goldens.txt: one moment a line, "name hash"; '#' starts a comment line.
std::map<std::string, std::string> ReadGoldens() {
    std::map<std::string, std::string> goldens;
    std::ifstream in(GoldensFile());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, hash;
        if (fields >> name >> hash) goldens[name] = hash;
    }
    return goldens;
}

bool WriteRaw(const fs::path& path, const Frame& frame) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size() * 2));
    return static_cast<bool>(out);
}

bool ReadRaw(const fs::path& path, Frame& frame) {
    std::ifstream in(path, std::ios::binary);
    frame.assign(kWidth * kHeight, 0);
    in.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size() * 2));
    return in.gcount() == static_cast<std::streamsize>(frame.size() * 2);
}

bool WritePicture(const fs::path& path, const Frame& frame, int width = kWidth, int height = kHeight) {
    return plat::WritePngRgb565(path.string(), frame.data(), width, height);
}

// The frame a passing run drew, kept in the build folder under its hash, so that a later failure
// can show what was expected.
fs::path KeptFrame(const std::string& name, const std::string& hash) {
    return OutputDir() / "kept" / (name + "-" + hash + ".rgb565");
}

// The actual frame dimmed to grey, with every pixel that differs from the expected one in magenta.
Frame DifferencePicture(const Frame& actual, const Frame& expected, int& differing, int box[4]) {
    Frame diff(actual.size());
    differing = 0;
    box[0] = kWidth, box[1] = kHeight, box[2] = -1, box[3] = -1;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const std::uint16_t p = actual[static_cast<std::size_t>(i)];
        if (p != expected[static_cast<std::size_t>(i)]) {
            diff[static_cast<std::size_t>(i)] = 0xF81F;
            const int x = i % kWidth, y = i / kWidth;
            differing += 1;
            box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
        } else {
            const int grey = (((p >> 11) & 31) * 2 + ((p >> 5) & 63) + (p & 31) * 2) / 12;  // 0..15
            diff[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(grey << 11 | grey << 6 | grey);
        }
    }
    return diff;
}

// Writes what a reviewer needs to see a failure, and says where it is.
std::string ReportFailure(const std::string& label, const std::string& name, const Frame& actual,
                          const std::string& expectedHash) {
    const fs::path dir = OutputDir() / "failed";
    fs::create_directories(dir);
    std::ostringstream report;
    const fs::path actualPath = dir / (label + "-actual.png");
    WritePicture(actualPath, actual);
    report << "actual frame: " << actualPath.string() << "\n";
    Frame expected;
    if (!expectedHash.empty() && ReadRaw(KeptFrame(name, expectedHash), expected) &&
        Hex(HashFrame(expected)) == expectedHash) {
        const fs::path expectedPath = dir / (label + "-expected.png");
        const fs::path diffPath = dir / (label + "-difference.png");
        int differing = 0, box[4];
        WritePicture(expectedPath, expected);
        WritePicture(diffPath, DifferencePicture(actual, expected, differing, box));
        report << "expected frame: " << expectedPath.string() << "\n"
               << "difference (magenta): " << diffPath.string() << "\n"
               << differing << " pixels differ, within x " << box[0] << ".." << box[2] << ", y " << box[1] << ".."
               << box[3];
    } else {
        report << "no expected frame: goldens.txt keeps only its hash, and no passing run of this build kept it "
                  "(run the test once where it passes, or `./dev goldens` there, to keep it in "
               << (OutputDir() / "kept").string() << ")";
    }
    return report.str();
}

// ---- Playing a moment ----

Frame Play(const Moment& m) {
    headless::Reset();
    if (m.draw) {
        m.draw();
    } else {
        headless::SetMsPerFrame(m.msPerFrame);
        if (m.keys) m.keys();
        bool shown = false;
        headless::SetFrameHook([&m, &shown](int frame) {
            if (m.each) m.each(frame);
            if (frame == m.frame) {
                shown = true;
                if (m.shows) m.shows();
            }
        });
        headless::EndAfterFrame(m.frame);
        EXPECT_EQ(headless::RunProgram(ProgramStart), 0);
        EXPECT_TRUE(shown) << "the program ended in frame " << headless::FrameCount();
    }
    const std::uint16_t* last = headless::LastPresentedFrame();
    return Frame(last, last + kWidth * kHeight);
}

bool Writing() {
    const char* v = std::getenv("FUSELARK_WRITE_GOLDENS");
    return v != nullptr && std::string(v) == "1";
}

// What `./dev goldens` collects: each moment's hash, in the table's order.
std::map<std::string, std::string>& Written() {
    static std::map<std::string, std::string> written;
    return written;
}

class GoldenFrame : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override { folder_.Enter("golden_frames"); }
    void TearDown() override {
        plat::SetDrawPath(plat::DrawPath::Avx512);
        folder_.Leave();
    }

    // The goldens are the AVX-512 path's frames (or the fastest path the processor has); every other
    // path must draw the same.
    void Check(plat::DrawPath path) {
        const Moment& m = Moments()[GetParam()];
        const bool vectorPath = path == plat::DrawPath::Avx512;
        const char* suffix = path == plat::DrawPath::Avx512 ? "" : path == plat::DrawPath::Avx2 ? "-avx2" : "-scalar";
        plat::SetDrawPath(path);
        const Frame frame = Play(m);
        const std::string hash = Hex(HashFrame(frame));
        if (Writing()) {
            if (HasFailure()) return;  // a script that no longer shows its moment writes no golden
            if (vectorPath) {
                Written()[m.name] = hash;
                fs::create_directories(OutputDir() / "kept");
                WritePicture(OutputDir() / (std::string(m.name) + ".png"), frame);
                WriteRaw(KeptFrame(m.name, hash), frame);
            } else {
                EXPECT_EQ(hash, Written()[m.name]) << m.name << suffix << ": this path draws another frame";
            }
            return;
        }
        const auto goldens = ReadGoldens();
        const auto golden = goldens.find(m.name);
        const std::string expected = golden == goldens.end() ? "" : golden->second;
        const std::string label = std::string(m.name) + suffix;
        if (hash == expected) {
            for (const char* picture : {"-actual.png", "-expected.png", "-difference.png"})
                fs::remove(OutputDir() / "failed" / (label + picture));  // from a run before
            const fs::path kept = KeptFrame(m.name, hash);
            if (!fs::exists(kept)) {
                fs::create_directories(kept.parent_path());
                WriteRaw(kept, frame);
            }
            return;
        }
        ADD_FAILURE() << "moment " << label << ": frame " << hash
                      << ", golden " << (expected.empty() ? "missing" : expected) << "\n"
                      << ReportFailure(label, m.name, frame, expected);
    }

    TestFolder folder_;
};

TEST_P(GoldenFrame, MatchesItsGolden) { Check(plat::DrawPath::Avx512); }
TEST_P(GoldenFrame, MatchesItsGoldenOnTheAvx2Path) { Check(plat::DrawPath::Avx2); }
TEST_P(GoldenFrame, MatchesItsGoldenOnTheScalarPath) { Check(plat::DrawPath::Scalar); }

INSTANTIATE_TEST_SUITE_P(Moments, GoldenFrame, ::testing::Range<std::size_t>(0, Moments().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(Moments()[info.param].name);
                         });

// ---- `./dev goldens`: the table rewritten and a contact sheet of every moment ----

// Half-size frames, four to a row, each with its name below it; the names of changed moments in
// yellow.
void WriteContactSheet(const std::vector<std::string>& changed) {
    constexpr int kColumns = 4, kCellW = kWidth / 2, kCellH = kHeight / 2, kLabel = 22, kGap = 8;
    const std::vector<Moment>& moments = Moments();
    const int rows = static_cast<int>((moments.size() + kColumns - 1) / kColumns);
    const int sheetW = kColumns * (kCellW + kGap) + kGap, sheetH = rows * (kCellH + kLabel + kGap) + kGap;
    Frame sheet(static_cast<std::size_t>(sheetW) * sheetH, plat::Rgb565(40, 40, 48));
    headless::Reset();
    CreateNumberedFont(0, "Arial", 14, 0x100);
    for (std::size_t i = 0; i < moments.size(); ++i) {
        plat::Image picture;
        std::ifstream in(OutputDir() / (std::string(moments[i].name) + ".png"), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!plat::DecodePng(bytes.data(), bytes.size(), picture) || picture.width != kWidth) continue;
        const int left = kGap + static_cast<int>(i % kColumns) * (kCellW + kGap);
        const int top = kGap + static_cast<int>(i / kColumns) * (kCellH + kLabel + kGap);
        for (int y = 0; y < kCellH; ++y) {
            for (int x = 0; x < kCellW; ++x) {
                int r = 0, gr = 0, b = 0;
                for (int k = 0; k < 4; ++k) {
                    const std::uint16_t p = picture.pixels[static_cast<std::size_t>((2 * y + k / 2) * kWidth + 2 * x + k % 2)];
                    r += p >> 11, gr += (p >> 5) & 63, b += p & 31;
                }
                sheet[static_cast<std::size_t>((top + y) * sheetW + left + x)] =
                    static_cast<std::uint16_t>((r / 4) << 11 | (gr / 4) << 5 | (b / 4));
            }
        }
        const bool isChanged = std::find(changed.begin(), changed.end(), moments[i].name) != changed.end();
        const std::uint16_t ink = isChanged ? plat::Rgb565(255, 230, 40) : plat::Rgb565(255, 255, 255);
        const std::string label = std::string(moments[i].name) + (isChanged ? "  (changed)" : "");
        if (const plat::TextMask* text = plat::RenderText(GetFontHandle(0), label)) {
            for (int y = 0; y < text->height && top + kCellH + 3 + y < sheetH; ++y) {
                for (int x = 0; x < text->width && x < kCellW; ++x) {
                    if (text->coverage[static_cast<std::size_t>(y * text->width + x)] >= 128)
                        sheet[static_cast<std::size_t>((top + kCellH + 3 + y) * sheetW + left + x)] = ink;
                }
            }
        }
    }
    WritePicture(OutputDir() / "contact-sheet.png", sheet, sheetW, sheetH);
}

class GoldensWriter : public ::testing::Environment {
public:
    void TearDown() override {
        if (!Writing()) return;
        if (Written().size() != Moments().size() || ::testing::UnitTest::GetInstance()->failed_test_count() > 0) {
            std::fprintf(stderr, "goldens.txt left alone: %zu of %zu moments drawn, and a test failed\n",
                         Written().size(), Moments().size());
            return;
        }
        const auto before = ReadGoldens();
        std::vector<std::string> changed;
        std::ofstream out(GoldensFile());
        out << "# The golden frames: a moment of tests/game/golden_frames_test.cpp and the hash of its frame.\n"
               "# Rewritten by `./dev goldens`; a change here is a commit of its own that says why.\n";
        for (const Moment& m : Moments()) {
            out << m.name << ' ' << Written()[m.name] << '\n';
            const auto old = before.find(m.name);
            if (old == before.end() || old->second != Written()[m.name]) changed.push_back(m.name);
        }
        WriteContactSheet(changed);
        std::printf("goldens.txt rewritten; frames and contact sheet in %s\n", OutputDir().string().c_str());
        std::printf("moments changed: %zu\n", changed.size());
        for (const std::string& name : changed) std::printf("  %s\n", name.c_str());
    }
};
const auto* const kWriter = ::testing::AddGlobalTestEnvironment(new GoldensWriter);

// ---- A frame of the quad renderer and the fonts, outside the game ----

// Texture n, w x h, with texel (x, y) = f(x, y).
void Texture(int n, int w, int h, std::uint16_t (*f)(int x, int y)) {
    plat::Sprite& s = plat::MakeSprite(n, w, h, 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) s.pixels[static_cast<std::size_t>(y * w + x)] = f(x, y);
    }
    CreateQuadFromSprite(n, n);
}

void Label(int font, int x, int y, const std::string& text) {
    SelectDrawingFont(GetFontHandle(font));
    MoveTextCursor(x, y);
    DrawTextAtCursor(text);
}

// Every blend pair over a colour ramp, turns, point and linear sampling magnified and shrunk, and
// the game's three fonts with the Western European letters.
void DrawQuadsAndFonts() {
    CreateNumberedFont(0, "Arial", 12, 0x100);
    CreateNumberedFont(1, "Arial", 16, 0x100);
    CreateNumberedFont(2, "Arial", 32, 0x100);
    std::uint16_t* screen = plat::BackBuffer();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool bar = ((x / 16) % 4) == 0;
            screen[y * kWidth + x] =
                bar ? plat::Rgb565(128, 128, 128) : plat::Rgb565(x * 255 / kWidth, 60 + y / 5, 255 - x * 255 / kWidth);
        }
    }
    Texture(24, 64, 64, [](int x, int y) {  // a radial glow on black
        const double dx = x - 31.5, dy = y - 31.5, r = std::sqrt(dx * dx + dy * dy) / 32;
        const int v = r >= 1 ? 0 : static_cast<int>(255 * (1 - r) * (1 - r));
        return plat::Rgb565(v, v * 3 / 4, v / 3);
    });
    Texture(30, 16, 16, [](int x, int y) {  // a framed chequer
        if (x == 0 || y == 0 || x == 15 || y == 15) return plat::Rgb565(255, 255, 255);
        return ((x / 4 + y / 4) & 1) ? plat::Rgb565(220, 40, 40) : plat::Rgb565(40, 60, 220);
    });
    plat::MakeSprite(31, 48, 48, 4);  // a letter drawn on a picture
    BeginDrawingOn(GetSpriteDrawTarget(31));
    FillBoxWithColour(0, 0, 48, 48, PackRgb(250, 210, 60));
    SetDrawingColour(20, 20, 120);
    SetDrawingFlags(1);
    Label(2, 12, 1, "F");
    EndDrawing();
    CreateQuadFromSprite(31, 31);

    const int pairs[6][2] = {{5, 6}, {5, 7}, {8, 3}, {3, 9}, {7, 8}, {9, 5}};
    BeginQuadScene();
    SetQuadFiltering(1);
    for (int i = 0; i < 6; ++i) {
        SetQuadBlendFactors(pairs[i][0], pairs[i][1]);
        ResizeQuad(24, 100, 100);
        DrawQuad(24, 20 + i * 130, 30, 200);
        ResizeQuad(30, 60, 60);
        RotateQuad(30, 20, 0);
        DrawQuad(30, 40 + i * 130, 140, 128);
    }
    SetQuadBlendFactors(5, 6);
    for (int i = 0; i < 6; ++i) {
        ResizeQuad(31, 64, 64);
        RotateQuad(31, i * 30.0f, 0);
        DrawQuad(31, 30 + i * 100, 240, 255);
    }
    for (int filtering : {0, 1}) {
        SetQuadFiltering(filtering);
        ResizeQuad(30, 120, 120);
        RotateQuad(30, 10, 0);
        DrawQuad(30, 20 + 140 * filtering, 350, 255);
        ResizeQuad(30, 10, 10);
        DrawQuad(30, 300 + 20 * filtering, 400, 255);
    }
    EndQuadScene();

    BeginDrawingOn(GetScreenDrawTarget());
    SetDrawingFlags(1);
    SetDrawingColour(255, 255, 255);
    const char* names[6] = {"5,6 standard", "5,7 add", "8,3 multiply", "3,9 squares", "7,8", "9,5"};
    for (int i = 0; i < 6; ++i) Label(0, 20 + i * 130, 10, names[i]);
    Label(0, 20, 332, "point, magnified");
    Label(0, 160, 332, "linear, magnified");
    Label(0, 290, 420, "shrunk");
    SetTextBackgroundColour(0, 0, 0);
    SetDrawingColour(255, 220, 220);
    Label(0, 420, 350, "Arial bold 12: Gr\xF6\xDF" "e \xC4pfel \xDC" "ber \xD6l \xE4\xF6\xFC");
    SetDrawingColour(255, 200, 70);
    Label(1, 420, 375, "Arial bold 16: 12345 \xC4\xD6\xDC\xDF");
    SetDrawingFlags(0);
    SetDrawingColour(244, 10, 1);
    Label(2, 420, 405, " x12 ");
    SetDrawingColour(10, 250, 1);
    Label(2, 420, 455, " Start ! ");
    EndDrawing();
    BeginDrawingOn(GetScreenDrawTarget());  // the default font
    SetDrawingColour(225, 225, 255);
    MoveTextCursor(420, 520);
    DrawTextAtCursor("FPS> 60 (default font)");
    EndDrawing();
    PresentFrame();
}

}  // namespace
