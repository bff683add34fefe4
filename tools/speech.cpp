/*
 * Turns speech requests into finished samples: the text is reduced to plain characters, spoken by
 * flite, resampled, trimmed and brought to one loudness. The build cache holds the synthesizer's
 * raw output, so finishing runs again on what is read from it. A single request is spoken in this
 * process, while a batch is shared among forked workers that take job numbers from one pipe and
 * answer on another. Only the parent touches the bank and the cache, and it speaks whatever no
 * worker took. After a successful prepare, speak finds the same requests already in the bank.
 */
#include "tools/speech.h"

#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <numeric>
#include <thread>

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

#include "tools/build_cache.h"

namespace build {

namespace {

// Bump when the way a request is handed to the synthesizer changes: every
// cached speech is then spoken again.
constexpr const char* kSynthesizerSetup = "flite " FLITE_PROJECT_VERSION " setup 1";
// The synthesizer's noise source (its voiced/unvoiced excitation) draws on
// rand(); a fixed seed per request makes its output repeatable.
constexpr unsigned kNoiseSeed = 20240601u;

// --- finishing --------------------------------------------------------------

constexpr float kTrimThreshold = 0.01f;    // -40 dBFS: below this a sample is silence
constexpr double kLeadMargin = 0.02;       // s of silence kept before the speech
constexpr double kTailMargin = 0.05;       // s kept after it, for the last sound's decay
// The ramp at each end, which keeps the cut edges from clicking.
constexpr double kFadeSeconds = 0.004;
constexpr double kTargetLevel = 0.1;       // -20 dBFS RMS over the windows that speak
constexpr double kPeakLimit = 0.89;        // -1 dBFS
constexpr double kLevelWindow = 0.01;      // s
// A window with a lower RMS counts as a pause and stays out of the loudness average.
constexpr double kSpeakingWindowLevel = 0.01;

// --- the synthesizer, one per process ------------------------------------------

struct Voice {
    const char* name;
    cst_voice* (*registerVoice)(const char*);
};

// Both isVoice and the synthesizer's load go by this table, so a voice listed here is accepted and
// loadable.
constexpr Voice kVoices[] = {
    {"slt", register_cmu_us_slt},
    {"rms", register_cmu_us_rms},
    {"awb", register_cmu_us_awb},
    {"kal16", register_cmu_us_kal16},
};

// One channel at the synthesizer's own rate, before any finishing; this is also what the cache
// stores.
struct RawSpeech {
    int sampleRate = 0;
    std::vector<std::int16_t> samples;
};

// Loads a voice on first use and keeps it. The voice's features outlive a request, so speak has to
// set or remove each one it uses every time, or a request would sound different depending on what
// was spoken before it.
class Synthesizer {
public:
    rt::Result<RawSpeech> speak(const SpeechRequest& request) {
        Loaded* voice = load(request.voice);
        if (!voice) return rt::Error{"unknown voice \"" + request.voice + "\""};
        cst_features* features = voice->voice->features;
        // A pitch of 0 or less means none was asked for. The feature is then removed, because one
        // set for an earlier request would otherwise carry over.
        if (request.pitch > 0)
            feat_set_float(features, "int_f0_target_mean", static_cast<float>(request.pitch));
        else if (feat_present(features, "int_f0_target_mean"))
            feat_remove(features, "int_f0_target_mean");
        // This stretches durations, so 1.5 is slower speech and not faster; 0 or less counts as 1.
        feat_set_float(features, "duration_stretch", static_cast<float>(request.rate > 0 ? request.rate : 1.0));
        // Some voices draw their intonation from a model that takes no
        // notice of the pitch asked for; with a pitch set they speak with
        // their plain intonation model, which follows it.
        if (voice->ownModel) feat_set(features, "cg_db", cg_db_val(request.pitch > 0 ? &voice->plainModel : voice->ownModel));

        // Seeded for each request and not once per process, so the result doesn't depend on which
        // worker speaks it or on what came before.
        std::srand(kNoiseSeed);
        const std::string text = speakableText(request.text);
        cst_wave* wave = flite_text_to_wave(text.c_str(), voice->voice);
        if (!wave) return rt::Error{"the synthesizer gave no sound"};
        RawSpeech raw;
        raw.sampleRate = wave->sample_rate;
        const int channels = std::max(1, wave->num_channels);
        raw.samples.reserve(static_cast<std::size_t>(wave->num_samples));
        // Channels are interleaved, so stepping by their number keeps the first one only.
        for (int i = 0; i < wave->num_samples; ++i) raw.samples.push_back(wave->samples[i * channels]);
        delete_wave(wave);
        return raw;
    }

private:
    struct Loaded {
        cst_voice* voice = nullptr;
        cst_cg_db* ownModel = nullptr;  // set for a voice whose own intonation ignores the pitch
        cst_cg_db plainModel{};
    };

    // Gives null for a name not in the table or a voice that fails to register. Neither is stored,
    // so a later call tries again.
    Loaded* load(const std::string& name) {
        if (auto it = loaded_.find(name); it != loaded_.end()) return &it->second;
        const Voice* known = nullptr;
        for (const Voice& v : kVoices)
            if (name == v.name) known = &v;
        if (!known) return nullptr;
        // flite has to be initialised once before the first voice is registered.
        if (!initialised_) {
            flite_init();
            initialised_ = true;
        }
        Loaded entry;
        entry.voice = known->registerVoice(nullptr);
        if (!entry.voice) return nullptr;
        if (feat_present(entry.voice->features, "cg_db")) {
            cst_cg_db* model = val_cg_db(feat_val(entry.voice->features, "cg_db"));
            // A set `spamf0` marks a model with its own intonation. The copy with it cleared is
            // the plain model that speak switches to when a pitch is given. The copy is shallow
            // and its tables still belong to the original, so it is marked as not freeable.
            if (model && model->spamf0) {
                entry.ownModel = model;
                entry.plainModel = *model;
                entry.plainModel.spamf0 = 0;
                entry.plainModel.freeable = 0;
            }
        }
        // speak hands flite the address of `plainModel`, so the entry must not move afterwards.
        // Nodes of a std::map stay where they are when others are added, and the address is taken
        // only once the entry is in the map.
        auto [it, added] = loaded_.emplace(name, entry);
        return &it->second;
    }

    bool initialised_ = false;
    std::map<std::string, Loaded> loaded_;
};

// Built on first use and kept, so voices loaded for one request serve the later ones in this
// process.
Synthesizer& inProcessSynthesizer() {
    static Synthesizer synthesizer;
    return synthesizer;
}

// --- the cache's form of raw speech: the rate, then the samples, little-endian -----

std::string rawBytes(const RawSpeech& raw) {
    // Written byte by byte, so the form doesn't depend on the machine's byte order: a rate of
    // 16000 (0x3e80) becomes 80 3e 00 00, and a sample of -2 becomes fe ff.
    std::string bytes(4 + raw.samples.size() * 2, '\0');
    for (int b = 0; b < 4; ++b) bytes[static_cast<std::size_t>(b)] = static_cast<char>(raw.sampleRate >> (8 * b));
    for (std::size_t i = 0; i < raw.samples.size(); ++i) {
        const auto v = static_cast<std::uint16_t>(raw.samples[i]);
        bytes[4 + 2 * i] = static_cast<char>(v & 0xff);
        bytes[5 + 2 * i] = static_cast<char>(v >> 8);
    }
    return bytes;
}

// Refuses a missing rate, half a sample or a rate outside 8000 to 96000. The caller then treats
// the entry as absent, and the text is spoken again. Four bytes alone pass as a speech without
// samples, which fromCache turns down after finishing.
bool rawFromBytes(const std::string& bytes, RawSpeech& raw) {
    if (bytes.size() < 4 || (bytes.size() - 4) % 2 != 0) return false;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    raw.sampleRate = static_cast<int>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
    if (raw.sampleRate < 8000 || raw.sampleRate > 96000) return false;
    raw.samples.resize((bytes.size() - 4) / 2);
    for (std::size_t i = 0; i < raw.samples.size(); ++i)
        raw.samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(byte(4 + 2 * i) | byte(5 + 2 * i) << 8));
    return true;
}

// --- worker processes ------------------------------------------------------------------

bool readAll(int fd, void* data, std::size_t size) {
    auto* p = static_cast<char*>(data);
    // A pipe may deliver less than was asked for, so this goes on until all of it is there. End of
    // input gives false, even after part of the data; a size of 0 succeeds without reading.
    while (size > 0) {
        ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Repeats short and interrupted writes. With SIGPIPE ignored, as in the parent while it hands out
// jobs, a reader that has gone gives false here instead of ending the process.
bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// What a worker sends back for one job: this header, then `count` samples
// (status 0) or `count` bytes of a message (status 1).
struct ResultHeader {
    // Sent as plain memory, which works because both ends are the same program on either side of a
    // fork. `job` repeats the number that was asked for, so the parent can tell whether the stream
    // is still in step.
    std::uint32_t job = 0;
    std::int32_t status = 0;
    std::int32_t sampleRate = 0;
    std::uint32_t count = 0;
};

// Runs in the child and speaks jobs until the parent closes the job pipe, which makes readAll
// fail. `batch` is the child's copy from the fork, so only numbers need to travel. It leaves
// through _exit, so the stdio buffers and static objects inherited from the parent are neither
// flushed nor destroyed a second time.
[[noreturn]] void workerMain(int jobs, int results, const std::vector<SpeechRequest>& batch) {
    Synthesizer synthesizer;
    std::uint32_t job = 0;
    while (readAll(jobs, &job, sizeof job)) {
        if (job >= batch.size()) break;
        rt::Result<RawSpeech> spoken = synthesizer.speak(batch[job]);
        ResultHeader header;
        header.job = job;
        bool sent;
        // A request that fails is an answer like any other: its message goes back and the worker
        // stays ready for the next job.
        if (spoken) {
            const RawSpeech& raw = spoken.value();
            header.sampleRate = raw.sampleRate;
            header.count = static_cast<std::uint32_t>(raw.samples.size());
            sent = writeAll(results, &header, sizeof header) &&
                   writeAll(results, raw.samples.data(), raw.samples.size() * sizeof(std::int16_t));
        } else {
            const std::string& message = spoken.error().message;
            header.status = 1;
            header.count = static_cast<std::uint32_t>(message.size());
            sent = writeAll(results, &header, sizeof header) && writeAll(results, message.data(), message.size());
        }
        if (!sent) break;
    }
    ::_exit(0);
}

// The parent's view of one child. A descriptor of -1 is closed, and `busyWith` is the job awaiting
// an answer, or -1 when there is none.
struct Worker {
    pid_t pid = -1;
    int jobs = -1;     // the parent writes job numbers here
    int results = -1;  // and reads what was spoken here
    int busyWith = -1;
};

// Resetting to -1 makes a second call harmless, so the final clean-up can run over workers that
// were closed earlier.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

std::string clipped(const std::string& text, std::size_t length) {
    return text.size() <= length ? text : text.substr(0, length) + "...";
}

}  // namespace

// --- text ------------------------------------------------------------------------------

bool isVoice(std::string_view name) {
    for (const Voice& v : kVoices)
        if (name == v.name) return true;
    return false;
}

// Keeps ASCII, turns typographic signs into plain ones and accented Latin letters into their base
// letter, and puts a space for the rest. "Café – 5 €" becomes "Cafe , 5": the dash turns into a
// comma, the euro sign into a space, and the spaces are then tidied. The result can be empty.
std::string speakableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto put = [&](std::string_view s) { out += s; };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            put(c == '\n' || c == '\r' || c == '\t' ? std::string_view(" ") : text.substr(i, 1));
            ++i;
            continue;
        }
        // One UTF-8 sequence: its code point, or a space for a broken one.
        const int length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
        // Only the payload bits of the first byte; each following byte adds six more.
        char32_t code = length == 4 ? c & 0x07 : length == 3 ? c & 0x0f : c & 0x1f;
        // Length 1 here means a continuation byte with no start before it. A sequence running past
        // the end is broken too, and the loop then reads none of its bytes.
        bool broken = length == 1 || i + static_cast<std::size_t>(length) > text.size();
        for (int k = 1; !broken && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xc0) != 0x80) broken = true;
            code = (code << 6) | (next & 0x3f);
        }
        // A broken sequence skips its first byte only, so good text behind it survives: c3
        // followed by "A" gives a space and then "A".
        i += broken ? 1 : static_cast<std::size_t>(length);
        if (broken) {
            put(" ");
            continue;
        }
        switch (code) {
            case U'\u2018': case U'\u2019': put("'"); break;
            case U'\u201c': case U'\u201d': put("\""); break;
            case U'\u2013': case U'\u2014': case U'\u00b7': case U'\u2192': put(", "); break;
            case U'\u2026': put("..."); break;
            case U'\u00a0': put(" "); break;
            default: {
                // Accented Latin letters as their plain letter.
                static constexpr std::string_view kLatin1 =
                    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
                if (code >= 0xc0 && code <= 0xff) {
                    // The table starts at U+00C0, so é (U+00E9) is entry 41, an "e". Its "x" and
                    // "/" hold the places of the multiplication and division signs, which become
                    // spaces.
                    char plain = kLatin1[code - 0xc0];
                    if (plain != 'x' && plain != '/') out += plain;
                    else put(" ");
                } else {
                    put(" ");
                }
            }
        }
    }
    // One space between words, none at the ends.
    std::string tidy;
    for (char c : out) {
        if (c == ' ' && (tidy.empty() || tidy.back() == ' ')) continue;
        tidy += c;
    }
    while (!tidy.empty() && tidy.back() == ' ') tidy.pop_back();
    return tidy;
}

// Holds everything that changes the raw sound. The text goes in as it will be spoken, so requests
// that differ only in curly or straight quotes share one entry, as do rates that agree to three
// decimals. `what` is left out, since it only names the request in messages.
std::string speechKey(const SpeechRequest& request) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "|%.3f|%.3f|", request.pitch, request.rate);
    return std::string(kSynthesizerSetup) + "|" + request.voice + numbers + speakableText(request.text);
}

// --- samples ---------------------------------------------------------------------------

std::vector<float> resample(const std::vector<float>& samples, int from, int to) {
    // Each output sample is a weighted sum of the input around its position, with a sinc curve
    // under a Hann window as weights. Equal rates, empty input and rates of 0 or less return the
    // samples as they are.
    if (from == to || samples.empty() || from <= 0 || to <= 0) return samples;
    constexpr int kZeroCrossings = 16;
    const double ratio = static_cast<double>(to) / from;
    // Going from 48000 to 24000 gives a ratio and cutoff of 0.5 and a reach of 32 input samples,
    // which filters out what the lower rate can't hold. Going up, the cutoff stays 1 and the reach
    // 16.
    const double cutoff = std::min(1.0, ratio);  // below both Nyquist frequencies
    const double reach = kZeroCrossings / cutoff;  // input samples on each side
    const auto count = static_cast<std::size_t>(std::llround(static_cast<double>(samples.size()) * ratio));
    std::vector<float> out(count);
    const double pi = 3.14159265358979323846;
    for (std::size_t n = 0; n < count; ++n) {
        // The output sample's place among the input samples: from 16000 to 24000, sample 3 lies at
        // 3 / 1.5 = 2.
        const double centre = static_cast<double>(n) / ratio;
        const auto first = static_cast<long>(std::ceil(centre - reach));
        const auto last = static_cast<long>(std::floor(centre + reach));
        double sum = 0;
        // Clipped to the samples there are, so what lies beyond either end counts as silence.
        for (long k = std::max(0L, first); k <= std::min(static_cast<long>(samples.size()) - 1, last); ++k) {
            const double x = (static_cast<double>(k) - centre) * cutoff;
            const double sinc = x == 0 ? 1.0 : std::sin(pi * x) / (pi * x);
            const double window = 0.5 + 0.5 * std::cos(pi * x / kZeroCrossings);  // Hann over the reach
            // The factor `cutoff` keeps the level: at 0.5 about twice as many samples add up, each
            // with half the weight.
            sum += samples[static_cast<std::size_t>(k)] * sinc * window * cutoff;
        }
        out[n] = static_cast<float>(sum);
    }
    return out;
}

// Resampling comes first, because the margins, windows and fades below are counted in samples of
// the output rate. Sound that never reaches the trim threshold gives an empty speech, which the
// callers take as a failure.
Speech finishSpeech(const std::vector<std::int16_t>& raw, int sampleRate) {
    std::vector<float> samples(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) samples[i] = static_cast<float>(raw[i]) / 32768.0f;
    samples = resample(samples, sampleRate, kSpeechSampleRate);

    Speech speech;
    const auto loud = [](float s) { return std::fabs(s) >= kTrimThreshold; };
    auto first = std::find_if(samples.begin(), samples.end(), loud);
    if (first == samples.end()) return speech;
    // The base of a reverse iterator points one past the sample found, so `first` to `last` is a
    // half-open range that includes the last loud sample.
    auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    const auto lead = static_cast<std::ptrdiff_t>(kLeadMargin * kSpeechSampleRate);
    const auto tail = static_cast<std::ptrdiff_t>(kTailMargin * kSpeechSampleRate);
    // The margins stop at the ends of the buffer: with the first loud sample at index 5, only 5
    // samples can be kept before it.
    first -= std::min(lead, first - samples.begin());
    last += std::min(tail, samples.end() - last);
    speech.samples.assign(first, last);

    // The level of the windows that speak, brought to one loudness, without
    // letting a peak clip.
    const std::size_t window = static_cast<std::size_t>(kLevelWindow * kSpeechSampleRate);
    double energy = 0, peak = 0;
    std::size_t counted = 0;
    // Whole windows only; a shorter rest at the end is left out of the level but still counts for
    // the peak.
    for (std::size_t at = 0; at + window <= speech.samples.size(); at += window) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i) sum += double(speech.samples[i]) * speech.samples[i];
        // Without this, long pauses would lower the average and the speech around them would come
        // out too loud.
        if (std::sqrt(sum / window) < kSpeakingWindowLevel) continue;
        energy += sum;
        counted += window;
    }
    for (float s : speech.samples) peak = std::max(peak, double(std::fabs(s)));
    // At an RMS of 0.05 the gain would be 0.1 / 0.05 = 2. With a peak of 0.6 that would reach 1.2,
    // so the gain is held to 0.89 / 0.6, about 1.48. When no window speaks, the gain starts from
    // 1.
    double gain = counted > 0 ? kTargetLevel / std::sqrt(energy / counted) : 1.0;
    if (peak > 0) gain = std::min(gain, kPeakLimit / peak);

    // At most half the speech, so the two ramps don't overlap. A single sample gives a fade of 0;
    // neither condition below then holds, and nothing is divided by it.
    const std::size_t fade = std::min(speech.samples.size() / 2, static_cast<std::size_t>(kFadeSeconds * kSpeechSampleRate));
    const std::size_t n = speech.samples.size();
    for (std::size_t i = 0; i < n; ++i) {
        double g = gain;
        if (i < fade) g *= static_cast<double>(i) / fade;
        if (n - 1 - i < fade) g *= static_cast<double>(n - 1 - i) / fade;
        speech.samples[i] = static_cast<float>(speech.samples[i] * g);
    }
    return speech;
}

// --- the bank ---------------------------------------------------------------------------

int availableCores() {
    // The affinity mask counts the cores this process may run on, which can be fewer than the
    // machine has. If it can't be read, the thread library's count is used; that may be 0, so the
    // result is held between 1 and 8.
    int cores = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
    if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, 8);
}

// True when the speech is in the bank, after loading and finishing it from the build cache if need
// be. An unreadable entry, or one that finishes to nothing, counts as a miss. Only loads from the
// build cache raise `cached_`.
bool SpeechBank::fromCache(const std::string& key) {
    if (speech_.count(key)) return true;
    std::optional<std::string> bytes = buildCache().read("speech", key);
    RawSpeech raw;
    if (!bytes || !rawFromBytes(*bytes, raw)) return false;
    Speech speech = finishSpeech(raw.samples, raw.sampleRate);
    if (speech.samples.empty()) return false;
    speech_.emplace(key, std::move(speech));
    ++cached_;
    return true;
}

// Finishes before it stores, so a silent result is reported and never reaches the cache. What is
// stored is the raw sound, so a change to the finishing steps needs no new synthesis.
rt::Result<void> SpeechBank::keep(const std::string& key, const SpeechRequest& request, std::vector<std::int16_t> raw,
                                  int sampleRate) {
    Speech speech = finishSpeech(raw, sampleRate);
    if (speech.samples.empty())
        return rt::Error{"speech: " + request.what + ": the voice \"" + request.voice + "\" said nothing for \"" +
                         clipped(request.text, 60) + "\""};
    RawSpeech stored{sampleRate, std::move(raw)};
    buildCache().write("speech", key, rawBytes(stored));
    speech_.emplace(key, std::move(speech));
    ++spoken_;
    return {};
}

// Looks in the bank and the cache before it synthesizes. On both paths to a result the key has
// just been found or added, so the lookup succeeds.
rt::Result<const Speech*> SpeechBank::speak(const SpeechRequest& request) {
    const std::string key = speechKey(request);
    if (fromCache(key)) return &speech_.at(key);
    rt::Result<RawSpeech> spoken = inProcessSynthesizer().speak(request);
    if (!spoken) return rt::Error{"speech: " + request.what + ": " + spoken.error().message};
    RawSpeech& raw = spoken.value();
    if (auto kept = keep(key, request, std::move(raw.samples), raw.sampleRate); !kept) return kept.error();
    return &speech_.at(key);
}

// Faults are gathered and returned together at the end, so one bad request doesn't keep the others
// from being spoken and kept.
rt::Result<void> SpeechBank::prepare(const std::vector<SpeechRequest>& requests) {
    // What is left to speak, each once, the longest first so that the
    // workers finish together.
    std::vector<SpeechRequest> batch;
    std::vector<std::string> keys;
    rt::ErrorList faults;
    {
        std::map<std::string, bool> seen;
        for (const SpeechRequest& request : requests) {
            std::string key = speechKey(request);
            if (seen.count(key) || fromCache(key)) continue;
            // Marked before the voice is checked, so identical requests for an unknown voice are
            // reported once.
            seen[key] = true;
            if (!isVoice(request.voice)) {
                faults.add("speech: " + request.what + ": unknown voice \"" + request.voice + "\"");
                continue;
            }
            batch.push_back(request);
        }
    }
    // Sorts positions and then moves the requests into place: lengths 10, 40 and 25 give the order
    // 1, 2, 0. Requests of equal length keep their order.
    std::vector<std::size_t> order(batch.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return batch[a].text.size() > batch[b].text.size(); });
    {
        std::vector<SpeechRequest> sorted;
        for (std::size_t i : order) sorted.push_back(std::move(batch[i]));
        batch = std::move(sorted);
    }
    // Made after the sorting, so that keys[job] and batch[job] belong to the same request.
    for (const SpeechRequest& request : batch) keys.push_back(speechKey(request));

    Progress progress(options_.progress, static_cast<int>(batch.size()), "speaking");
    // Takes in a result, from a worker or from this process. It runs in the parent, where the bank
    // and the cache are filled, and a failed job counts as a step too, so the progress still
    // reaches its total.
    const auto done = [&](std::size_t job, rt::Result<RawSpeech> spoken) {
        if (!spoken) {
            faults.add("speech: " + batch[job].what + ": " + spoken.error().message);
        } else if (auto kept = keep(keys[job], batch[job], std::move(spoken.value().samples), spoken.value().sampleRate);
                   !kept) {
            faults.add(kept.error().message);
        }
        progress.step(batch[job].what);
    };

    const int wanted = options_.workers > 0 ? options_.workers : availableCores();
    // No more workers than jobs: three jobs on eight cores get three. A single worker isn't worth
    // a fork, and its jobs are left to the loop at the end.
    const int workerCount = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(wanted), batch.size()));
    std::deque<std::size_t> queue;
    for (std::size_t i = 0; i < batch.size(); ++i) queue.push_back(i);

    std::vector<Worker> workers;
    if (workerCount > 1) {
        // Text still waiting in stdio buffers would be copied into each child by the fork and
        // could appear twice.
        std::fflush(nullptr);
        for (int w = 0; w < workerCount; ++w) {
            int jobPipe[2], resultPipe[2];
            // A pipe or fork that fails only ends the starting of workers; those already running
            // share the jobs.
            if (::pipe(jobPipe) != 0) break;
            if (::pipe(resultPipe) != 0) {
                ::close(jobPipe[0]);
                ::close(jobPipe[1]);
                break;
            }
            pid_t pid = ::fork();
            if (pid < 0) {
                for (int fd : {jobPipe[0], jobPipe[1], resultPipe[0], resultPipe[1]}) ::close(fd);
                break;
            }
            if (pid == 0) {
                // The child inherits the parent's ends of the earlier workers' pipes. Were they
                // left open, an earlier worker wouldn't see the end of its jobs for as long as
                // this child lives.
                for (Worker& other : workers) {
                    closeFd(other.jobs);
                    closeFd(other.results);
                }
                ::close(jobPipe[1]);
                ::close(resultPipe[0]);
                workerMain(jobPipe[0], resultPipe[1], batch);
            }
            ::close(jobPipe[0]);
            ::close(resultPipe[1]);
            Worker worker;
            worker.pid = pid;
            worker.jobs = jobPipe[1];
            worker.results = resultPipe[0];
            workers.push_back(worker);
        }
    }

    // A worker that dies takes only its job with it: the job is reported and
    // the others go on.
    using SignalHandler = void (*)(int);
    SignalHandler previous = std::signal(SIGPIPE, SIG_IGN);
    // Gives a worker its next job. With none left it closes the job pipe, which is the worker's
    // signal to leave. A job leaves the queue only after it was written, so one that couldn't be
    // handed over stays for another worker or for this process.
    const auto hand = [&](Worker& worker) {
        if (queue.empty()) {
            closeFd(worker.jobs);
            return;
        }
        const auto job = static_cast<std::uint32_t>(queue.front());
        if (!writeAll(worker.jobs, &job, sizeof job)) {
            closeFd(worker.jobs);
            closeFd(worker.results);
            return;
        }
        queue.pop_front();
        worker.busyWith = static_cast<int>(job);
    };
    // Each worker holds one job at a time and gets another when it answers, so quick workers take
    // more of them.
    for (Worker& worker : workers) hand(worker);
    for (;;) {
        std::vector<pollfd> polled;
        // Pointers into `workers` are good here, since no worker is added after the forks.
        std::vector<Worker*> polledWorkers;
        for (Worker& worker : workers)
            if (worker.results >= 0 && worker.busyWith >= 0) {
                polled.push_back({worker.results, POLLIN, 0});
                polledWorkers.push_back(&worker);
            }
        // Nobody is speaking any more, though jobs may remain in the queue if handing them over
        // failed.
        if (polled.empty()) break;
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (std::size_t i = 0; i < polled.size(); ++i) {
            // A worker that died shows up here as a hang-up; the read below then fails and its job
            // is reported.
            if (polled[i].revents == 0) continue;
            Worker& worker = *polledWorkers[i];
            const auto job = static_cast<std::size_t>(worker.busyWith);
            // Cleared before reading, so a worker that fails below isn't polled again.
            worker.busyWith = -1;
            ResultHeader header;
            bool ok = readAll(worker.results, &header, sizeof header) && header.job == job;
            if (ok && header.status == 0) {
                RawSpeech raw;
                raw.sampleRate = header.sampleRate;
                raw.samples.resize(header.count);
                ok = readAll(worker.results, raw.samples.data(), raw.samples.size() * sizeof(std::int16_t));
                if (ok) done(job, std::move(raw));
            } else if (ok) {
                std::string message(header.count, '\0');
                ok = readAll(worker.results, message.data(), message.size());
                if (ok) done(job, rt::Error{message});
            }
            // The job isn't put back in the queue, so the loop that speaks the rest in this
            // process won't meet it. The worker gets no more jobs, because its stream may have
            // stopped in the middle of an answer.
            if (!ok) {
                done(job, rt::Error{"the synthesizer stopped while speaking \"" + clipped(batch[job].text, 60) + "\""});
                closeFd(worker.jobs);
                closeFd(worker.results);
                continue;
            }
            hand(worker);
        }
    }
    // All pipes are closed before the waiting starts: a worker still reading for jobs sees the end
    // and leaves, where waitpid would otherwise block on it.
    for (Worker& worker : workers) {
        closeFd(worker.jobs);
        closeFd(worker.results);
    }
    for (Worker& worker : workers) {
        int status = 0;
        // Retried when a signal interrupts it, so each child is collected. The exit status isn't
        // needed, as failures were already noticed on the pipes.
        while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    std::signal(SIGPIPE, previous);

    // Whatever no worker took (no workers, or they all failed) is spoken here.
    while (!queue.empty()) {
        const std::size_t job = queue.front();
        queue.pop_front();
        done(job, inProcessSynthesizer().speak(batch[job]));
    }
    // Clears the bar before the faults are returned, so a message printed by the caller starts on
    // a clean line.
    progress.finish();
    if (!faults.empty()) return faults.asError();
    return {};
}

// One bank for the whole process, built on first use, so what one caller prepares another can
// fetch.
SpeechBank& speechBank() {
    static SpeechBank bank;
    return bank;
}

}  // namespace build
