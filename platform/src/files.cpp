// Numbered files with one current file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <map>

#include "internal.h"
#include "platform/files.h"

namespace {
struct OpenFile {
    std::FILE* file = nullptr;
    bool lastWasWrite = false;
    std::string name;
};
std::map<int, OpenFile>& Files() {
    static std::map<int, OpenFile> files;
    return files;
}
int currentNumber = 0;
bool haveCurrent = false;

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

int Open(int n, const std::string& name, bool truncate) {
    CloseNumberedFile(n);
    std::FILE* file = nullptr;
    if (truncate) {
        file = std::fopen(name.c_str(), "w+b");
    } else {
        file = std::fopen(name.c_str(), "r+b");
        if (!file) {
            struct stat st {};
            if (::stat(name.c_str(), &st) != 0) file = std::fopen(name.c_str(), "w+b");
        }
    }
    if (!file) return 0;
    Files()[n] = OpenFile{file, false, name};
    currentNumber = n;
    haveCurrent = true;
    return 1;
}
}  // namespace

int QueryPathSize(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return -1;
    if (S_ISDIR(st.st_mode)) return -2;
    return st.st_size > INT_MAX ? INT_MAX : static_cast<int>(st.st_size);
}

int CreateNumberedFile(int n, const std::string& name) { return Open(n, name, true); }
int OpenFileReadWrite(int n, const std::string& name) { return Open(n, name, false); }

void CloseNumberedFile(int n) {
    auto it = Files().find(n);
    if (it == Files().end()) return;
    std::fclose(it->second.file);
    Files().erase(it);
    if (haveCurrent && currentNumber == n) haveCurrent = false;
}

int CommitNumberedFile(int n, const std::string& target) {
    auto it = Files().find(n);
    if (it == Files().end()) return 0;
    std::FILE* file = it->second.file;
    const std::string name = it->second.name;
    Files().erase(it);
    if (haveCurrent && currentNumber == n) haveCurrent = false;

    // Every write must have reached the disk before the old file is given up.
    bool ok = std::fflush(file) == 0 && std::ferror(file) == 0;
    ok = ok && ::fsync(fileno(file)) == 0;
    ok = std::fclose(file) == 0 && ok;
    ok = ok && std::rename(name.c_str(), target.c_str()) == 0;
    if (!ok) {
        std::remove(name.c_str());
        return 0;
    }
    // The rename itself is made durable through the folder that holds the file.
    const std::string::size_type slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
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

std::string ReadFileLine() {
    std::string line;
    std::FILE* f = ForReading();
    if (!f) return line;
    for (;;) {
        const int c = std::fgetc(f);
        if (c == EOF || c == '\n' || c == '\0') break;
        if (c == '\r') {
            const int next = std::fgetc(f);
            if (next != '\n' && next != EOF) std::ungetc(next, f);
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    return line;
}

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
    for (auto& [n, f] : Files()) std::fclose(f.file);
    Files().clear();
    haveCurrent = false;
}
}  // namespace plat
