#pragma once
// Back to program start: an empty table (empty names, score 0, round 0), the key reader and the
// entry line as new.
void ResetScoresState();
