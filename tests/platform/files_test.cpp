// Numbered files: the current file, lines, 32-bit values, bytes and the end-of-file rules.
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
#include <vector>

#include "internal.h"
#include "platform/files.h"
#include "platform/headless.h"

namespace {

// Stand-ins for what some systems lack: unnamed files (O_TMPFILE), /proc, and the permission to
// link a file straight from its descriptor (AT_EMPTY_PATH).
int NoUnnamedFiles(const std::string&, int flags) { return (flags & O_TMPFILE) == O_TMPFILE ? EOPNOTSUPP : 0; }
// Lets through only a link whose source path is empty, which the case names below call linking
// from the descriptor; a non-empty source path is refused with ENOENT, as if it were missing.
int NoProc(const std::string& from) { return from.empty() ? 0 : ENOENT; }
// Refuses both ways of linking: an empty source path gets EPERM and any other path gets ENOENT, so
// the unnamed file can be given a name only by copying it.
int NoLinks(const std::string& from) { return from.empty() ? EPERM : ENOENT; }

// The file mode creation mask, for as long as it lives.
class Umask {
public:
    // umask returns the mask it replaces, so the old mask is kept here and put back when the
    // object is destroyed.
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }

private:
    mode_t old_;
};

// Each test starts from a reset headless state and an empty directory; TearDown clears both
// refusal hooks before anything else, so a hook that one test installs can never reach the next
// test.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        // The process id in the directory name keeps test processes that run at the same time from
        // sharing one directory.
        dir = std::filesystem::temp_directory_path() / ("files_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        plat::SetFileOpenRefusal(nullptr);
        plat::SetFileLinkRefusal(nullptr);
        headless::Reset();
        std::filesystem::remove_all(dir);
    }
    std::string Path(const char* name) const { return (dir / name).string(); }
    void WriteRaw(const char* name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    // Lists every entry in the test directory, so a test can show that no temporary file was left
    // beside the target.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
        return names;
    }
    std::string ReadRaw(const char* name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    ino_t Inode(const char* name) const {
        struct stat st {};
        // Gives 0 when stat fails, so a missing file reads as inode 0.
        return ::stat(Path(name).c_str(), &st) == 0 ? st.st_ino : 0;
    }
    mode_t Mode(const char* name) const {
        struct stat st {};
        // Masking with 07777 drops the file type bits and keeps the permission, setuid, setgid and
        // sticky bits, so the result compares directly with a value such as 0604.
        return ::stat(Path(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    std::filesystem::path dir;
};

TEST_F(FilesTest, QueryPathSize) {
    WriteRaw("five", "12345");
    EXPECT_EQ(QueryPathSize(Path("five")), 5);
    // -1 stands for a missing path; -2, in the next two checks, for a directory, the root
    // included.
    EXPECT_EQ(QueryPathSize(Path("missing")), -1);
    EXPECT_EQ(QueryPathSize(dir.string()), -2);
    EXPECT_EQ(QueryPathSize("/"), -2);
}

TEST_F(FilesTest, WritesLinesAndLongs) {
    ASSERT_EQ(CreateNumberedFile(1, Path("out")), 1);
    WriteFileLine("abc");
    WriteFileLong(0x01020304);
    WriteFileLong(-2);
    WriteFileLine("");
    // 15 bytes: "abc" plus CR LF (5), two 4-byte values (8) and an empty line that is only CR LF
    // (2); -2 is written as FE FF FF FF, the low byte first.
    EXPECT_EQ(GetCurrentFileSize(), 15);
    CloseNumberedFile(1);
    EXPECT_EQ(ReadRaw("out"), std::string("abc\r\n\x04\x03\x02\x01\xFE\xFF\xFF\xFF\r\n", 15));
    // Once the file is closed there is no current file, and the size reads -1.
    EXPECT_EQ(GetCurrentFileSize(), -1);

    ASSERT_EQ(CreateNumberedFile(1, Path("out")), 1);  // an existing file is emptied
    EXPECT_EQ(GetCurrentFileSize(), 0);
    CloseNumberedFile(1);
}

TEST_F(FilesTest, LineEndingsAndTheEnd) {
    // The array holds a NUL inside it, and sizeof minus one drops only the trailing terminator; CR
    // LF, LF alone, CR alone and NUL each end a line, the final line has no ending, and reads past
    // the end give empty strings.
    static const char kLines[] = "one\r\ntwo\nthree\rfour\0five\r\n\r\nlast";
    WriteRaw("lines", std::string(kLines, sizeof kLines - 1));
    ASSERT_EQ(OpenFileReadWrite(2, Path("lines")), 1);
    for (const char* want : {"one", "two", "three", "four", "five", "", "last", "", ""}) {
        EXPECT_EQ(ReadFileLine(), want);
    }
    CloseNumberedFile(2);
}

TEST_F(FilesTest, ALineKeepsOnlyWhatIsAskedAndIsPassedOverToItsEnd) {
    WriteRaw("lines", std::string(5000, 'x') + "\r\nabc\rdef\n" + std::string(3, 'y'));
    ASSERT_EQ(OpenFileReadWrite(2, Path("lines")), 1);
    // Keeps the first 4 of the 5000 x's and passes over the rest of that line up to its CR LF, so
    // the next read starts at "abc".
    EXPECT_EQ(ReadFileLine(4), "xxxx");
    EXPECT_EQ(ReadFileLine(3), "abc");  // just long enough
    // A limit of 0 still passes over the whole line "def" up to its LF.
    EXPECT_EQ(ReadFileLine(0), "");
    EXPECT_EQ(ReadFileLine(9), "yyy");
    EXPECT_EQ(ReadFileLine(9), "");
    CloseNumberedFile(2);
}

TEST_F(FilesTest, LongsAndBytesGiveZeroAtTheEnd) {
    WriteRaw("data", std::string("\x10\x00\x00\x80\xFF\x7F", 6));
    ASSERT_EQ(OpenFileReadWrite(3, Path("data")), 1);
    // The bytes 10 00 00 80 are read low-order first as 0x80000010, which comes out negative as an
    // int.
    EXPECT_EQ(ReadFileLong(), static_cast<int>(0x80000010u));
    // Bytes come back signed: FF reads as -1 and 7F as 127; at the end a byte reads as 0, as do a
    // long and a line.
    EXPECT_EQ(ReadFileByte(), -1);
    EXPECT_EQ(ReadFileByte(), 127);
    EXPECT_EQ(ReadFileByte(), 0);
    EXPECT_EQ(ReadFileLong(), 0);
    EXPECT_EQ(ReadFileLine(), "");
    CloseNumberedFile(3);
}

TEST_F(FilesTest, ALongCutShortByTheEndKeepsItsBytesLowOrder) {
    const struct {
        std::string tail;
        int value;
    } cases[] = {
        {std::string("\xFE", 1), 0xFE},
        {std::string("\x01\x02", 2), 0x0201},
        {std::string("\x01\x02\x83", 3), 0x830201},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail.size());
        WriteRaw("data", "abcd" + c.tail);
        ASSERT_EQ(OpenFileReadWrite(3, Path("data")), 1);
        EXPECT_EQ(ReadFileLong(), 0x64636261);
        // A tail of 1 to 3 bytes still fills the low-order end of the value and leaves the missing
        // high bytes zero: 01 02 83 reads as 0x830201.
        EXPECT_EQ(ReadFileLong(), c.value);
        EXPECT_EQ(ReadFileLong(), 0);
        CloseNumberedFile(3);
    }
}

TEST_F(FilesTest, OpenCreatesAMissingFileAndTheCurrentFileSwitches) {
    ASSERT_EQ(OpenFileReadWrite(4, Path("new")), 1);
    EXPECT_EQ(GetCurrentFileSize(), 0);
    EXPECT_TRUE(std::filesystem::exists(Path("new")));
    WriteFileLong(7);

    WriteRaw("other", "x\n");
    // Opening file 5 makes it the current file; closing it leaves no current file even though file
    // 4 is still open, so the size reads -1, the read gives 0 and the line written is dropped, and
    // "new" keeps only the 7.
    ASSERT_EQ(OpenFileReadWrite(5, Path("other")), 1);  // now current
    EXPECT_EQ(ReadFileLine(), "x");
    CloseNumberedFile(5);
    // The other file is still open but no longer current.
    EXPECT_EQ(GetCurrentFileSize(), -1);
    EXPECT_EQ(ReadFileLong(), 0);
    WriteFileLine("ignored");
    CloseNumberedFile(4);
    EXPECT_EQ(ReadRaw("new"), std::string("\x07\0\0\0", 4));

    // Each failed open or create below returns 0: a missing parent directory, a directory, and a
    // FIFO.
    EXPECT_EQ(CreateNumberedFile(6, Path("no/such/dir")), 0);
    EXPECT_EQ(OpenFileReadWrite(6, Path("no/such/dir")), 0);
    EXPECT_EQ(OpenFileReadWrite(6, dir.string()), 0);
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);  // opened, it would wait for a writer
    EXPECT_EQ(OpenFileReadWrite(6, Path("fifo")), 0);
    EXPECT_EQ(CreateNumberedFile(6, Path("fifo")), 0);
    EXPECT_EQ(CreateNumberedFileBeside(6, Path("fifo")), 0);
    // None of the failed opens made a file current.
    EXPECT_EQ(GetCurrentFileSize(), -1);
}

TEST_F(FilesTest, FilesMadeBesideOneTargetAtOnceDoNotMix) {
    // Two saves of one file under way at once, as two running games would make them.
    WriteRaw("target", "old");
    const std::string first(3000, 'a'), second(2000, 'b');
    ASSERT_EQ(CreateNumberedFileBeside(1, Path("target")), 1);
    WriteFileLine(first);
    // A second file made beside the same target while the first is still open takes its own place,
    // so the two contents stay apart.
    ASSERT_EQ(CreateNumberedFileBeside(2, Path("target")), 1);
    WriteFileLine(second);
    EXPECT_EQ(CommitNumberedFile(1), 1);
    EXPECT_EQ(ReadRaw("target"), first + "\r\n");
    EXPECT_EQ(CommitNumberedFile(2), 1);
    EXPECT_EQ(ReadRaw("target"), second + "\r\n");
    // Both commits replaced the target and left no other file behind.
    EXPECT_EQ(Names(), std::set<std::string>{"target"});
}

TEST_F(FilesTest, AFileMadeBesideThatIsNotCommittedIsRemoved) {
    WriteRaw("target", "old");
    ASSERT_EQ(CreateNumberedFileBeside(1, Path("target")), 1);
    WriteFileLine("new");
    // Closing without committing removes the file made beside the target and leaves the target
    // alone.
    CloseNumberedFile(1);
    EXPECT_EQ(Names(), std::set<std::string>{"target"});

    // The target turned into a folder with something in it: the rename fails.
    ASSERT_EQ(CreateNumberedFileBeside(1, Path("target")), 1);
    WriteFileLine("new");
    std::filesystem::remove(Path("target"));
    std::filesystem::create_directories(Path("target/inside"));
    // The commit returns 0 when the target has become a non-empty directory; the file made beside
    // it is still removed and the directory is left as it was.
    EXPECT_EQ(CommitNumberedFile(1), 0);
    EXPECT_EQ(Names(), std::set<std::string>{"target"});
    EXPECT_TRUE(std::filesystem::is_directory(Path("target/inside")));

    // A file written in place is only closed.
    ASSERT_EQ(CreateNumberedFile(1, Path("plain")), 1);
    WriteFileLine("new");
    // On a file created in place, a commit only closes it and returns 1; a second commit finds
    // nothing open and returns 0.
    EXPECT_EQ(CommitNumberedFile(1), 1);
    EXPECT_EQ(ReadRaw("plain"), "new\r\n");
    EXPECT_EQ(CommitNumberedFile(1), 0);  // no longer open
}

TEST_F(FilesTest, AFileMadeBesideHasNoNameUntilCommittedWhereverTheSystemAllows) {
    // Tries O_TMPFILE directly on the test directory, and skips the test where the file system
    // cannot make a file without a name.
    const int probe = ::open(dir.c_str(), O_TMPFILE | O_RDWR, 0600);
    if (probe < 0) GTEST_SKIP() << "this file system makes no files without a name";
    ::close(probe);
    struct Case {
        const char* name;
        int (*open)(const std::string&, int);
        int (*link)(const std::string&);
        bool namedWhileWritten;  // a file target.new-XXXXXXXX stands beside the target during the save
        bool copied;             // the table is copied into such a file when committed
    };
    const Case cases[] = {
        {"named through /proc", nullptr, nullptr, false, false},
        {"no /proc: linked from the descriptor", nullptr, NoProc, false, false},
        {"no way to link it: copied whole", nullptr, NoLinks, false, true},
        {"no unnamed files: named from the start", NoUnnamedFiles, nullptr, true, false},
    };
    const std::string table(20000, 't');
    const Umask strict(077);  // a file made without taking the old mode would show it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every named file made is seen on its way through the open stand-in.
        std::vector<std::string> made;
        // Records the base name of every file opened with O_CREAT, then applies the case's own
        // refusal if it has one and otherwise lets the open go ahead by returning 0.
        plat::SetFileOpenRefusal([&](const std::string& path, int flags) {
            if ((flags & O_CREAT) != 0) made.push_back(std::filesystem::path(path).filename().string());
            return c.open ? c.open(path, flags) : 0;
        });
        plat::SetFileLinkRefusal(c.link);
        WriteRaw("target", "old");
        // 0604 gives the group no bits, so the 077 mask cannot explain it; the target can keep
        // 0604 only if its old mode is carried over.
        ASSERT_EQ(::chmod(Path("target").c_str(), 0604), 0);
        const ino_t old = Inode("target");

        ASSERT_EQ(CreateNumberedFileBeside(1, Path("target")), 1);
        WriteFileLine(table);
        // 20002: the 20000-byte table plus CR LF.
        EXPECT_EQ(GetCurrentFileSize(), static_cast<int>(table.size() + 2));
        EXPECT_EQ(Names().size(), c.namedWhileWritten ? 2u : 1u);
        EXPECT_EQ(ReadRaw("target"), "old");
        EXPECT_EQ(CommitNumberedFile(1), 1);

        EXPECT_EQ(ReadRaw("target"), table + "\r\n");
        // A new inode shows that the target was replaced rather than rewritten in place.
        EXPECT_NE(Inode("target"), old);
        EXPECT_EQ(Mode("target"), 0604u);
        EXPECT_EQ(Names(), std::set<std::string>{"target"});
        // A named file is opened only when files are named from the start or when the table is
        // copied; the unnamed routes open none.
        ASSERT_EQ(made.size(), c.namedWhileWritten || c.copied ? 1u : 0u);
        if (!made.empty()) {
            // rfind with position 0 checks that the name starts with the prefix.
            EXPECT_EQ(made[0].rfind("target.new-", 0), 0u) << made[0];
        }
    }
}

TEST_F(FilesTest, AFileThatCannotBeCopiedWholeIsAFailedCommit) {
    // No way to give the unnamed file a name, and then the copy fails too.
    plat::SetFileLinkRefusal(NoLinks);
    // With SIGXFSZ ignored, a write beyond RLIMIT_FSIZE fails with an error and the test process
    // is not killed.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    struct Case {
        const char* name;
        int (*open)(const std::string&, int);
        rlim_t fileSize;  // what the disk takes of the copy
    };
    // The first case refuses every create with EACCES and keeps the current size limit; the second
    // lets the copy be created but caps any file at 100 bytes, far below the 5002 to be copied.
    const Case cases[] = {
        {"the copy cannot be made", [](const std::string&, int flags) { return (flags & O_CREAT) != 0 ? EACCES : 0; },
         limit.rlim_cur},
        {"the disk fills during the copy", nullptr, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw("target", "old");
        ASSERT_EQ(CreateNumberedFileBeside(1, Path("target")), 1);
        WriteFileLine(std::string(5000, 'n'));
        ASSERT_EQ(GetCurrentFileSize(), 5002);  // all of it in the unnamed file before the disk fills
        // The refusal is installed only after the unnamed file is written, so only the copy made
        // at commit time is refused.
        plat::SetFileOpenRefusal(c.open);
        const rlimit small {c.fileSize, limit.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        EXPECT_EQ(CommitNumberedFile(1), 0);
        // The size limit is put back before the target is read, so the checks below run without
        // it.
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        plat::SetFileOpenRefusal(nullptr);
        EXPECT_EQ(ReadRaw("target"), "old");
        EXPECT_EQ(Names(), std::set<std::string>{"target"});
    }
}

TEST_F(FilesTest, FilesLeftByASaveCutShortAreRemovedAndThoseOfSavesUnderWayAreNot) {
    // Named from the start, as where unnamed files are missing: two saves are under way, each
    // holding its file.
    plat::SetFileOpenRefusal(NoUnnamedFiles);
    WriteRaw("target", "old");
    ASSERT_EQ(CreateNumberedFileBeside(1, Path("target")), 1);
    WriteFileLine("first");
    // What saves killed before they were done left here, and names that only look alike.
    const std::set<std::string> others = {"target.new-short", "target.new-AbCd12-4", "target.new-AbCd12345",
                                          "other.new-AbCd1234"};
    // Names made of "target.new-" and exactly eight more characters stand for saves cut short; the
    // names in others differ in length or prefix, and the folder is not a file.
    for (const char* left : {"target.new-AbCd1234", "target.new-00000000"}) WriteRaw(left, "left");
    for (const std::string& other : others) WriteRaw(other.c_str(), "kept");
    std::filesystem::create_directory(Path("target.new-Folder12"));

    ASSERT_EQ(CreateNumberedFileBeside(2, Path("target")), 1);
    WriteFileLine("second");
    std::set<std::string> want = others;
    want.insert("target");
    want.insert("target.new-Folder12");
    std::set<std::string> now = Names();
    // By the time the second save has made its file, both leftovers are gone, while the file of
    // the first save, which was made before them, is still there.
    EXPECT_EQ(now.size(), want.size() + 2);  // the two saves under way
    for (const std::string& name : want) EXPECT_EQ(now.count(name), 1u) << name;

    EXPECT_EQ(CommitNumberedFile(1), 1);
    EXPECT_EQ(ReadRaw("target"), "first\r\n");
    EXPECT_EQ(CommitNumberedFile(2), 1);
    EXPECT_EQ(ReadRaw("target"), "second\r\n");
    EXPECT_EQ(Names(), want);
}

TEST_F(FilesTest, ReadThenWriteOnOneFile) {
    WriteRaw("rw", std::string("\x01\0\0\0\x02\0\0\0", 8));
    ASSERT_EQ(OpenFileReadWrite(1, Path("rw")), 1);
    EXPECT_EQ(ReadFileLong(), 1);
    // Reading the first value moved the shared position to byte 4, so the write lands on the
    // second value.
    WriteFileLong(9);  // overwrites the second value
    CloseNumberedFile(1);
    EXPECT_EQ(ReadRaw("rw"), std::string("\x01\0\0\0\x09\0\0\0", 8));
}

}  // namespace
