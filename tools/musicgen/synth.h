#pragma once
// The instruments' samples, synthesised from their written settings.
#include "mxm_writer.h"
#include "notation.h"

namespace musicgen {

// Builds the instrument (one sample) for `spec`; throws NotationError for an unknown kind.
mxm::MxmInstrument SynthesiseInstrument(const InstrumentSpec& spec);

}  // namespace musicgen
