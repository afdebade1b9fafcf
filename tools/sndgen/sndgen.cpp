// Synthesises the game's nine sound effects as 16-bit mono PCM WAV files.
//   sndgen <asset dir>
// Every sound has a fixed rate and length and is levelled by how loud it sounds, not by its peak;
// everything here is deterministic, so the same bytes come out of every build.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "wav.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

struct Rng {
    std::uint32_t s;
    explicit Rng(std::uint32_t seed) : s(seed ? seed : 1) {}
    double Next() {  // -1..1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<double>(s) / 2147483648.0 - 1.0;
    }
};

// Smooths the step of a naive pulse or saw at a wrap (polyBLEP), so sweeps do not alias harshly.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// An oscillator driven by a frequency per sample.
struct Osc {
    double phase = 0.0;  // 0..1
    double Step(double freq, double rate) {
        const double dt = freq / rate;
        phase += dt;
        phase -= std::floor(phase);
        return dt;
    }
    double Sine() const { return std::sin(kTwoPi * phase); }
    double Triangle() const { return 1.0 - 4.0 * std::fabs(phase - 0.5); }
    double Pulse(double duty, double dt) const {
        double v = phase < duty ? 1.0 : -1.0;
        v += PolyBlep(phase, dt);
        double p2 = phase - duty;
        p2 -= std::floor(p2);
        v -= PolyBlep(p2, dt);
        return v;
    }
    double Saw(double dt) const { return 2.0 * phase - 1.0 - PolyBlep(phase, dt); }
};

struct OnePole {  // low pass; HighPass() gives the complement
    double a = 0, y = 0;
    OnePole(double cutoff, double rate) { a = 1.0 - std::exp(-kTwoPi * cutoff / rate); }
    double LowPass(double x) { return y += a * (x - y); }
    double HighPass(double x) { return x - LowPass(x); }
};

double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Attack in seconds, then the sound; the last `release` seconds fade to silence.
double Edges(double t, double length, double attack, double release) {
    double g = 1.0;
    if (attack > 0 && t < attack) g *= t / attack;
    if (release > 0 && t > length - release) g *= Clamp01((length - t) / release);
    return g;
}

// A second-order filter section (direct form I), coefficients normalised by a0.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Biquad(double b0_, double b1_, double b2_, double a0, double a1_, double a2_)
        : b0(b0_ / a0), b1(b1_ / a0), b2(b2_ / a0), a1(a1_ / a0), a2(a2_ / a0) {}
    double Run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The sound as the ear weighs its loudness (the K weighting of broadcast loudness meters): a shelf
// of +4 dB above about 1.5 kHz, and the deep bass rolled off below about 40 Hz.
std::vector<double> EarWeighted(const std::vector<double>& s, int rate) {
    const double A = std::pow(10.0, 4.0 / 40.0), w = kTwoPi * 1500.0 / rate;
    const double shelfAlpha = std::sin(w) / std::sqrt(2.0), c = std::cos(w), r = 2.0 * std::sqrt(A) * shelfAlpha;
    Biquad shelf(A * ((A + 1) + (A - 1) * c + r), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - r),
                 (A + 1) - (A - 1) * c + r, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - r);
    const double w2 = kTwoPi * 38.0 / rate, alpha = std::sin(w2), c2 = std::cos(w2);  // Q = 0.5
    Biquad highPass((1 + c2) / 2, -(1 + c2), (1 + c2) / 2, 1 + alpha, -2 * c2, 1 - alpha);
    std::vector<double> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = highPass.Run(shelf.Run(s[i]));
    return out;
}

// Scales the sound so that its loudest fifth of a second, ear-weighted, has an RMS of `db` dBFS:
// a short blip and a long whistle, a high chime and a low thump then strike the ear alike.
void Level(std::vector<double>& s, int rate, double db) {
    const std::vector<double> heard = EarWeighted(s, rate);
    const std::size_t window = std::min(heard.size(), static_cast<std::size_t>(rate / 5));
    if (window == 0) return;
    double sum = 0, loudest = 0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        sum += heard[i] * heard[i];
        if (i >= window) sum -= heard[i - window] * heard[i - window];
        if (i + 1 >= window) loudest = std::max(loudest, sum);
    }
    const double rms = std::sqrt(loudest / static_cast<double>(window));
    if (rms <= 0) return;
    const double k = std::pow(10.0, db / 20.0) / rms;
    for (double& v : s) v *= k;
}

// Removes any DC offset, so the start and the end sit on zero.
void RemoveDc(std::vector<double>& s) {
    double mean = 0;
    for (double v : s) mean += v;
    mean /= static_cast<double>(s.size());
    for (double& v : s) v -= mean;
}

using Sample = std::vector<double>;

// 1: the hero jumps. A springy pulse that shoots up and settles, bright but short.
Sample Jump(int rate, int count) {
    Sample s(count);
    Osc a, b;
    OnePole lp(2600, rate);
    const double len = static_cast<double>(count) / rate;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        double f = 280.0 + 620.0 * (1.0 - std::exp(-t / 0.07));
        f *= 1.0 + 0.012 * std::sin(kTwoPi * 9.0 * t) * Clamp01(t / 0.2);
        const double dta = a.Step(f, rate);
        b.Step(f * 2.003, rate);
        double v = 0.75 * a.Pulse(0.30, dta) + 0.25 * b.Triangle();
        v *= std::exp(-t / 0.13) * Edges(t, len, 0.002, 0.03);
        s[i] = lp.LowPass(v);
    }
    return s;
}

// 2: a walker starts to fall. A cartoon whistle sliding down, with a wobble that grows.
Sample WalkerFall(int rate, int count) {
    Sample s(count);
    Osc a, b;
    const double len = static_cast<double>(count) / rate;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double p = t / len;
        double f = 1500.0 * std::pow(170.0 / 1500.0, p);
        f *= 1.0 + 0.025 * p * std::sin(kTwoPi * 7.0 * t);
        a.Step(f, rate);
        b.Step(f * 0.5, rate);
        double v = 0.8 * a.Sine() + 0.15 * a.Triangle() + 0.2 * b.Sine() * p;
        v *= (0.55 + 0.45 * (1.0 - p)) * Edges(t, len, 0.01, 0.22);
        s[i] = v;
    }
    return s;
}

// A bell partial set: fundamental with a slightly inharmonic sparkle, struck at `start`.
double Bell(double t, double start, double f, double decay) {
    const double u = t - start;
    if (u < 0) return 0.0;
    const double attack = Clamp01(u / 0.002);
    return attack * (std::sin(kTwoPi * f * u) * std::exp(-u / decay) +
                     0.35 * std::sin(kTwoPi * f * 2.0 * u) * std::exp(-u / (decay * 0.5)) +
                     0.18 * std::sin(kTwoPi * f * 3.01 * u) * std::exp(-u / (decay * 0.3)) +
                     0.10 * std::sin(kTwoPi * f * 4.2 * u) * std::exp(-u / (decay * 0.15)));
}

// 3: a bomb is taken. A bright two-note chime, E6 then B6, with a high sparkle.
Sample BombTaken(int rate, int count) {
    Sample s(count);
    const double len = static_cast<double>(count) / rate;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0.8 * Bell(t, 0.0, 1318.5, 0.12) + 1.0 * Bell(t, 0.075, 1975.5, 0.2) +
                   0.25 * Bell(t, 0.15, 2637.0, 0.12);
        s[i] = v * Edges(t, len, 0.0, 0.05);
    }
    return s;
}

// 4: a fire bomb is taken, and the menu steps. A crisp square blip jumping an octave.
Sample FireBomb(int rate, int count) {
    Sample s(count);
    Osc a, b;
    OnePole lp(6000, rate);
    const double len = static_cast<double>(count) / rate;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = t < 0.045 ? 880.0 : 1760.0;
        const double dta = a.Step(f, rate);
        const double dtb = b.Step(f * 1.5, rate);
        double v = 0.7 * a.Pulse(0.5, dta) + 0.3 * b.Pulse(0.25, dtb) * (t < 0.045 ? 0.0 : 1.0);
        const double seg = t < 0.045 ? t : t - 0.045;
        v *= std::exp(-seg / (t < 0.045 ? 0.08 : 0.075)) * Edges(t, len, 0.001, 0.02);
        s[i] = lp.LowPass(v);
    }
    return s;
}

// 5: the hero is knocked down. A harsh falling buzz, two pulses a tritone apart, with a crunch.
Sample Hit(int rate, int count) {
    Sample s(count);
    Osc a, b;
    Rng rng(0x5eed);
    OnePole lp(2800, rate);
    const double len = static_cast<double>(count) / rate;
    double held = 0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = 90.0 + 430.0 * std::exp(-t / 0.12);
        const double dta = a.Step(f, rate);
        const double dtb = b.Step(f * 1.414, rate);
        if (i % 3 == 0) held = rng.Next();
        const double noise = held * std::exp(-t / 0.05);
        double v = 0.55 * a.Pulse(0.5, dta) + 0.35 * b.Saw(dtb) + 0.6 * noise;
        v *= std::exp(-t / 0.2) * Edges(t, len, 0.001, 0.05);
        s[i] = lp.LowPass(v);
    }
    return s;
}

// 6: a new walker is released. A warp-in: a chorused sweep rising under a tremolo, with sparkles.
Sample Spawn(int rate, int count) {
    Sample s(count);
    Osc a, b, c;
    Rng rng(0xabc1);
    OnePole lp(5000, rate);
    const double len = static_cast<double>(count) / rate;
    double sparkleF = 0, sparkleStart = -1;
    Osc sp;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double p = t / len;
        const double f = 180.0 * std::pow(9.0, std::min(p / 0.85, 1.0));
        const double dta = a.Step(f, rate);
        b.Step(f * 1.007, rate);
        c.Step(f * 0.5, rate);
        const double trem = 0.6 + 0.4 * std::sin(kTwoPi * (10.0 + 8.0 * p) * t);
        double v = 0.45 * a.Saw(dta) + 0.4 * b.Triangle() + 0.3 * c.Sine();
        v = lp.LowPass(v) * trem;
        // Sparkles: short high sine pings every 60 ms in the second half.
        if (p > 0.35 && i % (rate * 6 / 100) == 0) {
            sparkleF = 2000.0 + 1500.0 * (0.5 + 0.5 * rng.Next());
            sparkleStart = t;
        }
        if (sparkleStart >= 0) {
            sp.Step(sparkleF, rate);
            v += 0.25 * sp.Sine() * std::exp(-(t - sparkleStart) / 0.025);
        }
        const double swell = Clamp01(p / 0.15) * (p > 0.8 ? Clamp01((1.0 - p) / 0.2) : 1.0);
        s[i] = v * swell * Edges(t, len, 0.005, 0.02);
    }
    return s;
}

// 7: a walker lands and changes. A low thump, then a wobbling rise as it turns into something else.
Sample WalkerLanded(int rate, int count) {
    Sample s(count);
    Osc thump, w, w2;
    Rng rng(0x1a2b);
    OnePole noiseLp(900, rate);
    const double len = static_cast<double>(count) / rate;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        thump.Step(45.0 + 110.0 * std::exp(-t / 0.03), rate);
        double v = 1.0 * thump.Sine() * std::exp(-t / 0.12);
        v += 0.5 * noiseLp.LowPass(rng.Next()) * std::exp(-t / 0.04);
        if (t > 0.12) {
            const double u = t - 0.12;
            const double f = 260.0 * std::pow(2.0, u / 0.45) * (1.0 + 0.08 * std::sin(kTwoPi * 16.0 * u));
            const double dt = w.Step(f, rate);
            w2.Step(f * 1.5, rate);
            const double g = Clamp01(u / 0.04) * std::exp(-u / 0.35);
            v += g * (0.4 * w.Pulse(0.35, dt) + 0.3 * w2.Triangle());
        }
        s[i] = v * Edges(t, len, 0.001, 0.08);
    }
    return s;
}

// 8: the hero eats a frightened enemy. Three quick chomps, then a rising, triumphant glide.
Sample Eat(int rate, int count) {
    Sample s(count);
    Osc a, b;
    OnePole lp(4500, rate);
    const double len = static_cast<double>(count) / rate;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        double f, g;
        if (t < 0.27) {
            const double u = std::fmod(t, 0.09);
            f = 700.0 - 3200.0 * u + 80.0 * std::floor(t / 0.09);
            g = Clamp01(u / 0.004) * Clamp01((0.085 - u) / 0.01);
        } else {
            const double u = t - 0.27;
            f = 420.0 * std::pow(2.0, u / 0.16);
            f = std::min(f, 2400.0);
            g = Clamp01(u / 0.01) * std::exp(-u / 0.25);
        }
        const double dta = a.Step(f, rate);
        b.Step(f * 2.0, rate);
        double v = g * (0.6 * a.Saw(dta) * 0.6 + 0.5 * a.Triangle() + 0.2 * b.Sine());
        s[i] = lp.LowPass(v) * Edges(t, len, 0.0, 0.03);
    }
    return s;
}

// 9: the power ball is loose. A pulsing, wailing tone that loops seamlessly: every frequency
// and every modulation makes a whole number of cycles over the loop, and the filters run over
// two loops first so the kept loop starts in their steady state.
Sample PowerLoop(int rate, int count) {
    const double loopSeconds = static_cast<double>(count) / rate;
    auto cyclesHz = [&](double approxHz) { return std::round(approxHz * loopSeconds) / loopSeconds; };
    const double f0 = cyclesHz(196.0);
    const double wail = cyclesHz(1.46);    // pitch swing
    const double pulse = cyclesHz(5.85);   // amplitude throb
    const double shimmer = cyclesHz(0.73); // brightness sweep
    Osc a, b, c, lfo1, lfo2, lfo3;
    OnePole lp(1800, rate), dcBlock(20, rate);
    Sample s(count);
    for (int i = 0; i < 3 * count; ++i) {
        lfo1.Step(wail, rate);
        lfo2.Step(pulse, rate);
        lfo3.Step(shimmer, rate);
        const double bend = 1.0 + 0.06 * lfo1.Sine();
        const double dta = a.Step(f0 * bend, rate);
        const double dtb = b.Step(f0 * 1.5 * bend, rate);
        c.Step(f0 * 2.0 * bend, rate);
        double v = 0.5 * a.Saw(dta) + 0.3 * b.Pulse(0.5, dtb) + 0.25 * c.Sine();
        lp.a = 1.0 - std::exp(-kTwoPi * (1200.0 + 900.0 * (0.5 + 0.5 * lfo3.Sine())) / rate);
        v = lp.LowPass(v);
        v *= 0.55 + 0.45 * (0.5 + 0.5 * lfo2.Sine());
        v = dcBlock.HighPass(v);
        if (i >= 2 * count) s[i - 2 * count] = v;
    }
    return s;
}

// The sounds play over music whose RMS is about -22.5 dBFS: a short sound a little above it, the
// power ball's loop, which runs for seconds under everything, a little below.
constexpr double kLevelDb = -21.0;
constexpr double kLoopLevelDb = -25.0;

struct Effect {
    const char* item;
    int rate;
    int count;
    std::function<Sample(int, int)> make;
    bool loops;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sndgen <asset dir>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const Effect effects[] = {
        {"soundJump.wav", 8000, 4032, Jump, false},
        {"soundWalkerFall.wav", 22050, 23323, WalkerFall, false},
        {"soundBomb.wav", 22050, 15415, BombTaken, false},
        {"soundFireBomb.wav", 22050, 7116, FireBomb, false},
        {"soundHit.wav", 8000, 4032, Hit, false},
        {"soundSpawn.wav", 22050, 26684, Spawn, false},
        {"soundWalkerLanded.wav", 22050, 19056, WalkerLanded, false},
        {"soundEat.wav", 22050, 15881, Eat, false},
        {"soundPowerLoop.wav", 22050, 120668, PowerLoop, true},
    };
    for (const Effect& e : effects) {
        Sample s = e.make(e.rate, e.count);
        if (e.loops) RemoveDc(s);
        Level(s, e.rate, e.loops ? kLoopLevelDb : kLevelDb);
        std::vector<float> f(s.begin(), s.end());
        const auto bytes = wav::Encode(wav::ToPcm16(f), e.rate, 1);
        if (!wav::WriteFile(dir + "/" + e.item, bytes)) {
            std::fprintf(stderr, "sndgen: cannot write %s/%s\n", dir.c_str(), e.item);
            return 1;
        }
    }
    return 0;
}
