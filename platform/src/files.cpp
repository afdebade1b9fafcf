// Numbered files with one current file.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>

#include "internal.h"
#include "platform/files.h"

namespace {
struct OpenFile {
    std::FILE* file = nullptr;
    bool lastWasWrite = false;
    std::string name;
    std::string replaces;  // for a file made beside another: the path it is renamed over when committed
};
std::map<int, OpenFile>& Files() {
    static std::map<int, OpenFile> files;
    return files;
}
int currentNumber = 0;
bool haveCurrent = false;

plat::FileOpenRefusal& Refusal() {
    static plat::FileOpenRefusal refuse;
    return refuse;
}

OpenFile* Current() {
    if (!haveCurrent) return nullptr;
    auto it = Files().find(currentNumber);
    return it == Files().end() ? nullptr : &it->second;
}

// A FILE opened for update needs a seek between reading and writing.
std::FILE* ForReading() {
    OpenFile* f = Current();
    if (!f) return nullptr;
    if (f->lastWasWrite) std::fseek(f->file, 0, SEEK_CUR);
    f->lastWasWrite = false;
    return f->file;
}
std::FILE* ForWriting() {
    OpenFile* f = Current();
    if (!f) return nullptr;
    if (!f->lastWasWrite) std::fseek(f->file, 0, SEEK_CUR);
    f->lastWasWrite = true;
    return f->file;
}

// Opens a plain file only: a folder, FIFO or device of that name is refused without waiting on it
// and without being emptied. -1 on failure.
int OpenPlainFile(const std::string& path, int flags, mode_t mode) {
    if (Refusal()) {
        if (const int error = Refusal()(path, flags)) {
            errno = error;
            return -1;
        }
    }
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    struct stat st {};
    const int status = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool Adopt(int n, int fd, const std::string& name, const std::string& replaces) {
    std::FILE* file = ::fdopen(fd, "r+b");
    if (!file) {
        ::close(fd);
        return false;
    }
    Files()[n] = OpenFile{file, false, name, replaces};
    currentNumber = n;
    haveCurrent = true;
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// Follows symbolic links from `path` to what the last one leads to. False for a loop, a chain too
// long or a path that cannot be looked at; a link that leads nowhere gives the path it names.
bool FollowLinks(std::string& path) {
    constexpr int kMaxLinks = 40;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
        if (!S_ISLNK(st.st_mode)) return true;
        char to[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), to, sizeof to);
        if (length <= 0 || length >= static_cast<ssize_t>(sizeof to)) return false;
        const std::string next(to, static_cast<std::size_t>(length));
        const std::string::size_type slash = path.rfind('/');
        path = next[0] == '/' || slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
    }
    return false;
}

// A name beside `path` that no file has yet, created empty for this caller alone. -1 on failure.
int CreateUniqueBeside(const std::string& path, mode_t mode, std::string& name) {
    static std::uint64_t serial = 0;
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t bits = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
                             static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                             (++serial * 0xBF58476D1CE4E5B9ull);
        name = path + ".new-";
        for (int i = 0; i < 8; ++i, bits /= 62) name += kLetters[bits % 62];
        const int fd = OpenPlainFile(name, O_RDWR | O_CREAT | O_EXCL, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}
}  // namespace

namespace plat {
void SetFileOpenRefusal(FileOpenRefusal refuse) { Refusal() = std::move(refuse); }
}  // namespace plat

int QueryPathSize(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return -1;
    if (S_ISDIR(st.st_mode)) return -2;
    return st.st_size > INT_MAX ? INT_MAX : static_cast<int>(st.st_size);
}

int CreateNumberedFile(int n, const std::string& name) {
    CloseNumberedFile(n);
    const int fd = OpenPlainFile(name, O_RDWR | O_CREAT, 0666);
    if (fd < 0) return 0;
    if (::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return 0;
    }
    return Adopt(n, fd, name, "") ? 1 : 0;
}

int OpenFileReadWrite(int n, const std::string& name) {
    CloseNumberedFile(n);
    const int fd = OpenPlainFile(name, O_RDWR | O_CREAT, 0666);
    return fd >= 0 && Adopt(n, fd, name, "") ? 1 : 0;
}

int CreateNumberedFileBeside(int n, const std::string& target) {
    CloseNumberedFile(n);
    std::string path = target;
    if (!FollowLinks(path)) return 0;
    struct stat old {};
    const bool exists = ::lstat(path.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return 0;
    const mode_t mode = exists ? old.st_mode & 07777 : 0666;
    std::string name;
    const int fd = CreateUniqueBeside(path, mode & 0777, name);
    if (fd < 0) return 0;
    // The new file must pass for the old one: same owner, group and mode, or it is not made at all.
    struct stat made {};
    bool ok = ::fstat(fd, &made) == 0;
    if (ok && exists && (made.st_uid != old.st_uid || made.st_gid != old.st_gid)) {
        ok = ::fchown(fd, old.st_uid, old.st_gid) == 0;
    }
    if (ok && exists) ok = ::fchmod(fd, mode) == 0;
    if (!ok) {
        ::close(fd);
        ::unlink(name.c_str());
        return 0;
    }
    if (Adopt(n, fd, name, path)) return 1;
    ::unlink(name.c_str());
    return 0;
}

void CloseNumberedFile(int n) {
    auto it = Files().find(n);
    if (it == Files().end()) return;
    std::fclose(it->second.file);
    // A file made beside another and never committed is not left behind.
    if (!it->second.replaces.empty()) ::unlink(it->second.name.c_str());
    Files().erase(it);
    if (haveCurrent && currentNumber == n) haveCurrent = false;
}

int CommitNumberedFile(int n) {
    auto it = Files().find(n);
    if (it == Files().end()) return 0;
    const OpenFile f = it->second;
    Files().erase(it);
    if (haveCurrent && currentNumber == n) haveCurrent = false;

    // Every write must have reached the disk before the old file is given up.
    bool ok = std::fflush(f.file) == 0 && std::ferror(f.file) == 0;
    ok = ok && ::fsync(fileno(f.file)) == 0;
    ok = std::fclose(f.file) == 0 && ok;
    if (f.replaces.empty()) return ok ? 1 : 0;
    ok = ok && std::rename(f.name.c_str(), f.replaces.c_str()) == 0;
    if (!ok) {
        ::unlink(f.name.c_str());
        return 0;
    }
    // The rename itself is made durable through the folder that holds the file.
    const int fd = ::open(FolderOf(f.replaces).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return 1;
}

void WriteFileLine(const std::string& text) {
    std::FILE* f = ForWriting();
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fwrite("\r\n", 1, 2, f);
}

void WriteFileLong(int value) {
    std::FILE* f = ForWriting();
    if (!f) return;
    const auto v = static_cast<std::uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(bytes, 1, 4, f);
}

std::string ReadFileLine(std::size_t keep) {
    std::string line;
    std::FILE* f = ForReading();
    if (!f) return line;
    ::flockfile(f);
    for (;;) {
        const int c = getc_unlocked(f);
        if (c == EOF || c == '\n' || c == '\0') break;
        if (c == '\r') {
            const int next = getc_unlocked(f);
            if (next != '\n' && next != EOF) std::ungetc(next, f);
            break;
        }
        if (line.size() < keep) line.push_back(static_cast<char>(c));
    }
    ::funlockfile(f);
    return line;
}

std::string ReadFileLine() { return ReadFileLine(std::string::npos); }

int ReadFileLong() {
    std::FILE* f = ForReading();
    if (!f) return 0;
    unsigned char bytes[4] = {0, 0, 0, 0};
    std::fread(bytes, 1, 4, f);  // fewer bytes at the end fill the low-order ones
    return static_cast<int>(static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                            (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24));
}

int ReadFileByte() {
    std::FILE* f = ForReading();
    if (!f) return 0;
    const int c = std::fgetc(f);
    return c == EOF ? 0 : static_cast<int>(static_cast<signed char>(c));
}

int GetCurrentFileSize() {
    OpenFile* f = Current();
    if (!f) return -1;
    std::fflush(f->file);
    struct stat st {};
    if (::fstat(fileno(f->file), &st) != 0) return -1;
    return st.st_size > INT_MAX ? INT_MAX : static_cast<int>(st.st_size);
}

namespace plat {
void CloseAllFiles() {
    while (!Files().empty()) CloseNumberedFile(Files().begin()->first);
}
}  // namespace plat
