/*
 * Saves the back buffer as "Screenshot <n>.png", taking the number from a counter that is kept for
 * the whole run and raised on every call; ResetScreenshotState sets it back to 0.
 */
#include "game/screenshot.h"

#include "platform/sprites.h"
#include "platform/system.h"

namespace {
int screenshotCounter = 0;
std::string screenshotName;
// Every capture reuses this one sprite number.
constexpr int kScreenCopySprite = 10000;
}  // namespace

void SaveScreenshot() {
    screenshotName = "Screenshot " + FormatSigned(screenshotCounter) + ".png";
    screenshotCounter += 1;  // the number is used up even when the file cannot be written
    CaptureScreenRegion(kScreenCopySprite, 0, 0, 800, 600);
    WriteSpriteImageFile(kScreenCopySprite, screenshotName, kPngEncoderTag);
}

int ScreenshotCounter() { return screenshotCounter; }
const std::string& ScreenshotName() { return screenshotName; }
void ResetScreenshotState() {
    screenshotCounter = 0;
    screenshotName.clear();
}
