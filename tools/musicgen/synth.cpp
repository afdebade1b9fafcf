// Instrument synthesis. Two families:
//  - tones (saw, square, pulse, triangle, sine, organ, soft): additive, with a whole number of points
//    per cycle, so a sustained tone loops exactly; envelope, filter sweep and a detuned second voice
//    (beating over a loop of several cycles) are baked into the points;
//  - hits (kick, snare, hat, openhat, clap, tom, crash, bell): free-running, played once.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace musicgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kC4 = 261.6255653;
constexpr double kBaseRate = 8363.0;  // C-4 plays a sample at this many points per second

struct Rng {
    std::uint32_t s;
    explicit Rng(std::uint32_t seed) : s(seed ? seed : 1) {}
    double Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<double>(s) / 2147483648.0 - 1.0;
    }
};

std::uint32_t Seed(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Relative note and finetune so that a sample of `rate` points per second sounds at its own pitch on
// C-4 (or, for a tone of P points per cycle at rate 261.63 x P, so that every note sounds true).
void SetTuning(mxm::MxmSample& s, double rate) {
    const double semis = 12.0 * std::log2(rate / kBaseRate);
    int rel = static_cast<int>(std::floor(semis));
    int fine = static_cast<int>(std::lround((semis - rel) * 128.0));
    if (fine >= 64) {
        ++rel;
        fine -= 128;
    }
    s.relativeNote = static_cast<std::int8_t>(rel);
    s.finetune = static_cast<std::int8_t>(fine);
}

// Scales to the sample's range (peak 0.95) and stores the points.
void Store(mxm::MxmSample& s, std::vector<double> v, bool sixteen) {
    double peak = 0;
    for (double x : v) peak = std::max(peak, std::fabs(x));
    const double full = sixteen ? 32767.0 : 127.0;
    const double k = peak > 0 ? 0.95 * full / peak : 0.0;
    s.sixteenBit = sixteen;
    s.data.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        s.data[i] = static_cast<std::int16_t>(std::clamp(std::lround(v[i] * k), -std::lround(full) - 1, std::lround(full)));
}

double HarmonicAmp(const std::string& kind, int h, double duty) {
    switch (kind[0]) {
        case 's':
            if (kind == "saw") return 1.0 / h;
            if (kind == "square") return (h % 2) ? 1.0 / h : 0.0;
            if (kind == "sine") return h == 1 ? 1.0 : 0.0;
            if (kind == "soft") return 1.0 / (double(h) * h);
            break;
        case 'p':
            return std::sin(kPi * h * duty) / h;
        case 't':
            return (h % 2) ? ((h / 2) % 2 ? -1.0 : 1.0) / (double(h) * h) : 0.0;
        case 'o': {
            static const double bars[] = {0, 1.0, 0.7, 0.45, 0.35, 0.0, 0.22, 0.0, 0.25};
            return h < 9 ? bars[h] : 0.0;
        }
    }
    return 0.0;
}

mxm::MxmSample Tone(const InstrumentSpec& spec) {
    const int p = static_cast<int>(spec.Get("p", 64));
    const double duty = spec.Get("duty", 0.25);
    const double attack = spec.Get("attack", 0.004);
    const double decay = spec.Get("decay", 0.0);
    const double sustain = spec.Get("sustain", 1.0);
    const double cut = spec.Get("cut", 12.0);
    const double cutEnd = spec.Get("cutend", cut);
    const double sweep = spec.Get("sweep", 0.15);
    const double hdamp = spec.Get("hdamp", 0.0);  // higher harmonics die sooner (plucked strings)
    const int detune = static_cast<int>(spec.Get("detune", 0));
    const double mix2 = spec.Get("mix2", 0.6);
    const double root = kC4 * std::pow(2.0, spec.Get("root", 4) - 4);
    const bool sixteen = spec.Get("bits", 8) == 16;
    const int loop = p * (detune > 0 ? detune : 1);
    const bool loops = sustain > 0.0;

    // A chord tone: the cycle is that of a note `div` times lower than the played one, and each chord
    // note is a harmonic of it (just intonation), with its own overtones.
    std::vector<int> tones{1};
    int div = 1;
    auto chord = spec.words.find("chord");
    if (chord != spec.words.end()) {
        const std::string& c = chord->second;
        if (c == "M") tones = {4, 5, 6}, div = 4;
        else if (c == "m") tones = {10, 12, 15}, div = 10;
        else if (c == "m7") tones = {10, 12, 15, 18}, div = 10;
        else if (c == "M7") tones = {8, 10, 12, 15}, div = 8;
        else if (c == "7") tones = {4, 5, 6, 7}, div = 4;
        else if (c == "5") tones = {2, 3}, div = 2;
        else throw NotationError("instrument '" + spec.name + "': unknown chord '" + c + "'");
    }
    const double rate = root * p / div;  // points per second at the root note

    int count;
    int holdPoints = 0;
    if (loops) {
        const double hold = spec.Get("hold", decay > 0 ? std::min(5.0 * decay, 2.0) : attack + 0.01);
        holdPoints = static_cast<int>(std::ceil(hold * rate / loop)) * loop;
        count = holdPoints + loop;
    } else {
        count = static_cast<int>(spec.Get("len", decay > 0 ? 5.0 * decay : 0.5) * rate);
    }
    const int maxHarmonic = p / 2 - 1;
    std::vector<double> v(count);
    for (int i = 0; i < count; ++i) {
        const int frozen = loops && i >= holdPoints ? holdPoints : i;  // envelope stands still in the loop
        const double t = frozen / rate;
        double env = t < attack ? t / attack : 1.0;
        if (decay > 0 && t >= attack) env = sustain + (1.0 - sustain) * std::exp(-(t - attack) / decay);
        if (!loops && i > count * 0.9) env *= (count - i) / (count * 0.1);
        const double c = cutEnd + (cut - cutEnd) * std::exp(-t / sweep);
        double x = 0;
        for (int m : tones)
        for (int h = 1; h * m <= maxHarmonic; ++h) {
            double a = HarmonicAmp(spec.kind, h, duty);
            if (a == 0.0) continue;
            const double rel = h / c;
            a /= std::sqrt(1.0 + rel * rel * rel * rel);
            if (hdamp > 0 && decay > 0) a *= std::exp(-t * hdamp * (h - 1) / decay);
            if (std::fabs(a) < 1e-5) continue;
            const bool pulse = spec.kind == "pulse";
            const double ph1 = kTwoPi * h * m * double(i) / p;
            x += a * (pulse ? std::cos(ph1) : std::sin(ph1));
            if (detune > 0) {
                const double ph2 = kTwoPi * h * m * double(i) * (detune + 1) / (double(detune) * p);
                x += mix2 * a * (pulse ? std::cos(ph2) : std::sin(ph2));
            }
        }
        v[i] = x * env;
    }
    mxm::MxmSample s;
    Store(s, v, sixteen);
    if (loops) {
        s.loopStart = static_cast<std::uint32_t>(holdPoints);
        s.loopLength = static_cast<std::uint32_t>(loop);
    }
    SetTuning(s, kC4 * p / div);
    return s;
}

// One-pole filters on a running signal.
struct OnePole {
    double a, y = 0;
    OnePole(double cutoff, double rate) : a(1.0 - std::exp(-kTwoPi * cutoff / rate)) {}
    double Low(double x) { return y += a * (x - y); }
    double High(double x) { return x - Low(x); }
};

mxm::MxmSample Hit(const InstrumentSpec& spec) {
    const std::string& k = spec.kind;
    const bool bright = k == "hat" || k == "openhat" || k == "crash";
    const double rate = spec.Get("rate", bright ? 2 * 16726.0 : 16726.0);
    const double len = spec.Get("len", k == "kick" ? 0.35 : k == "hat" ? 0.08 : k == "openhat" ? 0.35
                                       : k == "crash" ? 1.2 : k == "bell" ? 1.2 : k == "tom" ? 0.4 : 0.25);
    const double decay = spec.Get("decay", len / 4);
    const double tone = spec.Get("tone", k == "kick" ? 48 : k == "tom" ? 110 : k == "snare" ? 185 : kC4);
    const bool sixteen = spec.Get("bits", 8) == 16;
    const int count = static_cast<int>(len * rate);
    Rng rng(Seed(spec.name));
    OnePole hp(spec.Get("hp", bright ? 6000 : 1200), rate), lp(spec.Get("lp", bright ? 14000 : 7000), rate);
    std::vector<double> v(count);
    double phase = 0, phase2 = 0;
    for (int i = 0; i < count; ++i) {
        const double t = i / rate;
        const double tail = std::min(1.0, (count - i) / (0.05 * count + 1));
        double x = 0;
        if (k == "kick") {
            const double f = tone + tone * 2.5 * std::exp(-t / 0.025);
            phase += f / rate;
            x = std::sin(kTwoPi * phase) * std::exp(-t / decay);
            x += 0.4 * lp.Low(rng.Next()) * std::exp(-t / 0.006);
            x = std::tanh(1.6 * x);
        } else if (k == "tom") {
            const double f = tone * (1.0 + 0.6 * std::exp(-t / 0.04));
            phase += f / rate;
            x = std::sin(kTwoPi * phase) * std::exp(-t / decay) + 0.15 * lp.Low(rng.Next()) * std::exp(-t / 0.02);
        } else if (k == "snare") {
            phase += tone * (1.0 + 0.3 * std::exp(-t / 0.01)) / rate;
            const double noise = lp.Low(hp.High(rng.Next()));
            x = 0.55 * std::sin(kTwoPi * phase) * std::exp(-t / (decay * 0.5)) + 0.9 * noise * std::exp(-t / decay);
        } else if (k == "hat" || k == "openhat") {
            // Noise plus a cluster of square partials, for the metallic ring.
            double metal = 0;
            static const double ratios[] = {1.0, 1.342, 1.2312, 1.6532, 1.9523, 2.1523};
            for (double r : ratios) metal += std::sin(kTwoPi * 4100.0 * r * t) > 0 ? 1.0 : -1.0;
            x = hp.High(0.6 * rng.Next() + 0.08 * metal) * std::exp(-t / decay);
        } else if (k == "clap") {
            const double burst = t < 0.03 ? std::exp(-std::fmod(t, 0.01) / 0.003) : std::exp(-(t - 0.03) / decay);
            x = lp.Low(hp.High(rng.Next())) * burst;
        } else if (k == "crash") {
            double metal = 0;
            static const double ratios[] = {1.0, 1.483, 1.932, 2.546, 2.63, 3.897};
            for (double r : ratios) metal += std::sin(kTwoPi * 2300.0 * r * t) > 0 ? 1.0 : -1.0;
            x = hp.High(0.7 * rng.Next() + 0.05 * metal) * std::exp(-t / decay) * std::min(1.0, t / 0.002);
        } else if (k == "bell") {
            const double index = spec.Get("index", 2.5) * std::exp(-t / (decay * 0.4));
            phase += tone / rate;
            phase2 += tone * spec.Get("ratio", 3.5) / rate;
            x = std::sin(kTwoPi * phase + index * std::sin(kTwoPi * phase2)) * std::exp(-t / decay) *
                std::min(1.0, t / 0.002);
        } else {
            throw NotationError("instrument '" + spec.name + "': unknown kind '" + k + "'");
        }
        v[i] = x * tail;
    }
    mxm::MxmSample s;
    Store(s, v, sixteen);
    // A bell is pitched and plays in tune on every note (its tone is only where it was made); a drum
    // sounds as made on C-4.
    SetTuning(s, k == "bell" ? rate * kC4 / tone : rate);
    return s;
}

}  // namespace

mxm::MxmInstrument SynthesiseInstrument(const InstrumentSpec& spec) {
    static const char* kTones[] = {"saw", "square", "pulse", "triangle", "sine", "organ", "soft"};
    mxm::MxmInstrument ins;
    mxm::MxmSample s;
    bool tone = false;
    for (const char* t : kTones) tone = tone || spec.kind == t;
    s = tone ? Tone(spec) : Hit(spec);
    s.volume = static_cast<std::uint8_t>(std::clamp(static_cast<int>(spec.Get("vol", 64)), 0, 64));
    s.pan = static_cast<std::uint8_t>(std::clamp(static_cast<int>(spec.Get("pan", 128)), 0, 255));
    ins.samples.push_back(std::move(s));
    return ins;
}

}  // namespace musicgen
