// Temporary stand-ins so everything links while the platform core is written.
#include <cstdlib>
#include <cstring>

#include "internal.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/lists.h"
#include "platform/sound.h"
#include "platform/sprites.h"
#include "platform/system.h"

// Each display init here does nothing and reports success.
int InitDisplaySystem() { return 1; }
int InitQuadRenderer() { return 1; }
int GetOsVersionCode() { return 100; }
int ListDisplayModes() { return 0; }
int NextDisplayMode() { return 0; }
int GetModeWidth() { return 0; }
int GetModeHeight() { return 0; }
int GetModeDepth() { return 0; }
int GetModeRefresh() { return 0; }
void SetDisplayRefreshRate(int) {}
// Reports success for any mode and title without opening anything.
int OpenFullScreenDisplay(int, int, int, const std::string&) { return 1; }
void FillScreen(int, int, int) {}
void PresentFrame() {}
void SetCloseRequestHandler(void (*)()) {}

// Every sprite call here does nothing; loads and creation report failure, and sizes read as 0.
int LoadSpriteImage(int, const void*, std::size_t, int) { return 0; }
int LoadSpriteImagePlain(int, const void*, std::size_t) { return 0; }
int CreateBlankSprite(int, int, int, int) { return 0; }
void DestroySprite(int) {}
int GetSpriteWidth(int) { return 0; }
int GetSpriteHeight(int) { return 0; }
void SetSpriteClip(int, int, int, int, int) {}
void BlitSpriteOpaque(int, int, int) {}
void BlitSpriteKeyed(int, int, int) {}
void SetColourKey(int, int, int, int) {}
int TestPixelCollision(int, int, int, int, int, int) { return 0; }
void RegisterJpegDecoder() {}
void RegisterPngDecoder() {}
void RegisterPngEncoder() {}
void CaptureScreenRegion(int, int, int, int, int) {}
int WriteSpriteImageFile(int, const std::string&, int) { return 0; }

int InitKeyboardInput() { return 1; }
int InitMouseInput() { return 1; }
// Returns 0, so callers see no joystick; the polls below report no keys, no axes and no buttons.
int InitJoystickInput() { return 0; }
int PollKeyboard() { return 1; }
int IsKeyHeld(int) { return 0; }
int WasKeyReleased(int) { return 0; }
int PollJoystick() { return 0; }
int GetJoystickX() { return 0; }
int GetJoystickY() { return 0; }
int IsJoystickButtonDown(int) { return 0; }

// Reports success, and no device is opened.
int InitSoundSystem() { return 1; }

// Every path reads as size -1, and creation and opening report failure.
int QueryPathSize(const std::string&) { return -1; }
int CreateNumberedFile(int, const std::string&) { return 0; }
int OpenFileReadWrite(int, const std::string&) { return 0; }
void CloseNumberedFile(int) {}
void WriteFileLine(const std::string&) {}
void WriteFileLong(int) {}
std::string ReadFileLine() { return {}; }
int ReadFileLong() { return 0; }
int ReadFileByte() { return 0; }
int GetCurrentFileSize() { return -1; }

// Returns null for every list, and the other list calls return null, 0 or nothing.
ElementList* CreateLinkedList(int) { return nullptr; }
void DeleteLinkedList(ElementList*) {}
void* InsertListElement(ElementList*) { return nullptr; }
void* StepListElement(ElementList*) { return nullptr; }
void RewindList(ElementList*) {}
void RemoveListElement(ElementList*) {}
void EmptyList(ElementList*) {}
int GetListSize(ElementList*) { return 0; }
void* CurrentListElement(ElementList*) { return nullptr; }
// Allocates count + 1 zeroed elements, so indices 0 to count are usable: a count of 10 gives 11
// elements. Returns null if calloc fails.
void* AllocateArray(int count, int elementSize) { return std::calloc(count + 1, elementSize); }
// The cast makes rows * columns a size_t product, and the block is zero-filled.
void* AllocateMultiArray(int rows, int columns, int elementSize) { return std::calloc((std::size_t)rows * columns, elementSize); }
void FreeArrayBlock(void* block) { std::free(block); }
void* AllocateBlock(std::size_t bytes) { return std::calloc(bytes, 1); }

void PlatformStart() {}
void PlatformEnd() {}
// std::exit runs the atexit handlers and static destructors before ending the process.
void ExitProcess(int code) { std::exit(code); }
// Returns 0 for any limit.
int RandomUpTo(int) { return 0; }
int TruncateToInt(float v) { return static_cast<int>(v); }
float ArcCosine(float) { return 0.0f; }
// Reads one byte as signed, so 0xFF gives -1.
int PeekSignedByte(const void* a) { return *static_cast<const signed char*>(a); }
int ParseSigned(const std::string&) { return 0; }
// Decimal, with a leading minus sign for negative values.
std::string FormatSigned(int v) { return std::to_string(v); }
std::string GetDelimitedField(const std::string&, int, const std::string&) { return {}; }
std::uint32_t timeGetTime() { return 0; }
std::uint32_t GetTickCount() { return 0; }
std::int64_t GetCurrentTimestamp() { return 0; }
// Returns "00" whatever format and time it is given.
std::string FormatTimestamp(const std::string&, std::int64_t) { return "00"; }
void PauseMilliseconds(int) {}
void ShowMessageBox(const std::string&, const std::string&, int) {}

namespace plat {
// Returns true, so blits and fills always draw. The audio lock calls below do nothing, so an
// AudioLock holds nothing.
bool DrawingEnabled() { return true; }
void BackendPresent(const std::uint16_t*) {}
void BackendAudioLock() {}
void BackendAudioUnlock() {}
}  // namespace plat
