// A game killed while it saves the high scores: a child process saves two tables in turn, over and
// over, and is killed with SIGKILL at a random moment. Each time "hscr.dat" must hold one of the two
// tables whole. Beside it a kill may leave at most the new table, whole, caught in the moment between
// being named and taking the old one's place; the next save removes it, so nothing piles up.
//
// FUSELARK_SAVE_KILLS sets the number of kills (a few hundred by default); the figures are printed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "test_folder.h"
#include "platform/headless.h"
#include "scores/score_file.h"
#include "scores/scores.h"
#include "scores/table.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two tables that differ in every record and in length, so that any mix of the two is told apart.
HighScoreTable Table(const std::string& stem, int scoreBase) {
    HighScoreTable table;
    for (int i = 0; i < kHighScoreSlots; ++i) {
        table.hsNames[i] = stem + std::to_string(i);
        table.hsScores[i] = scoreBase - i;
        table.hsRounds[i] = i % 7;
    }
    return table;
}

// What the saving child tells the parent, in memory both see.
struct Progress {
    std::atomic<int> started{0};
    std::atomic<int> inSave{0};
    std::atomic<long> saves{0};
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<long>::is_always_lock_free);

class SaveKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        ResetScoresState();
        folder_.Enter("scores");
        void* shared = ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(shared, MAP_FAILED);
        progress_ = new (shared) Progress;
    }
    void TearDown() override {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        if (progress_) ::munmap(progress_, sizeof(Progress));
        folder_.Leave();
    }
    // Starts a child that saves a and b in turn until it is killed.
    void StartSaving(const HighScoreTable& a, const HighScoreTable& b) {
        progress_->started = 0;
        progress_->inSave = 0;
        child_ = ::fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            progress_->started = 1;
            for (long i = 0;; ++i) {
                hs = i % 2 == 0 ? b : a;
                progress_->inSave = 1;
                SaveHighScores();
                progress_->inSave = 0;
                ++progress_->saves;
            }
        }
    }
    // Kills the child; true when it died of that kill.
    bool Kill() {
        ::kill(child_, SIGKILL);
        int status = 0;
        const pid_t done = ::waitpid(child_, &status, 0);
        child_ = 0;
        return done > 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    TestFolder folder_;
    Progress* progress_ = nullptr;
    pid_t child_ = 0;
};

TEST_F(SaveKillTest, AKilledSaveLeavesOneWholeTableAndNothingBesideIt) {
    const char* countText = std::getenv("FUSELARK_SAVE_KILLS");
    const int kills = countText ? std::atoi(countText) : 300;
    const HighScoreTable a = Table("Alpha", 90000), b = Table("Bo", 70000);
    const std::string aBytes = ScoreFileBytes(a), bBytes = ScoreFileBytes(b);
    ASSERT_NE(aBytes.size(), bBytes.size());

    // The kills land at random moments over about two saves: how long one takes here is measured.
    constexpr int kTimedSaves = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTimedSaves; ++i) {
        hs = i % 2 == 0 ? b : a;
        SaveHighScores();
    }
    const auto saveTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / kTimedSaves;
    ASSERT_EQ(ReadAll("hscr.dat"), aBytes);
    std::mt19937 random(12345);
    std::uniform_int_distribution<long> delay(0, 2 * saveTime.count() + 50);

    int inSave = 0, torn = 0, leftBehind = 0, namedWhole = 0, otherDeaths = 0, piledUp = 0;
    std::set<std::string> seen;  // names beside the score file after the kill before
    for (int kill = 0; kill < kills; ++kill) {
        StartSaving(a, b);
        for (auto wait = std::chrono::steady_clock::now(); progress_->started == 0;) {
            ASSERT_LT(std::chrono::steady_clock::now() - wait, std::chrono::seconds(10));
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        if (!Kill()) ++otherDeaths;
        inSave += progress_->inSave.load();

        const std::string bytes = ReadAll("hscr.dat");
        if (bytes != aBytes && bytes != bBytes) ++torn;
        std::set<std::string> beside;
        for (const auto& entry : fs::directory_iterator(".")) {
            const std::string name = entry.path().filename().string();
            if (name == "hscr.dat") continue;
            beside.insert(name);
            if (seen.count(name) != 0) continue;
            ++leftBehind;
            // A table the kill caught once it was named and whole, before it was put in place.
            const std::string left = ReadAll(name);
            if (name.rfind("hscr.dat.new-", 0) == 0 && (left == aBytes || left == bBytes)) ++namedWhole;
        }
        // Nothing piles up: a file left by one kill is gone once the next save has started.
        if (beside.size() > 1) ++piledUp;
        seen = beside;
    }
    std::cout << "kills " << kills << ", in a save " << inSave << ", other deaths " << otherDeaths
              << ", torn files " << torn << ", files left beside " << leftBehind << " (named and whole "
              << namedWhole << "), kills after which more than one stood beside " << piledUp
              << ", beside at the end " << seen.size() << ", saves " << progress_->saves.load() << ", one save "
              << saveTime.count() << " us\n";
    EXPECT_EQ(otherDeaths, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(piledUp, 0);
    // The only file a kill may leave is a whole table caught between being named and taking the old
    // file's place, and the next save removes it.
    EXPECT_EQ(leftBehind, namedWhole);
    SaveHighScores();
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"hscr.dat"});
    hs = HighScoreTable{};
    LoadHighScores();
    EXPECT_EQ(ScoreFileBytes(hs), ReadAll("hscr.dat"));
}

}  // namespace
