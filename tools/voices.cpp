#include "tools/voices.h"

#include <array>

namespace build {

namespace {

constexpr std::array<VoiceInfo, 7> kVoices{{
    {"slt", VoiceEngine::Flite, 165, {}, 1},
    {"rms", VoiceEngine::Flite, 105, {}, 1},
    {"awb", VoiceEngine::Flite, 130, {}, 1},
    {"kal16", VoiceEngine::Flite, 90, {}, 1},
    // British woman, calm and clear: LibriVox recordings.
    {"en_GB-cori-high", VoiceEngine::Piper, 195, "slt", 1.3},
    // American man: LibriVox recordings.
    {"en_US-john-medium", VoiceEngine::Piper, 115, "rms", 1.35},
    // American woman: the LJ Speech data set.
    {"en_US-ljspeech-medium", VoiceEngine::Piper, 185, "slt", 1.3},
}};

}  // namespace

const VoiceInfo* findVoice(std::string_view name) {
    for (const VoiceInfo& voice : kVoices)
        if (voice.name == name) return &voice;
    return nullptr;
}

std::string_view voiceList() {
    return "slt, rms, awb, kal16, en_GB-cori-high, en_US-john-medium or en_US-ljspeech-medium";
}

}  // namespace build
