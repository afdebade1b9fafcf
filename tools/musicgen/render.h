#pragma once
// A preview renderer: plays a module description through once, the way the game's player reads it,
// into 44.1 kHz stereo, for listening and for the level checks.
#include <vector>

#include "mxm_writer.h"

namespace musicgen {

// Interleaved stereo floats, full scale 1.0; every order position once, from the first, at the
// module volume `percent`.
std::vector<float> RenderSong(const mxm::MxmSong& song, int percent);

struct Levels {
    double peak = 0;         // largest magnitude
    double rms = 0;          // of the whole rendering
    double quietestRms = 0;  // RMS of the quietest whole second
    int quietestSecond = 0;
};
Levels MeasureLevels(const std::vector<float>& stereo);

}  // namespace musicgen
