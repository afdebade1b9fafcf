#pragma once
// The field of 51 stars behind the title menu, the name entry, the score view and the bonus screen.
// The stars live in the shared globals (starX ... starDepth), seeded once at start-up; every screen
// goes on with the field where the last one left it.

// Moves every star by one frame (stepPerFrame along z) and draws it, one quad scene per star.
// Called with no quad scene and no 2D drawing open. starBlendFlag 0 draws the stars in the upper
// middle of the screen with their own blend pair.
int UpdateStarField();
