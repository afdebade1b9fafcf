#pragma once
// Start and end of the framework, clocks, random numbers, number texts and the message box.
#include <cstdint>
#include <string>

void PlatformStart();  // the framework's start routines
void PlatformEnd();    // the end routine of every framework library, the module player's first
[[noreturn]] void ExitProcess(int code);

int RandomUpTo(int n);  // uniform 0..n inclusive; seeded from GetTickCount at first use
int TruncateToInt(float value);
float ArcCosine(float value);
int PeekSignedByte(const void* address);
int ParseSigned(const std::string& text);
std::string FormatSigned(int value);
std::string GetDelimitedField(const std::string& text, int n, const std::string& delimiter);

std::uint32_t timeGetTime();
std::uint32_t GetTickCount();
std::int64_t GetCurrentTimestamp();  // seconds since 1970 of the local date and time
std::string FormatTimestamp(const std::string& mask, std::int64_t timestamp);  // "%ss": two-digit second
void PauseMilliseconds(int ms);

constexpr int kMessageBoxError = 0x10;
constexpr int kMessageBoxInformation = 0x40;
void ShowMessageBox(const std::string& title, const std::string& text, int flags);
