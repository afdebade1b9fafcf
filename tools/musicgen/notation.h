#pragma once
// The note notation the game's music is written in (assets/music/*.txt), read into a module
// description. See assets/music/README.md for the notation itself.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "mxm_writer.h"

namespace musicgen {

struct NotationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An instrument as written: its name, its kind (the synthesiser to use) and its settings.
struct InstrumentSpec {
    std::string name;
    std::string kind;
    std::map<std::string, double> params;
    std::map<std::string, std::string> words;  // settings that are not numbers (chord=m7)
    double Get(const std::string& key, double fallback) const {
        auto it = params.find(key);
        return it == params.end() ? fallback : it->second;
    }
};

struct Composition {
    std::string item;  // e.g. "titleMusic"
    // The numbers the module must have; the reader checks what was written against them.
    std::size_t size = 0;
    int expectOrders = -1, expectPatterns = -1, expectInstruments = -1;
    int volumePercent = 100;  // the module volume the game plays it at
    std::vector<InstrumentSpec> instruments;  // instrument k + 1 in the module
    std::vector<std::string> patternNames;
    mxm::MxmSong song;  // everything but the instruments' samples
};

// Reads a composition; `source` names the file in error messages.
Composition ReadComposition(const std::string& text, const std::string& source);

}  // namespace musicgen
