#pragma once
// The course's speech: what each line, note and grammar sentence sounds like,
// ready to lay on a track.
//
// A request says what to say and how: the voice (tools/voices.h), the pitch
// to speak at (0 keeps the voice's own) and the pace (a duration stretch, 1
// the voice's own). Speech comes from one of two places:
// - a Piper voice's request from its recording, kept with the course source
//   (tools/recordings.h). Without a current recording it is a fault when the
//   bank is strict; otherwise its voice's Flite stand-in speaks it and the
//   bank lists it (standIns), so that the builder can say so;
// - a Flite voice's request from Flite (tools/flite_voice.h), spoken in
//   worker processes (tools/speech_workers.h) and kept in the build cache
//   (tools/build_cache.h) under the request's identity, so that a rebuild
//   speaks only what changed.
//
// Speech comes back at kSpeechSampleRate, mono, with the leading and
// trailing silence cut down to a short margin and brought to one loudness,
// so that every voice sounds equally loud.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/result.h"
#include "tools/progress.h"

namespace build {

class FliteSynthesizer;
class Recordings;

// The rate of every sound of the package, and the voices' own.
inline constexpr int kSpeechSampleRate = 16000;
// The silence kept before and after each piece of speech when it is
// trimmed: so the silence heard between two pieces laid apart by `gap`
// seconds is gap + kSpeechMargins.
inline constexpr double kLeadMargin = 0.02, kTailMargin = 0.05;  // s
inline constexpr double kSpeechMargins = kLeadMargin + kTailMargin;

struct SpeechRequest {
    std::string text;
    std::string voice = "slt";
    double pitch = 0;  // Hz; 0 keeps the voice's own
    double rate = 1;   // duration stretch: 1.2 is slower
    std::string what;  // names it in progress and messages ("lesson 2, line 44"); not part of its identity
};

// The voices this builder can speak with (tools/voices.h).
bool isVoice(std::string_view name);

// The text as the synthesizer reads it: line breaks as spaces, typographic
// quotes, dashes and accented letters as their plain ASCII forms, anything
// else outside ASCII dropped.
std::string speakableText(std::string_view text);

// What identifies a Flite request's speech: the speakable text, the voice,
// pitch, pace and the synthesizer's version.
std::string speechKey(const SpeechRequest& request);

// The Flite request that speaks for a Piper voice's request without its
// recording: the voice's stand-in, at the stand-in's pace for its rate.
SpeechRequest standInRequest(const SpeechRequest& request);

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

enum class RecordingRule {
    StandIn,  // a missing or stale recording is spoken by the voice's Flite stand-in
    Strict,   // it is a fault
};

struct SpeechOptions {
    int workers = 0;  // 0: one per core this process may run on, at most 8
    ProgressStyle progress = ProgressStyle::Silent;
    RecordingRule recordings = RecordingRule::StandIn;
};

class SpeechBank {
public:
    explicit SpeechBank(SpeechOptions options = {});
    ~SpeechBank();
    void setOptions(SpeechOptions options) { options_ = options; }
    // Where the recordings of Piper voices are; none until set.
    void setRecordings(std::shared_ptr<const Recordings> recordings) { recordings_ = std::move(recordings); }

    // Makes every request ready: reads the recordings, then speaks what
    // neither this bank nor the build cache holds in worker processes,
    // showing progress. Fails with one line per request that could not be
    // spoken.
    rt::Result<void> prepare(const std::vector<SpeechRequest>& requests);

    // The speech of a request: prepared, recorded, cached, or spoken here
    // and now.
    rt::Result<const Speech*> speak(const SpeechRequest& request);

    int spokenCount() const { return spoken_; }      // synthesized by this bank
    int cachedCount() const { return cached_; }      // read from the build cache
    int recordedCount() const { return recorded_; }  // read from the recordings
    // Whether any speech this bank gave came from Flite.
    bool usedFlite() const { return usedFlite_; }
    // The requests of Piper voices that their stand-in spoke, each with why
    // ("lesson 2, line 44 has a stale recording (...)").
    const std::vector<std::string>& standIns() const { return standIns_; }

private:
    // Where a request's speech comes from: its recording, or Flite.
    rt::Result<SpeechRequest> resolve(const SpeechRequest& request);
    const Speech* fromRecording(const SpeechRequest& request, rt::ErrorList& faults);
    bool fromCache(const std::string& key);
    rt::Result<void> keep(const std::string& key, const SpeechRequest& request, std::vector<std::int16_t> raw,
                          int sampleRate);
    // The Flite requests of a batch that neither the bank nor the cache
    // holds, each once, the longest first so that the workers finish together.
    std::vector<SpeechRequest> unspoken(const std::vector<SpeechRequest>& requests, rt::ErrorList& faults);

    SpeechOptions options_;
    std::shared_ptr<const Recordings> recordings_;
    std::unique_ptr<FliteSynthesizer> here_;  // for what is spoken in this process
    std::map<std::string, Speech> speech_;
    std::map<std::string, std::string> noted_;  // the stand-ins noted, by what they speak
    std::vector<std::string> standIns_;
    int spoken_ = 0, cached_ = 0, recorded_ = 0;
    bool usedFlite_ = false;
};

// The bank the builder's modules draw on.
SpeechBank& speechBank();

// The worker processes a batch may use: the cores this process may run on
// (taskset counts), at most 8.
int availableCores();

}  // namespace build
