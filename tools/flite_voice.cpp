#include "tools/flite_voice.h"

#include <algorithm>
#include <cstdlib>

extern "C" {
#include <flite/flite.h>
#include <flite/cst_cg.h>
#include <flite/flite_version.h>
// Each voice library registers its voice; no installed header declares these.
cst_voice* register_cmu_us_slt(const char* voxdir);
cst_voice* register_cmu_us_rms(const char* voxdir);
cst_voice* register_cmu_us_awb(const char* voxdir);
cst_voice* register_cmu_us_kal16(const char* voxdir);
}

#include "tools/speech.h"

namespace build {

namespace {

// Bump when the way a request is handed to the synthesizer changes: every
// cached speech is then spoken again.
constexpr const char* kSynthesizerSetup = "flite " FLITE_PROJECT_VERSION " setup 1";
// The synthesizer's noise source (its voiced/unvoiced excitation) draws on
// rand(); a fixed seed per request makes its output repeatable.
constexpr unsigned kNoiseSeed = 20240601u;

struct Voice {
    const char* name;
    cst_voice* (*registerVoice)(const char*);
};

constexpr Voice kVoices[] = {
    {"slt", register_cmu_us_slt},
    {"rms", register_cmu_us_rms},
    {"awb", register_cmu_us_awb},
    {"kal16", register_cmu_us_kal16},
};

}  // namespace

struct FliteSynthesizer::Loaded {
    cst_voice* voice = nullptr;
    cst_cg_db* ownModel = nullptr;  // set for a voice whose own intonation ignores the pitch
    cst_cg_db plainModel{};
};

std::string_view fliteSetup() { return kSynthesizerSetup; }

bool isFliteVoice(std::string_view name) {
    return std::any_of(std::begin(kVoices), std::end(kVoices), [&](const Voice& v) { return name == v.name; });
}

FliteSynthesizer::FliteSynthesizer() = default;
FliteSynthesizer::~FliteSynthesizer() = default;

rt::Result<RawSpeech> FliteSynthesizer::speak(const SpeechRequest& request) {
    Loaded* voice = load(request.voice);
    if (!voice) return rt::Error{"unknown voice \"" + request.voice + "\""};
    cst_features* features = voice->voice->features;
    if (request.pitch > 0)
        feat_set_float(features, "int_f0_target_mean", static_cast<float>(request.pitch));
    else if (feat_present(features, "int_f0_target_mean"))
        feat_remove(features, "int_f0_target_mean");
    feat_set_float(features, "duration_stretch", static_cast<float>(request.rate > 0 ? request.rate : 1.0));
    // Some voices draw their intonation from a model that takes no notice of
    // the pitch asked for; with a pitch set they speak with their plain
    // intonation model, which follows it.
    if (voice->ownModel) feat_set(features, "cg_db", cg_db_val(request.pitch > 0 ? &voice->plainModel : voice->ownModel));

    std::srand(kNoiseSeed);
    const std::string text = speakableText(request.text);
    cst_wave* wave = flite_text_to_wave(text.c_str(), voice->voice);
    if (!wave) return rt::Error{"the synthesizer gave no sound"};
    RawSpeech raw;
    raw.sampleRate = wave->sample_rate;
    const int channels = std::max(1, wave->num_channels);
    raw.samples.reserve(static_cast<std::size_t>(wave->num_samples));
    for (int i = 0; i < wave->num_samples; ++i) raw.samples.push_back(wave->samples[i * channels]);
    delete_wave(wave);
    return raw;
}

FliteSynthesizer::Loaded* FliteSynthesizer::load(const std::string& name) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second.get();
    const Voice* known = nullptr;
    for (const Voice& v : kVoices)
        if (name == v.name) known = &v;
    if (!known) return nullptr;
    if (!initialised_) {
        flite_init();
        initialised_ = true;
    }
    auto entry = std::make_unique<Loaded>();
    entry->voice = known->registerVoice(nullptr);
    if (!entry->voice) return nullptr;
    if (feat_present(entry->voice->features, "cg_db")) {
        cst_cg_db* model = val_cg_db(feat_val(entry->voice->features, "cg_db"));
        if (model && model->spamf0) {
            entry->ownModel = model;
            entry->plainModel = *model;
            entry->plainModel.spamf0 = 0;
            entry->plainModel.freeable = 0;
        }
    }
    return loaded_.emplace(name, std::move(entry)).first->second.get();
}

}  // namespace build
