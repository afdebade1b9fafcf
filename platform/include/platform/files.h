#pragma once
// Numbered files with one current file.
#include <string>

int QueryPathSize(const std::string& path);  // size; -1 nothing found; -2 directory
int CreateNumberedFile(int n, const std::string& name);  // create or empty for writing; 0 on failure
int OpenFileReadWrite(int n, const std::string& name);   // open (created empty when missing); 0 on failure
void CloseNumberedFile(int n);

void WriteFileLine(const std::string& text);  // bytes and CR LF
void WriteFileLong(int value);                // 4 bytes little-endian
std::string ReadFileLine();   // ended by CR, LF, CR LF, NUL or the end; empty text at the end
int ReadFileLong();           // 0 at the end
int ReadFileByte();           // sign-extended; 0 at the end
int GetCurrentFileSize();     // -1 without a current file
