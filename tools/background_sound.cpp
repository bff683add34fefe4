#include "tools/background_sound.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "tools/speech.h"

namespace build {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A partial of the pad: its pitch, its loudness within the layer, which
// chord it belongs to, and how its own slow swell moves.
enum class Chord { Both, First, Second };

struct Partial {
    double hertz;
    double amplitude;
    Chord chord;
    int swellCycles;     // per loop
    double swellPhase;   // of a cycle
};

// A major and D major, with sevenths on top: I and IV, an unhurried sway.
// The low layer holds roots and fifths, the high one thirds and sevenths.
const std::initializer_list<Partial> kLow{
    {110.00, 1.00, Chord::Both, 1, 0.00},    // A2
    {164.81, 0.55, Chord::First, 2, 0.25},   // E3
    {146.83, 0.70, Chord::Second, 2, 0.60},  // D3
    {220.00, 0.30, Chord::First, 3, 0.10},   // A3
    {185.00, 0.35, Chord::Second, 3, 0.45},  // F#3
};
const std::initializer_list<Partial> kHigh{
    {277.18, 0.55, Chord::First, 1, 0.30},   // C#4
    {329.63, 0.45, Chord::First, 2, 0.80},   // E4
    {415.30, 0.25, Chord::First, 3, 0.55},   // G#4
    {369.99, 0.55, Chord::Second, 1, 0.05},  // F#4
    {440.00, 0.45, Chord::Second, 2, 0.35},  // A4
    {554.37, 0.25, Chord::Second, 3, 0.70},  // C#5
};

// Each partial sounds as two sines this far either side of it, beating
// slowly; both are whole cycles per loop.
constexpr double kDetune = 2.0 / kPadLoopSeconds;

// A frequency moved to the nearest one that repeats exactly in the loop.
double looped(double hertz) { return std::round(hertz * kPadLoopSeconds) / kPadLoopSeconds; }

std::vector<double> render(const std::initializer_list<Partial>& partials) {
    const std::size_t count = static_cast<std::size_t>(kPadLoopSeconds) * kSpeechSampleRate;
    std::vector<double> out(count, 0.0);
    for (const Partial& p : partials) {
        const double f = looped(p.hertz);
        for (std::size_t n = 0; n < count; ++n) {
            const double t = static_cast<double>(n) / kSpeechSampleRate;
            const double phase = t / kPadLoopSeconds;  // 0..1 over the loop
            // The first chord rules at the loop's ends, the second halfway.
            const double first = 0.5 + 0.5 * std::cos(kTwoPi * phase);
            const double chord = p.chord == Chord::Both ? 1.0 : p.chord == Chord::First ? first : 1.0 - first;
            const double swell = 0.8 + 0.2 * std::sin(kTwoPi * (p.swellCycles * phase + p.swellPhase));
            const double tone = std::sin(kTwoPi * (f - kDetune) * t) + std::sin(kTwoPi * (f + kDetune) * t);
            out[n] += p.amplitude * chord * swell * 0.5 * tone;
        }
    }
    return out;
}

// Both layers, brought together to kPadLevel; the high layer a little
// quieter than the low.
std::pair<std::vector<float>, std::vector<float>> layers() {
    std::vector<double> low = render(kLow), high = render(kHigh);
    constexpr double kHighUnderLow = 0.6;
    double energy = 0;
    for (std::size_t n = 0; n < low.size(); ++n) {
        high[n] *= kHighUnderLow;
        const double mixed = low[n] + high[n];
        energy += mixed * mixed;
    }
    const double gain = kPadLevel / std::sqrt(energy / static_cast<double>(low.size()));
    std::pair<std::vector<float>, std::vector<float>> result;
    result.first.reserve(low.size());
    result.second.reserve(high.size());
    for (std::size_t n = 0; n < low.size(); ++n) {
        result.first.push_back(static_cast<float>(low[n] * gain));
        result.second.push_back(static_cast<float>(high[n] * gain));
    }
    return result;
}

}  // namespace

std::vector<float> padLayer(PadLayer layer) {
    static const std::pair<std::vector<float>, std::vector<float>> both = layers();
    return layer == PadLayer::Low ? both.first : both.second;
}

}  // namespace build
