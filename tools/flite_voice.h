#pragma once
// Flite, the synthesizer the builder runs itself, with its four English
// voices (slt, a woman's; rms, awb and kal16, men's).
//
// Flite keeps global state and is not safe to run on several threads: one
// FliteSynthesizer a process (tools/speech_workers.h runs batches in worker
// processes). The same request always gives the same samples: the noise
// source is reseeded for every request, so neither the order of the
// requests nor the process that speaks one changes the result.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/result.h"

namespace build {

struct SpeechRequest;

// A synthesizer's output as it gave it: 16-bit mono at its own rate.
struct RawSpeech {
    int sampleRate = 0;
    std::vector<std::int16_t> samples;
};

// Flite's version and the way requests are handed to it: part of every
// Flite speech's identity.
std::string_view fliteSetup();

bool isFliteVoice(std::string_view name);

class FliteSynthesizer {
public:
    FliteSynthesizer();
    ~FliteSynthesizer();
    FliteSynthesizer(const FliteSynthesizer&) = delete;
    FliteSynthesizer& operator=(const FliteSynthesizer&) = delete;

    rt::Result<RawSpeech> speak(const SpeechRequest& request);

private:
    struct Loaded;
    Loaded* load(const std::string& name);

    bool initialised_ = false;
    std::map<std::string, std::unique_ptr<Loaded>> loaded_;
};

}  // namespace build
