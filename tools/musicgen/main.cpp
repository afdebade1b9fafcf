// Builds the game's six music modules from their written compositions.
//   musicgen <asset dir> <composition dir>
// For each composition <item>.txt: synthesises the instruments, writes the module image at its exact
// size, packs it into <asset dir>/<item>.jc, and renders a listening copy to
// <asset dir>/../music-preview/<item>.wav, at the volume the game plays it at. The rendering is
// checked: every module as loud as the others, its peaks low enough to leave room for the sound
// effects above it, and no second without music.
#include <cmath>
#include <cstdio>
#include <future>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "jcpack.h"
#include "mxm_writer.h"
#include "notation.h"
#include "render.h"
#include "synth.h"
#include "wav.h"

namespace {

// Every module plays at this RMS (dBFS) over the whole piece, give or take kLevelToleranceDb, so a
// change of music never changes the loudness; and its peaks stay below kPeakCeilingDb, so the sound
// effects on top of it do not reach the mixer's limiter.
constexpr double kLevelDb = -22.5;
constexpr double kLevelToleranceDb = 1.0;
constexpr double kPeakCeilingDb = -6.0;

double Db(double amplitude) { return 20.0 * std::log10(amplitude > 1e-10 ? amplitude : 1e-10); }

const char* const kItems[] = {"roundMusicA", "roundMusicB", "roundMusicC", "titleMusic", "powerMusic", "entryMusic"};

bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: musicgen <asset dir> <composition dir> [item]\n");
        return 2;
    }
    const std::string assets = argv[1], sources = argv[2];
    const std::string only = argc > 3 ? argv[3] : "";
    const std::string previews = assets + "/../music-preview";
    std::filesystem::create_directories(previews);
    // The six modules are independent: build them side by side, report in order.
    struct Result {
        std::string report, errors;
    };
    std::vector<std::future<Result>> jobs;
    for (const char* item : kItems) {
        if (!only.empty() && only != item) continue;
        jobs.push_back(std::async(std::launch::async, [=] {
            Result r;
            char line[512];
            const std::string path = sources + "/" + item + ".txt";
            try {
                std::ifstream in(path);
                if (!in) throw musicgen::NotationError(path + ": cannot read");
                const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                musicgen::Composition comp = musicgen::ReadComposition(text, path);
                if (comp.item != item) throw musicgen::NotationError(path + ": the song is named '" + comp.item + "'");
                for (const auto& spec : comp.instruments)
                    comp.song.instruments.push_back(musicgen::SynthesiseInstrument(spec));
                std::size_t sampleBytes = 0;
                std::string sizes;
                for (std::size_t i = 0; i < comp.song.instruments.size(); ++i)
                    for (const auto& s : comp.song.instruments[i].samples) {
                        const std::size_t b = s.data.size() * (s.sixteenBit ? 2 : 1);
                        sampleBytes += b;
                        sizes += " " + comp.instruments[i].name + "=" + std::to_string(b);
                    }
                const std::size_t used = mxm::MxmImageSize(comp.song);
                if (used > comp.size)
                    throw musicgen::NotationError("the module needs " + std::to_string(used) + " bytes, " +
                                                  std::to_string(sampleBytes) + " of them samples:" + sizes);
                const auto image = mxm::WriteMxm(comp.song, comp.size);
                const auto block = PackBlock(image.data(), image.size());
                if (!WriteBytes(assets + "/" + item + ".jc", block)) throw musicgen::NotationError("cannot write the block");

                const auto mix = musicgen::RenderSong(comp.song, comp.volumePercent);
                const auto levels = musicgen::MeasureLevels(mix);
                wav::WriteFile(previews + "/" + item + ".wav", wav::Encode(wav::ToPcm16(mix), 44100, 2));
                std::snprintf(line, sizeof line,
                              "%-12s image %zu of %zu bytes, block %zu bytes, %.1f s, rms %.1f dBFS, peak %.1f dBFS, "
                              "quietest second %d at rms %.4f\n",
                              item, used, comp.size, block.size(), mix.size() / 2 / 44100.0, Db(levels.rms),
                              Db(levels.peak), levels.quietestSecond, levels.quietestRms);
                r.report = line;
                if (std::fabs(Db(levels.rms) - kLevelDb) > kLevelToleranceDb) {
                    std::snprintf(line, sizeof line, "%s: the music plays at %.1f dBFS rms, not %.1f +- %.1f\n", item,
                                  Db(levels.rms), kLevelDb, kLevelToleranceDb);
                    r.errors += line;
                }
                if (Db(levels.peak) >= kPeakCeilingDb) {
                    std::snprintf(line, sizeof line, "%s: the music peaks at %.1f dBFS, above %.1f\n", item,
                                  Db(levels.peak), kPeakCeilingDb);
                    r.errors += line;
                }
                if (levels.quietestRms < 0.01) {
                    std::snprintf(line, sizeof line, "%s: second %d is nearly silent (rms %.4f)\n", item,
                                  levels.quietestSecond, levels.quietestRms);
                    r.errors += line;
                }
            } catch (const std::exception& e) {
                r.errors += std::string("musicgen: ") + item + ": " + e.what() + "\n";
            }
            return r;
        }));
    }
    int failures = 0;
    for (auto& job : jobs) {
        const Result r = job.get();
        std::fputs(r.report.c_str(), stdout);
        std::fputs(r.errors.c_str(), stderr);
        failures += !r.errors.empty();
    }
    return failures ? 1 : 0;
}
