// Numbered files with one current file.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string_view>
#include <utility>

#include "internal.h"
#include "platform/files.h"

namespace {
struct OpenFile {
    std::FILE* file = nullptr;
    bool lastWasWrite = false;
    std::string name;      // empty for a file made beside another that has no name yet
    std::string replaces;  // for a file made beside another: the path it is renamed over when committed
    int hold = -1;         // for a file made beside another: a second descriptor, kept until it is in place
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
plat::FileLinkRefusal& LinkRefusal() {
    static plat::FileLinkRefusal refuse;
    return refuse;
}
int Refused(const plat::FileOpenRefusal& refuse, const std::string& path, int flags) {
    return refuse ? refuse(path, flags) : 0;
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
    if (const int error = Refused(Refusal(), path, flags)) {
        errno = error;
        return -1;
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

bool Adopt(int n, int fd, const std::string& name, const std::string& replaces, int hold = -1) {
    std::FILE* file = ::fdopen(fd, "r+b");
    if (!file) {
        ::close(fd);
        if (hold >= 0) ::close(hold);
        return false;
    }
    Files()[n] = OpenFile{file, false, name, replaces, hold};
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

// A name beside `path` for a new file of its own: path.new-XXXXXXXX.
constexpr char kNewInfix[] = ".new-";
constexpr std::size_t kNewLetters = 8;
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
std::string NewNameBeside(const std::string& path) {
    static std::uint64_t serial = 0;
    std::uint64_t bits = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
                         static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         (++serial * 0xBF58476D1CE4E5B9ull);
    std::string name = path + kNewInfix;
    for (std::size_t i = 0; i < kNewLetters; ++i, bits /= kLetters.size()) name += kLetters[bits % kLetters.size()];
    return name;
}
constexpr int kNameAttempts = 100;

// Whether `name` still leads to the open file `fd`.
bool NamesThisFile(int fd, const std::string& name) {
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}
// A file made beside another is locked (flock) from the moment it has a name until it has taken the
// other's place, and a file of such a name that nothing holds is one a save cut short left behind.
// False when the file is already held or its name no longer leads to it: whoever holds it is
// removing it. A file system without locks holds nothing, and then nothing is removed either.
bool HoldAgainstRemoval(int fd, const std::string& name) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
    return NamesThisFile(fd, name);
}

// Removes the files beside `path` that saves cut short left there: killed between naming the new
// file and putting it in place (a moment that no order of the calls takes away), or made by older
// builds that wrote the new file under its name from the start.
void RemoveAbandonedBeside(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    const std::string lead = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string prefix = path.substr(lead.size()) + kNewInfix;
    DIR* dir = ::opendir(FolderOf(path).c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + kNewLetters || name.substr(0, prefix.size()) != prefix ||
            name.find_first_not_of(kLetters, prefix.size()) != std::string_view::npos) {
            continue;
        }
        const std::string full = lead + std::string(name);
        const int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            NamesThisFile(fd, full)) {
            ::unlink(full.c_str());
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// A name beside `path` that no file has yet, created empty for this caller alone and held against
// removal. -1 on failure.
int CreateUniqueBeside(const std::string& path, mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = NewNameBeside(path);
        const int fd = OpenPlainFile(name, O_RDWR | O_CREAT | O_EXCL, mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0 || HoldAgainstRemoval(fd, name)) return fd;
        ::close(fd);  // taken for abandoned the moment it was made: it is being removed
    }
    return -1;
}

// A file with no name in the folder of `path`, to be named once it is whole: a save cut short then
// leaves nothing behind. -1 where the file system has no such files (or the folder may not be written).
int CreateUnnamedBeside(const std::string& path, mode_t mode) {
    const std::string folder = FolderOf(path);
    if (const int error = Refused(Refusal(), folder, O_TMPFILE | O_RDWR)) {
        errno = error;
        return -1;
    }
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    // Held already, so that it is held from the moment it is named; nothing else can reach it yet.
    ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

// Gives the file `fd`, made without a name, a new name beside `path`: through /proc, or straight
// from the descriptor where that is permitted. False when neither can be done.
bool NameUnnamed(int fd, const std::string& path, std::string& name) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    for (const bool throughProc : {true, false}) {
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            name = NewNameBeside(path);
            const int error = LinkRefusal() ? LinkRefusal()(throughProc ? proc : std::string()) : 0;
            const int linked = error != 0 ? -1
                               : throughProc
                                   ? ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW)
                                   : ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
            if (linked == 0) return true;
            if (error != 0) errno = error;
            if (errno != EEXIST) break;
        }
    }
    name.clear();
    return false;
}

// Gives the new file `fd` the owner, group and mode of `like`. False when it cannot pass for it.
bool TakeOwnerAndMode(int fd, const struct stat& like) {
    struct stat made {};
    if (::fstat(fd, &made) != 0) return false;
    if ((made.st_uid != like.st_uid || made.st_gid != like.st_gid) && ::fchown(fd, like.st_uid, like.st_gid) != 0) {
        return false;
    }
    // Set after the owner, which may clear the set-id bits.
    return ::fchmod(fd, like.st_mode & 07777) == 0;
}

// Writes all of `size` bytes of `from` (from its start) to `to`, then to the disk.
bool CopyWhole(int from, int to, off_t size) {
    char buffer[1 << 16];
    for (off_t at = 0; at < size;) {
        const ssize_t got = ::pread(from, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        for (ssize_t put = 0; put < got;) {
            const ssize_t wrote = ::write(to, buffer + put, static_cast<std::size_t>(got - put));
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) return false;
            put += wrote;
        }
        at += got;
    }
    return ::fsync(to) == 0;
}

// Where a file made without a name cannot be given one (no /proc, no permission to link from the
// descriptor), its bytes are copied into a named file beside `path` that passes for it. -1 on failure.
int CopyUnnamedBeside(int fd, const std::string& path, std::string& name) {
    struct stat like {};
    if (::fstat(fd, &like) != 0) return -1;
    const int copy = CreateUniqueBeside(path, like.st_mode & 0777, name);
    if (copy < 0) return -1;
    if (TakeOwnerAndMode(copy, like) && CopyWhole(fd, copy, like.st_size)) return copy;
    ::close(copy);
    ::unlink(name.c_str());
    name.clear();
    return -1;
}
}  // namespace

namespace plat {
void SetFileOpenRefusal(FileOpenRefusal refuse) { Refusal() = std::move(refuse); }
void SetFileLinkRefusal(FileLinkRefusal refuse) { LinkRefusal() = std::move(refuse); }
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
    RemoveAbandonedBeside(path);
    // Made without a name where the file system allows it, else under a name of its own.
    std::string name;
    int fd = CreateUnnamedBeside(path, mode & 0777);
    if (fd < 0) fd = CreateUniqueBeside(path, mode & 0777, name);
    if (fd < 0) return 0;
    // The new file must pass for the old one: same owner, group and mode, or it is not made at all.
    const int hold = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (hold < 0 || (exists && !TakeOwnerAndMode(fd, old))) {
        if (!name.empty()) ::unlink(name.c_str());
        ::close(fd);
        if (hold >= 0) ::close(hold);
        return 0;
    }
    if (Adopt(n, fd, name, path, hold)) return 1;
    if (!name.empty()) ::unlink(name.c_str());
    return 0;
}

void CloseNumberedFile(int n) {
    auto it = Files().find(n);
    if (it == Files().end()) return;
    std::fclose(it->second.file);
    // A file made beside another and never committed is not left behind; one without a name is
    // gone with its last descriptor.
    if (!it->second.replaces.empty() && !it->second.name.empty()) ::unlink(it->second.name.c_str());
    if (it->second.hold >= 0) ::close(it->second.hold);
    Files().erase(it);
    if (haveCurrent && currentNumber == n) haveCurrent = false;
}

int CommitNumberedFile(int n) {
    auto it = Files().find(n);
    if (it == Files().end()) return 0;
    OpenFile f = it->second;
    Files().erase(it);
    if (haveCurrent && currentNumber == n) haveCurrent = false;

    // Every write must have reached the disk before the old file is given up.
    bool ok = std::fflush(f.file) == 0 && std::ferror(f.file) == 0;
    ok = ok && ::fsync(fileno(f.file)) == 0;
    ok = std::fclose(f.file) == 0 && ok;
    if (f.replaces.empty()) return ok ? 1 : 0;

    // A file made without a name is named only now that it is whole; where it cannot be, a named copy
    // of it takes its place.
    int copy = -1;
    if (ok && f.name.empty() && !NameUnnamed(f.hold, f.replaces, f.name)) {
        copy = CopyUnnamedBeside(f.hold, f.replaces, f.name);
        ok = copy >= 0;
    }
    ok = ok && std::rename(f.name.c_str(), f.replaces.c_str()) == 0;
    if (!ok && !f.name.empty()) ::unlink(f.name.c_str());
    if (copy >= 0) ::close(copy);
    ::close(f.hold);
    if (!ok) return 0;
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
