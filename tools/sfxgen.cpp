// sfxgen: synthesises every sound clip of the game from fixed seeds and writes them as 16-bit mono WAV files.
// Usage: sfxgen OUTPUT_DIR [--list]
// Nothing is downloaded and nothing random leaks in: the same source always produces the same files.
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2 * kPi;
using Buffer = std::vector<float>;

int Samples(float seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
float Seconds(int sample) { return static_cast<float>(sample) / kRate; }
float MidiHz(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// ---------------------------------------------------------------------------------------------------------------
// Building blocks: noise, oscillators, envelopes, filters.

// A small xorshift so that every clip has its own reproducible noise, independent of the standard library.
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float Uniform() { return static_cast<float>(Next() >> 8) * (1.f / 16777216.f); }
    float Range(float a, float b) { return a + (b - a) * Uniform(); }
    int Int(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    float Noise() { return Uniform() * 2.f - 1.f; }
};

// Smooths the step of a naive saw or square so high notes do not alias into whistles.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.f;
    }
    if (t > 1.f - dt) {
        t = (t - 1.f) / dt;
        return t * t + t + t + 1.f;
    }
    return 0.f;
}

struct Osc {
    float phase = 0, dt = 0;
    float Advance(float hz) {
        dt = std::min(hz / kRate, 0.5f);
        float p = phase;
        phase += dt;
        phase -= std::floor(phase);
        return p;
    }
    float Sine(float hz) { return std::sin(kTau * Advance(hz)); }
    float Triangle(float hz) { return 1.f - 4.f * std::fabs(Advance(hz) - 0.5f); }
    float Saw(float hz) {
        float p = Advance(hz);
        return 2.f * p - 1.f - PolyBlep(p, dt);
    }
    float Square(float hz, float duty = 0.5f) {
        float p = Advance(hz);
        float q = p - duty;
        if (q < 0) q += 1.f;
        return (p < duty ? 1.f : -1.f) + PolyBlep(p, dt) - PolyBlep(q, dt);
    }
};

float Decay(float t, float tau) { return t < 0 ? 0.f : std::exp(-t / tau); }
// Linear attack, then exponential decay.
float AttackDecay(float t, float attack, float tau) {
    if (t < 0) return 0.f;
    return t < attack ? t / attack : std::exp(-(t - attack) / tau);
}
// Attack, hold at full level until `length`, then release; for notes of a tune.
float NoteEnvelope(float t, float length, float attack, float release) {
    if (t < 0 || t > length + release) return 0.f;
    float a = attack > 0 ? std::min(1.f, t / attack) : 1.f;
    return t <= length ? a : a * (1.f - (t - length) / release);
}

// RBJ cookbook biquad; the cutoff may move every sample for sweeps.
struct Biquad {
    enum Type { LowPass, HighPass, BandPass };
    Type type;
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Biquad(Type type, float hz, float q = 0.707f) : type(type) { Set(hz, q); }
    void Set(float hz, float q = 0.707f) {
        hz = std::clamp(hz, 10.f, kRate * 0.45f);
        float w = kTau * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2.f * q), a0 = 1.f + alpha;
        switch (type) {
            case LowPass:
                b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
                break;
            case HighPass:
                b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
                break;
            case BandPass:
                b0 = alpha, b1 = 0, b2 = -alpha;
                break;
        }
        b0 /= a0, b1 /= a0, b2 /= a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    }
    float Process(float x) {
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// Removes the offset a pulse train leaves, so loops and mixes stay centred.
struct DcBlock {
    float x1 = 0, y1 = 0;
    float Process(float x) {
        float y = x - x1 + 0.995f * y1;
        x1 = x, y1 = y;
        return y;
    }
};

// Scales the clip to the given peak; one-shots also lose their silent tail and fade their very end, so they
// never stop on a click. Loops keep every sample.
Buffer Finish(Buffer b, float peak, bool oneShot = true) {
    float maxAbs = 0;
    for (float s : b) maxAbs = std::max(maxAbs, std::fabs(s));
    if (maxAbs > 0)
        for (float& s : b) s *= peak / maxAbs;
    if (oneShot) {
        size_t end = b.size();
        while (end > 1 && std::fabs(b[end - 1]) < 0.0005f) --end;
        b.resize(std::min(b.size(), end + Samples(0.005f)));
        int n = std::min<int>(Samples(0.01f), static_cast<int>(b.size()));
        for (int i = 0; i < n; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / n;
    }
    return b;
}

// Adds `src` into `dst` from `at`, wrapping round the end: a loop's tails sound again at its start, so it is
// seamless.
void MixCircular(Buffer& dst, const Buffer& src, int at, float gain = 1.f) {
    const int n = static_cast<int>(dst.size());
    for (size_t i = 0; i < src.size(); ++i) dst[(at + static_cast<int>(i)) % n] += src[i] * gain;
}
void Mix(Buffer& dst, const Buffer& src, int at, float gain = 1.f) {
    for (size_t i = 0; i < src.size() && at + static_cast<int>(i) < static_cast<int>(dst.size()); ++i)
        if (at + static_cast<int>(i) >= 0) dst[at + i] += src[i] * gain;
}

// ---------------------------------------------------------------------------------------------------------------
// Engines. One engine cycle is two crank revolutions; each cylinder fires once per cycle, and every firing is
// a pressure pulse that rings the exhaust. The cylinder count, the firing spacing and the filtering give the
// character.

struct EngineVoice {
    std::vector<float> firing;  // cycle fraction of each firing
    std::vector<float> gains;   // loudness of each firing (uneven for the V8's burble)
    float pulseDecay;           // seconds a pulse takes to die away, at most half the spacing
    float ringHz, ringMix;      // exhaust resonance and how much of it is heard
    float roughness;            // combustion noise riding on each pulse
    float drive;                // saturation: more is raspier
    float lowpassHz;
    float idleRpm, topRpm, cruiseRpm;
    float bodyHz = 180.f;  // the low body under the buzz
};

EngineVoice InlineFour() {
    // Even firing every 180 degrees, short sharp pulses and a hard clip: a buzzy, raspy four.
    return {{0.f, 0.25f, 0.5f, 0.75f},
            {1.f, 0.93f, 1.f, 0.9f},
            0.0035f,
            1700.f,
            0.55f,
            0.35f,
            3.2f,
            5200.f,
            1500.f,
            7800.f,
            6600.f};
}
EngineVoice InlineSix() {
    // Six even firings per cycle with soft, long pulses and little rasp: a smooth, turbine-like six.
    return {{0.f, 1.f / 6, 2.f / 6, 3.f / 6, 4.f / 6, 5.f / 6},
            {1.f, 0.98f, 1.f, 0.97f, 1.f, 0.99f},
            0.0022f,
            820.f,
            0.3f,
            0.12f,
            1.4f,
            2600.f,
            1300.f,
            7000.f,
            6000.f};
}
EngineVoice CrossPlaneV8() {
    // Cross-plane crank: each bank fires unevenly, so the pulses bunch up and the sound burbles at the cycle
    // rate.
    return {{0.f, 0.095f, 0.25f, 0.34f, 0.5f, 0.63f, 0.75f, 0.86f},
            {1.f, 0.62f, 0.9f, 0.7f, 0.97f, 0.58f, 0.85f, 0.74f},
            0.0045f,
            260.f,
            0.65f,
            0.25f,
            2.2f,
            1300.f,
            800.f,
            5200.f,
            4300.f};
}

struct EngineState {
    Biquad lowpass, body;
    DcBlock dc;
    explicit EngineState(const EngineVoice& e)
        : lowpass(Biquad::LowPass, e.lowpassHz), body(Biquad::LowPass, e.bodyHz) {}
};

// One sample of the engine at cycle phase `phase` (0..1) for a cycle of `cycleSeconds`; `throttle` 0..1.
float EngineSample(const EngineVoice& e, EngineState& st, float phase, float cycleSeconds, float throttle,
                   float noise) {
    const float spacing = cycleSeconds / static_cast<float>(e.firing.size());
    const float tau = std::min(e.pulseDecay, spacing * 0.5f);
    float v = 0;
    for (size_t k = 0; k < e.firing.size(); ++k) {
        float d = phase - e.firing[k];
        d -= std::floor(d);
        float t = d * cycleSeconds;
        float pulse = Decay(t, tau) * e.gains[k];
        v += pulse * (1.f + e.ringMix * std::sin(kTau * e.ringHz * t) + e.roughness * (0.5f + throttle) * noise);
    }
    v = std::tanh(e.drive * (0.4f + 0.6f * throttle) * (v - 0.35f));
    // A little low body under the firing buzz, so small engines still have weight.
    float y = st.lowpass.Process(v) + 0.6f * st.body.Process(v);
    return st.dc.Process(y);
}

// The game stretches the acceleration clip over each gear: its pitch is the clip length over the gear's
// duration, which falls from about 1.8 in first gear to about 0.5 in fifth. So the clip is one full-throttle
// pull from idle to the top, five seconds long, that sounds right near pitch 1; the game loops it, and the
// loop point is a shift.
constexpr float kAccelerateSeconds = 5.0f;
// The top-gear loop keeps the pitch of the last shift, about 0.5: it is authored twice as fast and high.
constexpr float kLoopPlaybackPitch = 0.5f;

Buffer EngineAccelerate(const EngineVoice& e, Rng& rng) {
    const float length = kAccelerateSeconds;
    Buffer out(Samples(length));
    EngineState st(e);
    float phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float u = Seconds(static_cast<int>(i)) / length;
        float rpm = Lerp(e.idleRpm, e.topRpm, std::pow(u, 0.75f));
        float cycleSeconds = 120.f / rpm;
        out[i] = EngineSample(e, st, phase, cycleSeconds, 1.f, rng.Noise());
        phase += 1.f / (cycleSeconds * kRate);
        phase -= std::floor(phase);
    }
    // Short fades at both ends: the loop point is a shift, not a click.
    const int fade = Samples(0.006f);
    for (int i = 0; i < fade; ++i) {
        out[i] *= static_cast<float>(i) / fade;
        out[out.size() - 1 - i] *= static_cast<float>(i) / fade;
    }
    return Finish(out, 0.85f, false);
}

// Everything in time scaled by `k`: a voice that, played back at pitch 1/k, sounds like `e`.
EngineVoice SpedUp(EngineVoice e, float k) {
    e.pulseDecay /= k, e.ringHz *= k, e.lowpassHz *= k;
    e.idleRpm *= k, e.topRpm *= k, e.cruiseRpm *= k, e.bodyHz *= k;
    return e;
}

// Steady top-gear sound. The loop holds a whole number of engine cycles, the noise comes from a table as long
// as the loop and every wobble divides the loop, so the input is periodic; rendering it twice and keeping the
// second pass lets the filters settle into the same state at both ends: seamless.
Buffer EngineLoop(const EngineVoice& cruise, Rng& rng) {
    const float k = 1.f / kLoopPlaybackPitch;
    const EngineVoice e = SpedUp(cruise, k);
    const float seconds = 2.0f / k;  // two seconds once played back
    const int length = Samples(seconds);
    const int cycles = static_cast<int>(std::lround(seconds * e.cruiseRpm / 120.f));
    const float cycleSeconds = seconds / static_cast<float>(cycles);
    Buffer noise(length);
    for (float& n : noise) n = rng.Noise();
    EngineState st(e);
    Buffer out(length);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < length; ++i) {
            float loopU = static_cast<float>(i) / length;
            float phase = static_cast<float>((static_cast<int64_t>(i) * cycles) % length) / length;
            phase += 0.004f * std::sin(kTau * 3.f * loopU);  // a slight rev wander
            phase -= std::floor(phase);
            float throttle = 0.75f + 0.05f * std::sin(kTau * 2.f * loopU);
            out[i] = EngineSample(e, st, phase, cycleSeconds, throttle, noise[i]);
        }
    }
    // Starts where the sound crosses zero upwards (a seamless loop stays seamless turned round): the switch from
    // the acceleration clip into it then starts from silence, not from a step.
    int start = 0;
    for (int i = 1; i < length; ++i)
        if (out[i - 1] < 0 && out[i] >= 0) {
            start = i;
            break;
        }
    std::rotate(out.begin(), out.begin() + start, out.end());
    return Finish(out, 0.8f, false);
}

// ---------------------------------------------------------------------------------------------------------------
// Car effects.

// Turbo blow-off: a hiss of air that drops in pitch, with the compressor's whistle spinning down.
Buffer TurboBlow(Rng& rng, float whistleHz, float length) {
    Buffer out(Samples(length));
    Biquad band(Biquad::BandPass, 4000.f, 1.2f);
    Osc whistle;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = Seconds(static_cast<int>(i)), u = t / length;
        // From 2.6 kHz down: higher, the hiss is mostly sample-to-sample steps, heard as a click at its onset.
        band.Set(Lerp(2600.f, 1100.f, u), 1.4f);
        float hiss = band.Process(rng.Noise()) * AttackDecay(t, 0.015f, length * 0.35f) * 2.2f;
        float w = whistle.Sine(whistleHz * (1.f - 0.45f * u)) * AttackDecay(t, 0.01f, length * 0.4f) * 0.25f;
        out[i] = hiss + w;
    }
    return Finish(out, 0.6f);
}

// Exhaust bangs: a few overrun pops, each a low thump with a crackle of burnt fuel on top.
Buffer ExhaustPops(Rng& rng, int pops, float length) {
    Buffer out(Samples(length));
    float at = 0.f;
    for (int p = 0; p < pops; ++p) {
        Buffer pop(Samples(0.25f));
        Biquad low(Biquad::LowPass, rng.Range(500.f, 900.f));
        // The crackle sits in a band around 2 kHz: above it, noise changes by most of its height from one sample
        // to the next, which the ear takes for clicks.
        Biquad crackle(Biquad::BandPass, 2000.f, 0.9f);
        Osc thump;
        float boom = rng.Range(55.f, 85.f), loud = rng.Range(0.6f, 1.f);
        // Each crackle is a short burst of noise under a smooth 1.5 ms window, not a one-sample spike: a
        // spike is heard as a click, a burst as the crack of burnt fuel.
        const int crackleLength = Samples(0.0015f);
        int crackleLeft = 0;
        float crackleLoud = 0;
        for (size_t i = 0; i < pop.size(); ++i) {
            float t = Seconds(static_cast<int>(i));
            float body = thump.Sine(boom * (1.f + 2.f * Decay(t, 0.01f))) * Decay(t, 0.05f);
            float burst = low.Process(rng.Noise()) * Decay(t, 0.03f) * 3.f;
            if (crackleLeft == 0 && rng.Uniform() < 0.0015f) {
                crackleLeft = crackleLength;
                crackleLoud = rng.Range(0.4f, 1.f);
            }
            float crackIn = 0;
            if (crackleLeft > 0) {
                const float w = std::sin(kTau * 0.5f * static_cast<float>(crackleLeft) / crackleLength);
                crackIn = rng.Noise() * crackleLoud * w * w;
                --crackleLeft;
            }
            float crack = crackle.Process(crackIn) * Decay(t, 0.08f) * 1.5f;
            // The thump opens over 2 ms rather than in one sample.
            pop[i] = loud * (body + burst + crack) * std::min(1.f, t / 0.002f);
        }
        Mix(out, pop, Samples(at));
        at += rng.Range(0.06f, 0.14f);
    }
    return Finish(out, 0.9f);
}

// A crash: a heavy impact, crumpling noise, metal panels ringing (a few inharmonic modes) and glass falling.
Buffer Crash(Rng& rng) {
    const float length = 1.8f;
    Buffer out(Samples(length));
    Biquad crunch(Biquad::LowPass, 3000.f);
    std::array<Osc, 5> panels;
    const std::array<float, 5> modes = {173.f, 419.f, 722.f, 1131.f, 1670.f};
    Osc impact;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = Seconds(static_cast<int>(i));
        crunch.Set(Lerp(6000.f, 400.f, std::min(1.f, t / 0.8f)));
        float v = impact.Sine(45.f + 60.f * Decay(t, 0.03f)) * Decay(t, 0.18f) * 1.2f;
        v += crunch.Process(rng.Noise()) * (Decay(t, 0.25f) + 0.3f * Decay(t - 0.35f, 0.2f) * (t > 0.35f)) * 1.5f;
        for (size_t m = 0; m < modes.size(); ++m)
            v += panels[m].Sine(modes[m]) * Decay(t, 0.35f / (1.f + m * 0.4f)) * 0.25f;
        // Glass: sparse bright ticks that thin out.
        if (t > 0.1f && rng.Uniform() < 0.004f * Decay(t, 0.6f)) v += rng.Noise() * 0.8f;
        out[i] = v;
    }
    Biquad glass(Biquad::HighPass, 200.f);
    for (float& s : out) s = glass.Process(s);
    return Finish(out, 0.95f);
}

// ---------------------------------------------------------------------------------------------------------------
// Pick-ups, tricks and hits.

// A sequence of short chip-tune notes, each with its own pitch; the workhorse of the interface sounds.
struct Note {
    float midi, start, length;
};
enum class Wave { Square, Pulse, Triangle, Saw, Sine };
float WaveSample(Osc& o, Wave w, float hz) {
    switch (w) {
        case Wave::Square:
            return o.Square(hz);
        case Wave::Pulse:
            return o.Square(hz, 0.25f);
        case Wave::Triangle:
            return o.Triangle(hz);
        case Wave::Saw:
            return o.Saw(hz);
        case Wave::Sine:
            return o.Sine(hz);
    }
    return 0.f;
}
Buffer Jingle(const std::vector<Note>& notes, Wave wave, float tail, float vibrato = 0.f) {
    float end = 0;
    for (const Note& n : notes) end = std::max(end, n.start + n.length + tail);
    Buffer out(Samples(end));
    for (const Note& n : notes) {
        Osc o, lfo;
        Buffer note(Samples(n.length + tail));
        for (size_t i = 0; i < note.size(); ++i) {
            float t = Seconds(static_cast<int>(i));
            float hz = MidiHz(n.midi) * (1.f + vibrato * lfo.Sine(6.f) * std::min(1.f, t * 4.f));
            note[i] = WaveSample(o, wave, hz) * NoteEnvelope(t, n.length, 0.004f, tail) * Decay(t, n.length + 0.2f);
        }
        Mix(out, note, Samples(n.start), 0.5f);
    }
    return out;
}

Buffer Coin() { return Finish(Jingle({{83, 0.f, 0.07f}, {88, 0.07f, 0.22f}}, Wave::Square, 0.1f), 0.6f); }

Buffer PowerUp() {
    std::vector<Note> notes;
    const int steps[] = {60, 64, 67, 72, 76, 79, 84};
    for (int i = 0; i < 7; ++i) notes.push_back({static_cast<float>(steps[i]), i * 0.055f, 0.06f});
    notes.push_back({88, 7 * 0.055f, 0.25f});
    return Finish(Jingle(notes, Wave::Pulse, 0.08f, 0.01f), 0.6f);
}

// Wall-tap won: a bright major arpeggio with a shimmer of detuned voices on the last chord.
Buffer Perfect() {
    Buffer out = Jingle({{72, 0.f, 0.08f}, {76, 0.08f, 0.08f}, {79, 0.16f, 0.08f}, {84, 0.24f, 0.5f}}, Wave::Square,
                        0.2f, 0.015f);
    Buffer shine = Jingle({{88, 0.24f, 0.5f}, {91, 0.24f, 0.5f}, {96, 0.3f, 0.45f}}, Wave::Triangle, 0.25f, 0.02f);
    Mix(out, shine, 0, 0.7f);
    return Finish(out, 0.65f);
}

// Fanfares for a new best score and a newly won car: brass-like saws opening up through a filter.
Buffer Fanfare(const std::vector<Note>& notes, float tail) {
    Buffer dry = Jingle(notes, Wave::Saw, tail, 0.012f);
    Biquad brass(Biquad::LowPass, 800.f, 1.1f);
    for (size_t i = 0; i < dry.size(); ++i) {
        float t = Seconds(static_cast<int>(i));
        brass.Set(900.f + 2600.f * std::min(1.f, t / 0.4f), 1.1f);
        dry[i] = brass.Process(dry[i]);
    }
    return Finish(dry, 0.7f);
}

// Noise through a band that sweeps up and back down: air rushing past as the car spins round.
Buffer Whoosh(Rng& rng, float length, float lowHz, float highHz) {
    Buffer out(Samples(length));
    Biquad band(Biquad::BandPass, lowHz, 2.f);
    for (size_t i = 0; i < out.size(); ++i) {
        float u = Seconds(static_cast<int>(i)) / length;
        float bell = std::sin(kPi * u);
        band.Set(lowHz * std::pow(highHz / lowHz, bell), 2.f);
        out[i] = band.Process(rng.Noise()) * bell * bell;
    }
    return Finish(out, 0.75f);
}

// Ball kick: the boot's thud and the ball's hollow, rubbery ring.
Buffer BallKick(Rng& rng) {
    Buffer out(Samples(0.35f));
    Osc ring, thud;
    Biquad slap(Biquad::LowPass, 1800.f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = Seconds(static_cast<int>(i));
        out[i] = thud.Sine(70.f + 90.f * Decay(t, 0.02f)) * Decay(t, 0.06f) +
                 ring.Sine(310.f * (1.f - 0.15f * std::min(1.f, t / 0.3f))) * Decay(t, 0.09f) * 0.5f +
                 slap.Process(rng.Noise()) * Decay(t, 0.012f) * 1.5f;
    }
    return Finish(out, 0.85f);
}

// Zombie hit: a wet splat and a short, falling groan.
Buffer ZombieHit(Rng& rng) {
    const float length = 0.6f;
    Buffer out(Samples(length));
    Osc groan, wobble;
    Biquad throat(Biquad::BandPass, 600.f, 3.f), splat(Biquad::LowPass, 1200.f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = Seconds(static_cast<int>(i));
        float hz = 150.f * (1.f - 0.4f * t / length) * (1.f + 0.06f * wobble.Sine(23.f));
        float voice = throat.Process(groan.Saw(hz)) * AttackDecay(t - 0.04f, 0.03f, 0.2f) * 2.5f;
        float wet = splat.Process(rng.Noise()) * Decay(t, 0.05f) * 2.f;
        out[i] = voice + wet;
    }
    return Finish(out, 0.85f);
}

// Shield hit: a metallic bell clang with an electric buzz fading out of it.
Buffer ShieldHit(Rng& rng) {
    Buffer out(Samples(0.7f));
    Osc carrier, modulator, buzz;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = Seconds(static_cast<int>(i));
        float index = 4.f * Decay(t, 0.15f);
        float bell = std::sin(kTau * carrier.Advance(520.f) + index * modulator.Sine(520.f * 1.41f)) * Decay(t, 0.25f);
        float zap = buzz.Square(95.f) * Decay(t, 0.12f) * 0.25f + rng.Noise() * Decay(t, 0.01f) * 0.5f;
        out[i] = bell + zap;
    }
    return Finish(out, 0.8f);
}

// A camera lens cracking: a sharp snap and a few splinter ticks.
Buffer GlassCrack(Rng& rng) {
    Buffer out(Samples(0.6f));
    Biquad bright(Biquad::HighPass, 2500.f);
    std::array<Osc, 3> shards;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = Seconds(static_cast<int>(i));
        float snap = rng.Noise() * Decay(t, 0.015f) * 2.f;
        float ticks = rng.Uniform() < 0.003f * Decay(t, 0.2f) ? rng.Noise() * 2.f : 0.f;
        float ring = shards[0].Sine(3150.f) * 0.3f + shards[1].Sine(4470.f) * 0.2f + shards[2].Sine(5890.f) * 0.15f;
        out[i] = bright.Process(snap + ticks) + ring * Decay(t, 0.12f);
    }
    return Finish(out, 0.8f);
}

// Goose: a nasal honk, a buzzy source through two vocal-tract bands, with the pitch rising then cracking
// down.
Buffer Goose(Rng& rng, int honks) {
    Buffer out(Samples(0.3f * honks + 0.25f));
    float at = 0;
    for (int h = 0; h < honks; ++h) {
        float length = rng.Range(0.16f, 0.26f), base = rng.Range(380.f, 470.f);
        Buffer honk(Samples(length));
        Osc source, flutter;
        Biquad f1(Biquad::BandPass, 1050.f, 4.f), f2(Biquad::BandPass, 2500.f, 5.f), nose(Biquad::HighPass, 350.f);
        for (size_t i = 0; i < honk.size(); ++i) {
            float t = Seconds(static_cast<int>(i)), u = t / length;
            float contour = u < 0.3f ? Lerp(0.82f, 1.08f, u / 0.3f) : Lerp(1.08f, 0.8f, (u - 0.3f) / 0.7f);
            float hz = base * contour * (1.f + 0.03f * flutter.Sine(31.f)) * (1.f + 0.02f * rng.Noise());
            float s = source.Square(hz, 0.18f);
            float env = NoteEnvelope(t, length * 0.8f, 0.015f, length * 0.2f);
            honk[i] = nose.Process(f1.Process(s) * 1.6f + f2.Process(s) * 1.f) * env;
        }
        Mix(out, honk, Samples(at));
        at += length + rng.Range(0.05f, 0.12f);
    }
    return Finish(out, 0.8f);
}

// ---------------------------------------------------------------------------------------------------------------
// Interface.

// A button click: a tiny pitched blip over a tick of noise.
Buffer Click(Rng& rng, float hz, float length, float endHz = 0) {
    if (endHz <= 0) endHz = hz;
    Buffer out(Samples(length));
    Osc o;
    Biquad tick(Biquad::HighPass, 3000.f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = Seconds(static_cast<int>(i)), u = t / length;
        out[i] = o.Sine(Lerp(hz, endHz, u)) * AttackDecay(t, 0.002f, length * 0.3f) +
                 tick.Process(rng.Noise()) * Decay(t, 0.004f) * 0.6f;
    }
    return Finish(out, 0.6f);
}

// Roulette spin: a wheel of clicks that speeds up, runs, then slows to a stop.
Buffer RouletteSpin(Rng& rng) {
    const float length = 2.6f;
    Buffer out(Samples(length));
    Buffer tick = Click(rng, 2200.f, 0.025f);
    float t = 0;
    while (t < length - 0.05f) {
        Mix(out, tick, Samples(t), 0.8f);
        float u = t / length;
        float rate = u < 0.2f ? Lerp(8.f, 22.f, u / 0.2f) : Lerp(22.f, 4.f, std::pow((u - 0.2f) / 0.8f, 0.7f));
        t += 1.f / rate;
    }
    return Finish(out, 0.6f);
}

// Countdown: three short beeps and a higher, longer "go".
Buffer Beep(float midi, float length) { return Finish(Jingle({{midi, 0.f, length}}, Wave::Square, 0.03f), 0.55f); }

// ---------------------------------------------------------------------------------------------------------------
// Music: a small pattern sequencer. Each tune is a chord loop with bass, a pad, a seeded lead melody built on
// the chord tones, and drums. Everything is mixed into a circular buffer, so the loop restarts without a
// seam.

enum class Groove { HalfTime, FourOnFloor, Breakbeat };
struct Song {
    float bpm;
    int root;  // MIDI note of the key's tonic (bass octave)
    bool minor;
    std::array<int, 4> chords;  // scale degrees, one per bar, repeated
    Wave lead, bass;
    Groove groove;
    uint32_t seed;
    int bars = 8;
};

float ScaleNote(const Song& s, int degree) {
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11}, minor[7] = {0, 2, 3, 5, 7, 8, 10};
    int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    int step = degree - octave * 7;
    return static_cast<float>(s.root + 12 * octave + (s.minor ? minor[step] : major[step]));
}

Buffer Tone(Wave wave, float midi, float length, float attack, float release, float cutoff, float gain) {
    Buffer out(Samples(length + release));
    Osc o;
    Biquad lp(Biquad::LowPass, cutoff, 0.9f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = Seconds(static_cast<int>(i));
        out[i] = lp.Process(WaveSample(o, wave, MidiHz(midi))) * NoteEnvelope(t, length, attack, release) * gain;
    }
    return out;
}

Buffer Kick() {
    Buffer out(Samples(0.3f));
    Osc o;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = Seconds(static_cast<int>(i));
        out[i] = o.Sine(45.f + 110.f * Decay(t, 0.03f)) * Decay(t, 0.12f);
    }
    return out;
}
Buffer Snare(Rng& rng) {
    Buffer out(Samples(0.2f));
    Osc o;
    Biquad band(Biquad::BandPass, 2200.f, 0.8f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = Seconds(static_cast<int>(i));
        out[i] = band.Process(rng.Noise()) * Decay(t, 0.06f) * 1.6f + o.Sine(190.f) * Decay(t, 0.03f) * 0.5f;
    }
    return out;
}
Buffer Hat(Rng& rng, float decay) {
    Buffer out(Samples(decay * 5));
    Biquad hp(Biquad::HighPass, 7000.f);
    for (size_t i = 0; i < out.size(); ++i) out[i] = hp.Process(rng.Noise()) * Decay(Seconds(int(i)), decay);
    return out;
}

Buffer Tune(const Song& song) {
    Rng rng(song.seed);
    const float beat = 60.f / song.bpm, eighth = beat / 2;
    const int length = Samples(song.bars * 4 * beat);
    Buffer mix(length, 0.f);
    auto at = [&](float seconds) { return Samples(seconds); };

    // The lead melody: eight eighths per bar, as scale steps above each bar's chord root. Four bars are drawn
    // once and played twice, the second time with a new ending, so the tune has a hook rather than a wander.
    std::vector<std::array<int, 8>> phrase(4);
    for (auto& bar : phrase) {
        int step = 2 * rng.Int(3);  // start on a chord tone
        for (int& n : bar) {
            n = rng.Uniform() < 0.15f ? -100 : step;  // -100 is a rest
            step = std::clamp(step + rng.Int(5) - 2, -2, 9);
            if (rng.Uniform() < 0.4f) step = 2 * (step / 2);
        }
    }

    Buffer kick = Kick(), snare = Snare(rng), hat = Hat(rng, 0.025f), openHat = Hat(rng, 0.09f);
    for (int bar = 0; bar < song.bars; ++bar) {
        const int chord = song.chords[bar % 4];
        const float barStart = bar * 4 * beat;
        // Pad: the triad held for the bar, soft and filtered.
        for (int k = 0; k < 3; ++k)
            MixCircular(mix,
                        Tone(Wave::Triangle, ScaleNote(song, chord + 2 * k) + 12, 4 * beat, 0.08f, 0.3f, 1800.f, 0.07f),
                        at(barStart));
        // Bass: driving eighths on the root with an octave jump on the offbeats of the second half.
        for (int e = 0; e < 8; ++e) {
            float note = ScaleNote(song, chord) - 12 + ((e == 5 || e == 7) ? 12 : 0);
            MixCircular(mix, Tone(song.bass, note, eighth * 0.8f, 0.004f, 0.04f, 700.f, 0.22f),
                        at(barStart + e * eighth));
        }
        // Lead.
        const auto& line = phrase[bar % 4];
        for (int e = 0; e < 8; ++e) {
            int step = line[e];
            if (bar == song.bars - 1 && e >= 6) step = e == 6 ? 2 : 0;  // the last bar comes home to the tonic
            if (step == -100) continue;
            float hold = (e + 1 < 8 && line[e + 1] == -100) ? 2 * eighth : eighth;
            MixCircular(mix,
                        Tone(song.lead, ScaleNote(song, chord + step) + 24, hold * 0.85f, 0.006f, 0.08f, 3500.f, 0.14f),
                        at(barStart + e * eighth));
        }
        // Drums.
        for (int s = 0; s < 16; ++s) {
            float t = barStart + s * beat / 4;
            bool k = false, sn = false, h = false, oh = false;
            switch (song.groove) {
                case Groove::HalfTime:
                    k = s == 0 || s == 10;
                    sn = s == 8;
                    h = s % 4 == 0 || s % 4 == 2;
                    break;
                case Groove::FourOnFloor:
                    k = s % 4 == 0;
                    sn = s == 4 || s == 12;
                    h = s % 2 == 0;
                    oh = s % 4 == 2;
                    break;
                case Groove::Breakbeat:
                    k = s == 0 || s == 6 || s == 10;
                    sn = s == 4 || s == 12 || s == 15;
                    h = true;
                    break;
            }
            if (k) MixCircular(mix, kick, at(t), 0.55f);
            if (sn) MixCircular(mix, snare, at(t), 0.3f);
            if (h) MixCircular(mix, hat, at(t), 0.12f);
            if (oh) MixCircular(mix, openHat, at(t), 0.1f);
        }
    }
    // A gentle limiter instead of clipping on the loudest beats.
    for (float& s : mix) s = std::tanh(1.3f * s);
    return Finish(mix, 0.7f, false);
}

// ---------------------------------------------------------------------------------------------------------------

struct Clip {
    const char* name;
    std::function<Buffer(Rng&)> make;
};

uint32_t Hash(const char* s) {
    uint32_t h = 2166136261u;
    for (; *s; ++s) h = (h ^ static_cast<uint8_t>(*s)) * 16777619u;
    return h;
}

const std::vector<Clip>& Clips() {
    static const std::vector<Clip> clips = {
        // Engines: a full-throttle rev (looped while accelerating) and a seamless top-gear loop for each
        // type.
        {"engine_l4_accel", [](Rng& r) { return EngineAccelerate(InlineFour(), r); }},
        {"engine_l4_loop", [](Rng& r) { return EngineLoop(InlineFour(), r); }},
        {"engine_l6_accel", [](Rng& r) { return EngineAccelerate(InlineSix(), r); }},
        {"engine_l6_loop", [](Rng& r) { return EngineLoop(InlineSix(), r); }},
        {"engine_v8_accel", [](Rng& r) { return EngineAccelerate(CrossPlaneV8(), r); }},
        {"engine_v8_loop", [](Rng& r) { return EngineLoop(CrossPlaneV8(), r); }},
        {"turbo_blow1", [](Rng& r) { return TurboBlow(r, 3200.f, 0.6f); }},
        {"turbo_blow2", [](Rng& r) { return TurboBlow(r, 2400.f, 0.75f); }},
        {"turbo_blow3", [](Rng& r) { return TurboBlow(r, 4100.f, 0.5f); }},
        {"exhaust1", [](Rng& r) { return ExhaustPops(r, 1, 0.35f); }},
        {"exhaust2", [](Rng& r) { return ExhaustPops(r, 2, 0.5f); }},
        {"exhaust3", [](Rng& r) { return ExhaustPops(r, 3, 0.65f); }},
        {"exhaust4", [](Rng& r) { return ExhaustPops(r, 4, 0.8f); }},
        {"crash", [](Rng& r) { return Crash(r); }},
        // Run pick-ups, tricks and hits.
        {"coin", [](Rng&) { return Coin(); }},
        {"power_up", [](Rng&) { return PowerUp(); }},
        {"shield_hit", [](Rng& r) { return ShieldHit(r); }},
        {"turn360", [](Rng& r) { return Whoosh(r, 0.8f, 300.f, 3500.f); }},
        {"ball_hit", [](Rng& r) { return BallKick(r); }},
        {"zombie_hit", [](Rng& r) { return ZombieHit(r); }},
        {"camera_hit", [](Rng& r) { return GlassCrack(r); }},
        {"perfect", [](Rng&) { return Perfect(); }},
        {"high_score",
         [](Rng&) {
             return Fanfare({{67, 0.f, 0.12f},
                             {67, 0.14f, 0.12f},
                             {67, 0.28f, 0.12f},
                             {72, 0.42f, 0.7f},
                             {76, 0.42f, 0.7f},
                             {79, 0.42f, 0.7f}},
                            0.35f);
         }},
        {"goose1", [](Rng& r) { return Goose(r, 1); }},
        {"goose2", [](Rng& r) { return Goose(r, 2); }},
        {"goose3", [](Rng& r) { return Goose(r, 3); }},
        {"countdown_beep", [](Rng&) { return Beep(69, 0.12f); }},
        {"countdown_go", [](Rng&) { return Beep(81, 0.4f); }},
        // Interface.
        {"button_click", [](Rng& r) { return Click(r, 1400.f, 0.07f); }},
        {"button_back", [](Rng& r) { return Click(r, 900.f, 0.12f, 500.f); }},
        {"button_next", [](Rng& r) { return Click(r, 1800.f, 0.05f); }},
        {"button_group", [](Rng& r) { return Click(r, 1100.f, 0.09f, 1500.f); }},
        {"button_play",
         [](Rng&) {
             return Finish(Jingle({{76, 0.f, 0.06f}, {83, 0.06f, 0.16f}}, Wave::Pulse, 0.08f), 0.6f);
         }},
        {"button_toggle", [](Rng& r) { return Click(r, 700.f, 0.08f, 1000.f); }},
        {"pause_tap",
         [](Rng&) {
             return Finish(Jingle({{79, 0.f, 0.05f}, {74, 0.05f, 0.08f}}, Wave::Triangle, 0.06f), 0.6f);
         }},
        {"result_button", [](Rng& r) { return Click(r, 1250.f, 0.1f, 1700.f); }},
        {"got_it",
         [](Rng&) {
             return Finish(Jingle({{72, 0.f, 0.08f}, {79, 0.09f, 0.2f}}, Wave::Triangle, 0.1f), 0.6f);
         }},
        {"start_game",
         [](Rng& r) {
             Buffer b = Whoosh(r, 0.7f, 200.f, 2500.f);
             Mix(b, Jingle({{72, 0.3f, 0.3f}, {76, 0.3f, 0.3f}, {79, 0.3f, 0.3f}}, Wave::Pulse, 0.1f), 0, 0.7f);
             return Finish(b, 0.7f);
         }},
        {"roulette_spin", [](Rng& r) { return RouletteSpin(r); }},
        {"roulette_tick", [](Rng& r) { return Click(r, 2200.f, 0.03f); }},
        {"new_car",
         [](Rng&) {
             return Fanfare({{60, 0.f, 0.15f},
                             {64, 0.15f, 0.15f},
                             {67, 0.3f, 0.15f},
                             {72, 0.45f, 0.9f},
                             {64, 0.45f, 0.9f},
                             {67, 0.45f, 0.9f},
                             {76, 0.75f, 0.6f}},
                            0.4f);
         }},
        // Music.
        {"tune_menu",
         [](Rng&) {
             return Tune({112, 45, true, {0, 5, 2, 6}, Wave::Triangle, Wave::Triangle, Groove::HalfTime, 11});
         }},
        {"tune_cruise",
         [](Rng&) {
             return Tune({116, 43, false, {0, 4, 5, 3}, Wave::Triangle, Wave::Saw, Groove::HalfTime, 19});
         }},
        {"tune_neon",
         [](Rng&) {
             return Tune({128, 40, true, {0, 5, 3, 4}, Wave::Saw, Wave::Square, Groove::FourOnFloor, 23});
         }},
        {"tune_sunset",
         [](Rng&) {
             return Tune({120, 41, false, {0, 5, 3, 4}, Wave::Pulse, Wave::Saw, Groove::HalfTime, 29});
         }},
        {"tune_meadow",
         [](Rng&) {
             return Tune({124, 38, false, {0, 3, 4, 0}, Wave::Triangle, Wave::Triangle, Groove::Breakbeat, 31});
         }},
        {"tune_mountain",
         [](Rng&) {
             return Tune({136, 38, true, {0, 6, 5, 4}, Wave::Square, Wave::Saw, Groove::Breakbeat, 37});
         }},
        {"tune_night",
         [](Rng&) {
             return Tune({122, 44, true, {0, 3, 6, 5}, Wave::Pulse, Wave::Square, Groove::FourOnFloor, 41});
         }},
        {"tune_dust",
         [](Rng&) {
             return Tune({126, 42, true, {0, 6, 0, 4}, Wave::Saw, Wave::Saw, Groove::Breakbeat, 43});
         }},
        {"tune_storm",
         [](Rng&) {
             return Tune({150, 36, true, {0, 3, 4, 0}, Wave::Square, Wave::Square, Groove::FourOnFloor, 53});
         }},
        {"tune_surf",
         [](Rng&) {
             return Tune({140, 40, false, {0, 3, 4, 3}, Wave::Pulse, Wave::Saw, Groove::Breakbeat, 59});
         }},
        {"tune_frost",
         [](Rng&) {
             return Tune({118, 47, true, {0, 5, 2, 6}, Wave::Triangle, Wave::Square, Groove::HalfTime, 61});
         }},
        {"tune_race",
         [](Rng&) {
             return Tune({160, 40, true, {0, 5, 6, 4}, Wave::Saw, Wave::Saw, Groove::FourOnFloor, 67});
         }},
    };
    return clips;
}

bool WriteWav(const std::filesystem::path& path, const Buffer& samples) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "sfxgen: cannot write %s: %s\n", path.string().c_str(), sf_strerror(nullptr));
        return false;
    }
    // Round to 16 bits ourselves (no dither) so the files are bit-identical from build to build.
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.f, 1.f) * 32767.f));
    bool ok = sf_write_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size())) == static_cast<sf_count_t>(pcm.size());
    sf_close(f);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sfxgen OUTPUT_DIR [--list]\n");
        return 2;
    }
    const bool list = argc > 2 && std::string(argv[2]) == "--list";
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "sfxgen: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }
    int failures = 0;
    for (const Clip& clip : Clips()) {
        Rng rng(Hash(clip.name));
        Buffer samples = clip.make(rng);
        if (!WriteWav(dir / (std::string(clip.name) + ".wav"), samples)) ++failures;
        if (list) std::printf("%-16s %6.2f s\n", clip.name, static_cast<double>(samples.size()) / kRate);
    }
    return failures ? 1 : 0;
}
