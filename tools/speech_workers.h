#pragma once
// A batch of Flite requests spoken by worker processes (Flite is not safe on
// several threads). Each worker is a fork of the builder with its own
// synthesizer; the parent hands out one job at a time, so the workers finish
// together, and hears back the samples or a message.
//
// A worker that dies takes only its job with it: that job is reported as
// failed and the others go on. Whatever no worker took (one worker asked
// for, a fork refused, every worker gone) is spoken in this process.

#include <cstddef>
#include <functional>
#include <vector>

#include "runtime/result.h"
#include "tools/flite_voice.h"
#include "tools/speech.h"

namespace build {

// Called once for every job of the batch, in the order they finish, on the
// calling thread.
using SpokenJob = std::function<void(std::size_t job, rt::Result<RawSpeech> spoken)>;

// Speaks `batch` in up to `workers` processes (1: here, with `here`).
void speakInWorkers(const std::vector<SpeechRequest>& batch, int workers, FliteSynthesizer& here, const SpokenJob& done);

}  // namespace build
