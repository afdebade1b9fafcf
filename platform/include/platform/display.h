#pragma once
// The one window, the 800 x 600 RGB565 back buffer and the flip.
#include <string>

int InitDisplaySystem();   // 0 when no display is available
int InitQuadRenderer();    // 0 when no renderer is available
int GetOsVersionCode();    // always 100 here ("any other version")

int ListDisplayModes();    // nonzero when the modes could be listed
int NextDisplayMode();     // 1 while a further mode remains (the first call selects the first mode)
int GetModeWidth();
int GetModeHeight();
int GetModeDepth();
int GetModeRefresh();
void SetDisplayRefreshRate(int hertz);  // 0: the display's default

int OpenFullScreenDisplay(int width, int height, int depth, const std::string& title);
void FillScreen(int r, int g, int b);
// Shows the back buffer (waits for the vertical blank), handling window events. While the window is
// inactive nothing is drawn or flipped. A close request ends the program through the game's exit sequence.
void PresentFrame();

// The routine a window-close request runs (the game's exit sequence). Set once at start-up.
void SetCloseRequestHandler(void (*handler)());
