#pragma once
// Numbered files with one current file.
#include <cstddef>
#include <string>

int QueryPathSize(const std::string& path);  // size; -1 nothing found; -2 directory
int CreateNumberedFile(int n, const std::string& name);  // create or empty for writing; 0 on failure
int OpenFileReadWrite(int n, const std::string& name);   // open (created empty when missing); 0 on failure
// Only plain files are opened: a folder, FIFO or device of that name fails the two calls above.

// Creates file n empty beside `target` (beside the file that a symbolic link at target leads to),
// with the old file's owner and mode; CommitNumberedFile later puts it in the old file's place. The
// new file has no name until then where the file system allows it, so a program killed while it
// writes leaves nothing behind; elsewhere it has a new name of its own (target.new-XXXXXXXX) from
// the start. Files of such names that an earlier save cut short left beside the file are removed
// first; those of saves still under way are not. 0 when no such file can be made, or when target is
// neither a plain file nor missing.
int CreateNumberedFileBeside(int n, const std::string& target);
// Closing a file made beside another without committing it removes it.
void CloseNumberedFile(int n);
// Finishes file n: flushed to the disk and closed; a file made beside another is then given a name
// of its own (or, where a file without a name cannot be given one, copied whole to a file of such
// a name) and renamed over the file it replaces. When any of it fails (a write that did not
// complete, a full disk, a file that cannot be replaced) the result is 0, a file made beside another
// is removed and the old file is left as it was.
int CommitNumberedFile(int n);

void WriteFileLine(const std::string& text);  // bytes and CR LF
void WriteFileLong(int value);                // 4 bytes little-endian
std::string ReadFileLine();   // ended by CR, LF, CR LF, NUL or the end; empty text at the end
// The same line, of which only the first `keep` bytes are kept; the rest is passed over to its end.
std::string ReadFileLine(std::size_t keep);
int ReadFileLong();           // 0 at the end; fewer than 4 bytes left fill the low-order bytes
int ReadFileByte();           // sign-extended; 0 at the end
int GetCurrentFileSize();     // -1 without a current file
