// "hscr.dat": the record layout and its check value, the round trip with the spare slot, damaged
// files, and a save that must put the new table where the old one was and as it was, or leave the old
// file alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "internal.h"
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
void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}
std::string Le(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>(v >> 24)};
}
std::string Record(const std::string& name, int score, int round, std::uint32_t check) {
    return name + "\r\n" + Le(static_cast<std::uint32_t>(score)) + Le(static_cast<std::uint32_t>(round)) + Le(check);
}
std::string GoodRecord(const std::string& name, int score, int round) {
    return Record(name, score, round, ScoreRecordCheck(name, score, round));
}
// Loads a score file of these bytes.
void Load(const std::string& bytes) {
    WriteAll("hscr.dat", bytes);
    LoadHighScores();
}
// The names in a folder, links and folders included.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}
ino_t Inode(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}
mode_t Mode(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Stand-ins for permissions that root would pass through. A folder that may not be written: no new
// file can be made in it, with a name or without.
int ReadOnlyFolder(const std::string& path, int flags) {
    return ((flags & O_CREAT) != 0 && !fs::exists(path)) || (flags & O_TMPFILE) == O_TMPFILE ? EACCES : 0;
}
// A file system without unnamed files (O_TMPFILE).
int NoUnnamedFiles(const std::string&, int flags) { return (flags & O_TMPFILE) == O_TMPFILE ? EOPNOTSUPP : 0; }
// A "hscr.dat" that may only be read.
int ReadOnlyScoreFile(const std::string& path, int flags) {
    return path == kScoreFileName && (flags & O_ACCMODE) != O_RDONLY ? EACCES : 0;
}

class ScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        ResetScoresState();
        folder_.Enter("scores");
    }
    void TearDown() override {
        plat::SetFileOpenRefusal(nullptr);
        plat::SetFileLinkRefusal(nullptr);
        folder_.Leave();
    }
    // A table that differs from an empty one in its first and last slots.
    static void MakeTable(const char* name) {
        ResetHighScores();
        InsertHighScore(99999, name, 3);
        hs.hsNames[101] = "spare";
    }
    TestFolder folder_;
};

TEST_F(ScoreFileTest, ARecordIsTheNameLineScoreRoundAndTheirByteSum) {
    EXPECT_EQ(ScoreRecordCheck("abc", 1000, 2), 1296u);
    hs.hsNames[0] = "abc";
    hs.hsScores[0] = 1000;
    hs.hsRounds[0] = 2;
    hs.hsNames[1] = "\xE4\xDF";  // bytes above 127 count unsigned
    hs.hsScores[1] = -1;
    hs.hsRounds[1] = 6;
    SaveHighScores();
    const std::string file = ReadAll("hscr.dat");
    const std::string first("\x61\x62\x63\x0D\x0A\xE8\x03\x00\x00\x02\x00\x00\x00\x10\x05\x00\x00", 17);
    EXPECT_EQ(file.substr(0, 17), first);
    EXPECT_EQ(file.substr(17, 16), Record("\xE4\xDF", -1, 6, 0xE4u + 0xDFu - 1u + 6u));
    // 100 empty records after them: CR LF and three zero values, the spare slot last.
    EXPECT_EQ(file.size(), 17u + 16u + 100u * 14u);
    EXPECT_EQ(file.substr(file.size() - 14), Record("", 0, 0, 0));
    EXPECT_EQ(Names("."), std::set<std::string>{"hscr.dat"});
}

TEST_F(ScoreFileTest, ATableWrittenLoadsBackTheSameWithTheSpareSlotAndAWrappedCheck) {
    ResetHighScores();
    InsertHighScore(2147483600, "zzzzzzzzzzzzzzzzzzzz", 6);  // the sum passes 2^31 - 1
    hs.hsNames[101] = "spare";
    hs.hsScores[101] = 42;
    hs.hsRounds[101] = -3;
    const HighScoreTable saved = hs;
    SaveHighScores();
    hs = HighScoreTable{};
    LoadHighScores();
    for (int i = 0; i < kHighScoreSlots; ++i) {
        EXPECT_EQ(hs.hsNames[i], saved.hsNames[i]) << i;
        EXPECT_EQ(hs.hsScores[i], saved.hsScores[i]) << i;
        EXPECT_EQ(hs.hsRounds[i], saved.hsRounds[i]) << i;
    }
    EXPECT_EQ(ReadAll("hscr.dat"), ScoreFileBytes(saved));
}

TEST_F(ScoreFileTest, ARecordWithAWrongCheckBecomesTheMarkerInItsSlot) {
    // Anna's score raised by hand, the check left as it was.
    Load(GoodRecord("Bo", 1000, 2) + Record("Anna", 5000, 3, ScoreRecordCheck("Anna", 900, 3)) + GoodRecord("Cy", 800, 1));
    EXPECT_EQ(hs.hsNames[0], "Bo");
    EXPECT_EQ(hs.hsNames[1], kCheaterName);
    EXPECT_EQ(hs.hsScores[1], 0);
    EXPECT_EQ(hs.hsRounds[1], 0);
    EXPECT_EQ(hs.hsNames[2], "Cy");
    EXPECT_EQ(hs.hsScores[2], 800);
    // The next save repairs the file: the marker is written with a matching check.
    SaveHighScores();
    hs = HighScoreTable{};
    LoadHighScores();
    EXPECT_EQ(hs.hsNames[1], kCheaterName);
    EXPECT_EQ(ReadAll("hscr.dat").substr(16, 36), GoodRecord(kCheaterName, 0, 0));
}

TEST_F(ScoreFileTest, ShortAndOddFilesReadByTheLineAndValueRules) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string name0;
        int score0, round0;
    };
    const std::string ok = GoodRecord("ab", 5, 1);
    const Case cases[] = {
        {"empty", "", "", 0, 0},
        {"only a name", "abc", kCheaterName, 0, 0},  // the name's sum against a check of 0
        // A value cut short keeps the bytes it has in its low-order bytes.
        {"cut in the check", std::string("\r\n\x07\0\0\0\0\0\0\0\x07", 11), "", 7, 0},
        {"cut in the score", std::string("\r\n\x07\x01", 4), kCheaterName, 0, 0},  // score 263 against check 0
        {"line ended by LF", "ab\n" + ok.substr(4), "ab", 5, 1},
        {"line ended by CR alone", "ab\r" + ok.substr(4), "ab", 5, 1},
        {"line ended by NUL", std::string("ab\0", 3) + ok.substr(4), "ab", 5, 1},
        {"CR CR LF leaves the LF", "ab\r\r\n" + ok.substr(4), kCheaterName, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hs = HighScoreTable{};
        hs.hsNames[101] = "old";
        Load(c.bytes);
        EXPECT_EQ(hs.hsNames[0], c.name0);
        EXPECT_EQ(hs.hsScores[0], c.score0);
        EXPECT_EQ(hs.hsRounds[0], c.round0);
        EXPECT_EQ(hs.hsNames[101], "");  // every slot is read, past the end as empty records
    }
}

TEST_F(ScoreFileTest, AnOverlongNameLineIsPassedOverAndTheRecordsBehindItLoad) {
    std::string rest;
    for (int i = 1; i < kHighScoreSlots; ++i) rest += GoodRecord("n" + std::to_string(i), 1000 - i, i % 7);
    for (const std::size_t length : {std::size_t{255}, std::size_t{256}, std::size_t{3} << 20}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'x');
        Load(GoodRecord(name, 1, 1) + rest);
        EXPECT_EQ(hs.hsNames[0], length <= 255 ? name : std::string(kCheaterName));
        for (int i = 1; i < kHighScoreSlots; ++i) {
            EXPECT_EQ(hs.hsNames[i], "n" + std::to_string(i)) << i;
            EXPECT_EQ(hs.hsScores[i], 1000 - i) << i;
        }
    }
}

TEST_F(ScoreFileTest, WhatIsNotAPlainFileIsNeitherLoadedNorReplaced) {
    struct Case {
        const char* name;
        void (*make)();
    };
    const Case cases[] = {
        {"a folder", [] { fs::create_directory("hscr.dat"); }},
        {"a FIFO", [] { ASSERT_EQ(::mkfifo("hscr.dat", 0644), 0); }},
        {"a link to a folder", [] { fs::create_directory("d"); fs::create_symlink("d", "hscr.dat"); }},
        {"a link to a FIFO", [] { ASSERT_EQ(::mkfifo("f", 0644), 0); fs::create_symlink("f", "hscr.dat"); }},
        {"a loop of links", [] { fs::create_symlink("b", "hscr.dat"); fs::create_symlink("hscr.dat", "b"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        c.make();
        const std::set<std::string> before = Names(".");
        hs = HighScoreTable{};
        hs.hsNames[3] = "start";
        LoadHighScores();
        EXPECT_EQ(hs.hsNames[3], "start");
        SaveHighScores();
        EXPECT_EQ(Names("."), before);
        std::error_code error;
        EXPECT_FALSE(fs::is_regular_file("hscr.dat", error));
    }
}

TEST_F(ScoreFileTest, ASaveThroughALinkReplacesTheFileItLeadsToAndTheLinkStays) {
    struct Case {
        const char* name;
        void (*make)();
        const char* file;  // where the table ends up
    };
    const Case cases[] = {
        {"a link into another folder", [] { fs::create_directory("d"); WriteAll("d/s.dat", "old"); fs::create_symlink("d/s.dat", "hscr.dat"); },
         "d/s.dat"},
        {"a chain of links, the second absolute", [] {
             fs::create_directory("d");
             WriteAll("d/s.dat", "old");
             fs::create_symlink(fs::absolute("d/s.dat"), "d/link");
             fs::create_symlink("d/link", "hscr.dat");
         },
         "d/s.dat"},
        {"a link to a file not made yet", [] { fs::create_directory("d"); fs::create_symlink("d/s.dat", "hscr.dat"); }, "d/s.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        c.make();
        const std::set<std::string> here = Names("."), there = Names("d");
        const ino_t old = Inode(c.file);
        MakeTable("Linked");
        const HighScoreTable saved = hs;
        SaveHighScores();
        EXPECT_TRUE(fs::is_symlink("hscr.dat"));
        EXPECT_EQ(ReadAll(c.file), ScoreFileBytes(saved));
        EXPECT_NE(Inode(c.file), old);  // replaced, not written in place
        EXPECT_EQ(Names("."), here);
        std::set<std::string> made = there;
        made.insert("s.dat");
        EXPECT_EQ(Names("d"), made);
        hs = HighScoreTable{};
        LoadHighScores();
        EXPECT_EQ(hs.hsNames[0], "Linked");
    }
}

TEST_F(ScoreFileTest, TheNewFileKeepsTheOldFilesMode) {
    for (const mode_t mode : {0600, 0640, 0604, 0664}) {
        SCOPED_TRACE(mode);
        WriteAll("hscr.dat", "old");
        ASSERT_EQ(::chmod("hscr.dat", mode), 0);
        const ino_t old = Inode("hscr.dat");
        MakeTable("Mode");
        SaveHighScores();
        EXPECT_NE(Inode("hscr.dat"), old);  // replaced, not written in place
        EXPECT_EQ(Mode("hscr.dat"), mode);
        EXPECT_EQ(ReadAll("hscr.dat"), ScoreFileBytes(hs));
    }
    // A first file takes the mode any new file gets.
    fs::remove("hscr.dat");
    const mode_t mask = ::umask(027);
    SaveHighScores();
    ::umask(mask);
    EXPECT_EQ(Mode("hscr.dat"), 0640u);
}

TEST_F(ScoreFileTest, TheNewFileKeepsTheOldFilesOwner) {
    // However the new file comes about: made without a name, named from the start where a file
    // system has no unnamed files, or copied where an unnamed file cannot be given a name.
    struct Case {
        const char* name;
        plat::FileOpenRefusal open;
        plat::FileLinkRefusal link;
    };
    const Case cases[] = {
        {"made without a name", nullptr, nullptr},
        {"named from the start", NoUnnamedFiles, nullptr},
        {"copied", nullptr, [](const std::string&) { return EPERM; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::SetFileOpenRefusal(c.open);
        plat::SetFileLinkRefusal(c.link);
        WriteAll("hscr.dat", "old");
        if (::chown("hscr.dat", 4242, 4343) != 0) GTEST_SKIP() << "only root can give a file to another user";
        ASSERT_EQ(::chmod("hscr.dat", 0640), 0);
        const ino_t old = Inode("hscr.dat");
        MakeTable(c.name);
        SaveHighScores();
        struct stat st {};
        ASSERT_EQ(::stat("hscr.dat", &st), 0);
        EXPECT_NE(st.st_ino, old);
        EXPECT_EQ(st.st_uid, 4242u);
        EXPECT_EQ(st.st_gid, 4343u);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(ReadAll("hscr.dat"), ScoreFileBytes(hs));
        EXPECT_EQ(Names("."), std::set<std::string>{"hscr.dat"});
    }
}

TEST_F(ScoreFileTest, InAFolderThatMayNotBeWrittenTheFileIsWrittenInPlace) {
    WriteAll("hscr.dat", "old");
    const ino_t old = Inode("hscr.dat");
    plat::SetFileOpenRefusal(ReadOnlyFolder);
    MakeTable("InPlace");
    SaveHighScores();
    EXPECT_EQ(Inode("hscr.dat"), old);
    EXPECT_EQ(ReadAll("hscr.dat"), ScoreFileBytes(hs));
    EXPECT_EQ(Names("."), std::set<std::string>{"hscr.dat"});

    // Without a file to write over, nothing can be saved there.
    fs::remove("hscr.dat");
    SaveHighScores();
    EXPECT_TRUE(Names(".").empty());
}

TEST_F(ScoreFileTest, AFileThatMayNotBeWrittenIsLeftAlone) {
    ResetHighScores();
    SaveHighScores();
    const std::string good = ReadAll("hscr.dat");
    const ino_t old = Inode("hscr.dat");
    plat::SetFileOpenRefusal(ReadOnlyScoreFile);
    InsertHighScore(99999, "New", 2);
    SaveHighScores();
    EXPECT_EQ(ReadAll("hscr.dat"), good);
    EXPECT_EQ(Inode("hscr.dat"), old);
    EXPECT_EQ(Names("."), std::set<std::string>{"hscr.dat"});
}

TEST_F(ScoreFileTest, AFailedSaveLeavesTheOldFileWhole) {
    ResetHighScores();
    SaveHighScores();
    const std::string good = ReadAll("hscr.dat");
    InsertHighScore(99999, "New", 2);

    // A disk that takes only the first 100 bytes of the new file.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small {100, limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    SaveHighScores();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    EXPECT_EQ(ReadAll("hscr.dat"), good);
    EXPECT_EQ(Names("."), std::set<std::string>{"hscr.dat"});

    SaveHighScores();
    hs = HighScoreTable{};
    LoadHighScores();
    EXPECT_EQ(hs.hsNames[0], "New");
}

}  // namespace
