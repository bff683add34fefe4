#pragma once
// The course's voices: speech synthesized offline with Flite and its four
// English voices (slt, a woman's; rms, awb and kal16, men's).
//
// A request says what to say and how: the voice, the mean pitch to speak at
// (0 keeps the voice's own) and the pace (a duration stretch, 1 the voice's
// own). The same request always gives the same samples: the synthesizer's
// noise source is reseeded for every request, so neither the order of the
// requests nor the worker that speaks one changes the result.
//
// Flite keeps global state and is not safe to run on several threads, so a
// batch is spoken by worker processes, one per core. What they say is kept
// in the build cache (tools/build_cache.h) under the request's identity, so
// a rebuild speaks only what changed.
//
// Speech comes back at kSpeechSampleRate, mono, with the synthesizer's
// leading and trailing silence cut down to a short margin and brought to one
// loudness, so that every voice sounds equally loud.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/result.h"
#include "tools/progress.h"

namespace build {

// The rate of every sound of the package, and the voices' own.
inline constexpr int kSpeechSampleRate = 16000;

struct SpeechRequest {
    std::string text;
    std::string voice = "slt";
    double pitch = 0;  // Hz; 0 keeps the voice's own
    double rate = 1;   // duration stretch: 1.2 is slower
    std::string what;  // names it in progress and messages ("lesson 2, line 44"); not part of its identity
};

// The voices this builder can speak with.
bool isVoice(std::string_view name);

// The text as the synthesizer reads it: line breaks as spaces, typographic
// quotes, dashes and accented letters as their plain ASCII forms, anything
// else outside ASCII dropped.
std::string speakableText(std::string_view text);

// What identifies a request's speech: the speakable text, the voice, pitch,
// pace and the synthesizer's version.
std::string speechKey(const SpeechRequest& request);

struct Speech {
    std::vector<float> samples;  // mono, kSpeechSampleRate, -1..1
    double seconds() const { return static_cast<double>(samples.size()) / kSpeechSampleRate; }
};

// The synthesizer's raw 16-bit output at `sampleRate`, made ready to lay on a
// track: resampled to kSpeechSampleRate, silence trimmed to a margin,
// levelled, with short fades at both ends. Empty when there is no sound.
Speech finishSpeech(const std::vector<std::int16_t>& raw, int sampleRate);

// Changes the rate of `samples` from `from` to `to` Hz (windowed sinc).
std::vector<float> resample(const std::vector<float>& samples, int from, int to);

struct SpeechOptions {
    int workers = 0;  // 0: one per core this process may run on, at most 8
    ProgressStyle progress = ProgressStyle::Silent;
};

class SpeechBank {
public:
    explicit SpeechBank(SpeechOptions options = {}) : options_(options) {}
    void setOptions(SpeechOptions options) { options_ = options; }

    // Speaks every request that neither this bank nor the build cache holds,
    // in worker processes, showing progress. Fails with one line per request
    // that could not be spoken.
    rt::Result<void> prepare(const std::vector<SpeechRequest>& requests);

    // The speech of a request: prepared, cached, or spoken here and now.
    rt::Result<const Speech*> speak(const SpeechRequest& request);

    int spokenCount() const { return spoken_; }  // synthesized by this bank
    int cachedCount() const { return cached_; }  // read from the build cache

private:
    bool fromCache(const std::string& key);
    rt::Result<void> keep(const std::string& key, const SpeechRequest& request, std::vector<std::int16_t> raw,
                          int sampleRate);

    SpeechOptions options_;
    std::map<std::string, Speech> speech_;
    int spoken_ = 0, cached_ = 0;
};

// The bank the builder's modules draw on.
SpeechBank& speechBank();

// The worker processes a batch may use: the cores this process may run on
// (taskset counts), at most 8.
int availableCores();

}  // namespace build
