#pragma once
// Numbered files with one current file.
#include <string>

int QueryPathSize(const std::string& path);  // size; -1 nothing found; -2 directory
int CreateNumberedFile(int n, const std::string& name);  // create or empty for writing; 0 on failure
int OpenFileReadWrite(int n, const std::string& name);   // open (created empty when missing); 0 on failure
void CloseNumberedFile(int n);
// Finishes file n, written under a name of its own, and puts it in place of `target` in one step:
// flushed to the disk, closed, then renamed over target. When any of it fails (a write that did not
// complete, a full disk, a target that cannot be replaced) the file n is removed, target is left as
// it was, and the result is 0.
int CommitNumberedFile(int n, const std::string& target);

void WriteFileLine(const std::string& text);  // bytes and CR LF
void WriteFileLong(int value);                // 4 bytes little-endian
std::string ReadFileLine();   // ended by CR, LF, CR LF, NUL or the end; empty text at the end
int ReadFileLong();           // 0 at the end; fewer than 4 bytes left fill the low-order bytes
int ReadFileByte();           // sign-extended; 0 at the end
int GetCurrentFileSize();     // -1 without a current file
