/*
 * Renders a module description to interleaved stereo and measures the result's loudness.
 * RenderSong walks the order list, each pattern's rows and each row's `speed` ticks. On every tick
 * it first updates one Voice per channel from the cell: tick 0 reads the note, instrument and
 * effect, and later ticks apply the slides. It then mixes that tick's share of frames from every
 * playing voice into the buffer. Voice state carries across rows and patterns, so an instrument,
 * volume or effect memory stays until a cell changes it. MeasureLevels reads the buffer RenderSong
 * returns.
 */
#include "render.h"

#include <algorithm>
#include <cmath>

namespace musicgen {
namespace {

constexpr int kRate = 44100;

// Per-channel playing state; `sample` points into `song.instruments`, so it is only valid during
// one RenderSong call.
struct Voice {
    const mxm::MxmSample* sample = nullptr;
    int instrument = 0;
    double pos = 0;
    bool playing = false;
    double tickPitch = 0;  // this tick's pitch with arpeggio and vibrato
    double pitch = 0;    // semitones relative to C-4, slides included
    double target = 0;   // tone portamento target
    int volume = 64;
    int pan = 128;
    int effect = 0, param = 0;
    int lastVibrato = 0, lastSlide = 0, lastPorta = 0;
    int vibratoPhase = 0;
};

// Playback speed in points per second; pitch 0 with relativeNote 0 and finetune 0 gives 8363,
// pitch 12 gives 16726, and finetune counts 128ths of a semitone.
double Rate(const mxm::MxmSample& s, double pitch) {
    return 8363.0 * std::pow(2.0, (pitch + s.relativeNote) / 12.0 + s.finetune / 1536.0);
}

}  // namespace

std::vector<float> RenderSong(const mxm::MxmSong& song, int percent) {
    std::vector<float> out;
    std::vector<Voice> voices(static_cast<std::size_t>(song.channels));
    // Divides by the square root of the channel count so that full mixes stay near the same level;
    // 4 channels at 100 percent give 0.25.
    const double gain = 0.5 / std::sqrt(static_cast<double>(song.channels)) * percent / 100.0;
    const int speed = song.speed;
    // Tempo 125 gives 0.02 s per tick, 882 frames.
    const double tickSeconds = 2.5 / song.tempo;
    // Tempo 120 gives 918.75 frames per tick, so the fraction piles up and every fourth tick gets
    // 919 frames.
    double tickClock = 0;  // fractional output frames owed
    std::size_t rows = 0;
    for (std::uint8_t order : song.orders) rows += static_cast<std::size_t>(song.patterns.at(order).rows);
    // Doubles the frame estimate for two values per frame, with a small margin.
    out.reserve(static_cast<std::size_t>(rows * speed * tickSeconds * kRate + 16) * 2);

    for (std::uint8_t order : song.orders) {
        const mxm::MxmPattern& pat = song.patterns.at(order);
        for (int row = 0; row < pat.rows; ++row) {
            for (int tick = 0; tick < speed; ++tick) {
                for (int c = 0; c < song.channels; ++c) {
                    Voice& v = voices[static_cast<std::size_t>(c)];
                    const mxm::MxmCell& cell = pat.At(row, c);
                    double vibrato = 0;
                    if (tick == 0) {
                        v.effect = cell.effect;
                        v.param = cell.param;
                        // An instrument number carries over to later cells that leave it at 0.
                        if (cell.instrument > 0) v.instrument = cell.instrument;
                        const mxm::MxmInstrument* ins =
                            v.instrument > 0 ? &song.instruments.at(static_cast<std::size_t>(v.instrument - 1)) : nullptr;
                        // Note 49 is C-4, so pitch is counted in semitones from it; keymap picks
                        // the sample for the note.
                        if (cell.note >= 1 && cell.note <= 96 && ins && !ins->samples.empty()) {
                            const mxm::MxmSample& s = ins->samples.at(ins->keymap[cell.note - 1]);
                            // With tone portamento on a voice already sounding, the note only sets
                            // a new target and the sample keeps playing.
                            if (cell.effect == mxm::kTonePorta && v.playing) {
                                v.target = cell.note - 49;
                            } else {
                                v.sample = &s;
                                v.pos = 0;
                                v.playing = true;
                                v.pitch = v.target = cell.note - 49;
                                v.vibratoPhase = 0;
                            }
                            // Volume and pan reset from the sample only when the cell names an
                            // instrument.
                            if (cell.instrument > 0) {
                                v.volume = s.volume;
                                v.pan = s.pan;
                            }
                        } else if (cell.note == 0 && cell.instrument > 0 && ins && !ins->samples.empty()) {
                            v.volume = ins->samples[0].volume;
                            v.pan = ins->samples[0].pan;
                        } else if (cell.note == mxm::kKeyOff) {
                            v.playing = false;
                        }
                        // Runs after the note handling so it overrides the sample volume; 0x50
                        // gives 64. A set-volume effect then overrides the volume column, capped
                        // at 64.
                        if (cell.volume >= 0x10) v.volume = cell.volume - 0x10;
                        if (v.effect == mxm::kSetVolume) v.volume = std::min<int>(v.param, 64);
                        // A zero parameter reuses the last nonzero one.
                        if (v.effect == mxm::kVibrato && v.param) v.lastVibrato = v.param;
                        if (v.effect == mxm::kVolumeSlide && v.param) v.lastSlide = v.param;
                        if (v.effect == mxm::kTonePorta && v.param) v.lastPorta = v.param;
                    } else {
                        if (v.effect == mxm::kVolumeSlide) {
                            // The high nibble slides up and the low nibble slides down, with up
                            // winning if both are set; 0x04 lowers the volume by 4 on each tick
                            // after the first.
                            const int up = v.lastSlide >> 4, down = v.lastSlide & 15;
                            v.volume = std::clamp(v.volume + (up ? up : -down), 0, 64);
                        } else if (v.effect == mxm::kPortaUp) {
                            // The parameter is in sixteenths of a semitone per tick, so 0x20
                            // raises the pitch 2 semitones a tick.
                            v.pitch += v.param / 16.0;
                        } else if (v.effect == mxm::kPortaDown) {
                            v.pitch -= v.param / 16.0;
                        } else if (v.effect == mxm::kTonePorta) {
                            const double step = v.lastPorta / 16.0;
                            // Steps toward the target without passing it.
                            v.pitch = v.pitch < v.target ? std::min(v.target, v.pitch + step) : std::max(v.target, v.pitch - step);
                        } else if (v.effect == mxm::kExtended && (v.param >> 4) == 0xC && (v.param & 15) == tick) {
                            v.volume = 0;
                        }
                    }
                    double arp = 0;
                    // Arpeggio 0x47 adds 0, 4, 7 semitones on ticks 0, 1, 2 and repeats.
                    if (v.effect == mxm::kArpeggio && v.param) {
                        const int step = tick % 3;
                        arp = step == 1 ? (v.param >> 4) : step == 2 ? (v.param & 15) : 0;
                    }
                    if (v.effect == mxm::kVibrato) {
                        const int depth = v.lastVibrato & 15, spd = v.lastVibrato >> 4;
                        // A peak of depth/8 semitones, with 64 phase steps per cycle; 0x48 swings
                        // ±1 semitone, one cycle in 16 ticks.
                        vibrato = depth / 8.0 * std::sin(2.0 * 3.14159265358979 * v.vibratoPhase / 64.0);
                        if (tick > 0) v.vibratoPhase += spd;
                    }
                    v.tickPitch = v.pitch + arp + vibrato;
                }
                // Mix one tick.
                tickClock += tickSeconds * kRate;
                const int frames = static_cast<int>(tickClock);
                tickClock -= frames;
                const std::size_t base = out.size();
                out.resize(base + static_cast<std::size_t>(frames) * 2, 0.0f);
                // Each voice adds into the zero-filled frames for this tick.
                for (Voice& v : voices) {
                    if (!v.playing || !v.sample || v.sample->data.empty()) continue;
                    const mxm::MxmSample& s = *v.sample;
                    const double step = Rate(s, v.tickPitch) / kRate;
                    const double full = s.sixteenBit ? 32768.0 : 128.0;
                    // Divides by 128 or 32768 to bring points to full scale 1.0.
                    const double amp = gain * v.volume / 64.0 / full;
                    // Pan 0 is left only; 128 gives about 0.71 on each side.
                    const double left = std::sqrt(1.0 - v.pan / 255.0) * amp;  // equal power, as the player
                    const double right = std::sqrt(v.pan / 255.0) * amp;
                    const std::size_t len = s.data.size();
                    for (int f = 0; f < frames && v.playing; ++f) {
                        const std::size_t i = static_cast<std::size_t>(v.pos);
                        const double frac = v.pos - static_cast<double>(i);
                        std::size_t j = i + 1;
                        // Linear interpolation; in a loop the next point wraps to loopStart, and
                        // past an unlooped end it is taken as 0.
                        if (s.loopLength && j >= s.loopStart + s.loopLength) j = s.loopStart;
                        const double a = s.data[i], b = j < len ? s.data[j] : 0.0;
                        const double x = a + (b - a) * frac;
                        out[base + 2 * f] += static_cast<float>(x * left);
                        out[base + 2 * f + 1] += static_cast<float>(x * right);
                        v.pos += step;
                        // A looped voice wraps back by whole loop lengths and keeps the fraction.
                        // An unlooped voice stops, and the rest of the tick stays silent.
                        if (s.loopLength) {
                            const double end = s.loopStart + s.loopLength;
                            while (v.pos >= end) v.pos -= s.loopLength;
                        } else if (v.pos >= static_cast<double>(len)) {
                            v.playing = false;
                        }
                    }
                }
            }
        }
    }
    return out;
}

Levels MeasureLevels(const std::vector<float>& stereo) {
    Levels l;
    // One second is 2 × 44100 values because the buffer is interleaved.
    const std::size_t second = 2 * kRate;
    l.quietestRms = 1e9;
    double energy = 0;
    for (float x : stereo) {
        l.peak = std::max(l.peak, static_cast<double>(std::fabs(x)));
        energy += double(x) * x;
    }
    l.rms = stereo.empty() ? 0.0 : std::sqrt(energy / static_cast<double>(stereo.size()));
    // Only whole seconds are measured; a trailing part is ignored.
    for (std::size_t start = 0; start + second <= stereo.size(); start += second) {
        double e = 0;
        for (std::size_t i = start; i < start + second; ++i) e += double(stereo[i]) * stereo[i];
        const double rms = std::sqrt(e / second);
        if (rms < l.quietestRms) {
            l.quietestRms = rms;
            l.quietestSecond = static_cast<int>(start / second);
        }
    }
    // With less than one whole second, the 1e9 start value never changed; it becomes 0 and the
    // second stays 0.
    if (l.quietestRms > 1e8) l.quietestRms = 0;
    return l;
}

}  // namespace musicgen
