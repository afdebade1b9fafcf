#pragma once
// F12: the frame being drawn saved as "Screenshot <n>.png" in the current directory.
#include <string>

// Captures the back buffer into sprite 10000 and writes it as the next numbered PNG. Called after a
// pass's drawing and before its flip.
void SaveScreenshot();

// The number of the next screenshot and the name of the last one (counted over the whole run).
int ScreenshotCounter();
const std::string& ScreenshotName();
void ResetScreenshotState();  // back to program start: the next screenshot is number 0
