#include "tools/speech.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <thread>

#include "tools/build_cache.h"
#include "tools/flite_voice.h"
#include "tools/recordings.h"
#include "tools/speech_workers.h"
#include "tools/voices.h"

namespace build {

namespace {

// --- finishing --------------------------------------------------------------

constexpr float kTrimThreshold = 0.01f;    // -40 dBFS: below this a sample is silence
// At 16 kHz this is 64 samples at each end, so that a piece starts and stops without a click.
constexpr double kFadeSeconds = 0.004;
constexpr double kTargetLevel = 0.1;       // -20 dBFS RMS over the windows that speak
constexpr double kPeakLimit = 0.89;        // -1 dBFS
constexpr double kLevelWindow = 0.01;      // s
// RMS below which a window counts as a pause and is left out of the loudness measurement.
constexpr double kSpeakingWindowLevel = 0.01;

// --- the cache's form of raw speech: the rate, then the samples, little-endian -----

std::string rawBytes(const RawSpeech& raw) {
    // Four bytes of rate, then two a sample: three samples at 16000 Hz make 10 bytes, beginning 80
    // 3e 00 00.
    std::string bytes(4 + raw.samples.size() * 2, '\0');
    for (int b = 0; b < 4; ++b) bytes[static_cast<std::size_t>(b)] = static_cast<char>(raw.sampleRate >> (8 * b));
    for (std::size_t i = 0; i < raw.samples.size(); ++i) {
        // Unsigned, so that the shift below brings down the plain top byte: -2 becomes 0xfffe and
        // is stored as fe ff.
        const auto v = static_cast<std::uint16_t>(raw.samples[i]);
        bytes[4 + 2 * i] = static_cast<char>(v & 0xff);
        bytes[5 + 2 * i] = static_cast<char>(v >> 8);
    }
    return bytes;
}

// The reverse of rawBytes. False means the bytes are not such a form, which fromCache treats as a
// miss; raw may already hold the rate by then.
bool rawFromBytes(const std::string& bytes, RawSpeech& raw) {
    if (bytes.size() < 4 || (bytes.size() - 4) % 2 != 0) return false;
    // Through unsigned char, because a signed char of 0x80 or more would widen with its upper bits
    // set and spoil the bytes it is joined with.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    raw.sampleRate = static_cast<int>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
    // A damaged header must not get through: with a rate of zero or less, resample would hand back
    // the samples unconverted.
    if (raw.sampleRate < 8000 || raw.sampleRate > 96000) return false;
    raw.samples.resize((bytes.size() - 4) / 2);
    for (std::size_t i = 0; i < raw.samples.size(); ++i)
        raw.samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(byte(4 + 2 * i) | byte(5 + 2 * i) << 8));
    return true;
}

// The length is in bytes and leaves out the dots, so a text that is cut comes back at length + 3.
std::string clipped(const std::string& text, std::size_t length) {
    return text.size() <= length ? text : text.substr(0, length) + "...";
}

}  // namespace

// --- text ------------------------------------------------------------------------------

bool isVoice(std::string_view name) { return findVoice(name) != nullptr; }

// Works in two passes: first each character becomes ASCII or a space, then runs of spaces shrink
// to one. "café — ok" becomes "cafe ,  ok" and then "cafe , ok". speechKey includes the result, so
// changing a mapping here changes the key of the requests it touches, and they are spoken again.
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
        // The lead byte gives its low bits and each following byte six more: for é, c3 gives 3 and
        // a9 gives 0x29, so 3 << 6 | 0x29 is 0xe9.
        char32_t code = length == 4 ? c & 0x07 : length == 3 ? c & 0x0f : c & 0x1f;
        // A length of 1 here is a continuation byte with no lead byte; the other case is a
        // sequence cut off by the end of the text.
        bool broken = length == 1 || i + static_cast<std::size_t>(length) > text.size();
        for (int k = 1; !broken && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xc0) != 0x80) broken = true;
            code = (code << 6) | (next & 0x3f);
        }
        // A broken sequence uses up one byte only, so that a good character right after it is
        // still read: c3 followed by "A" gives a space and "A".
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
                // The table has one entry for each of the 64 code points from 0xc0 to 0xff; é is
                // entry 41, an "e".
                if (code >= 0xc0 && code <= 0xff) {
                    char plain = kLatin1[code - 0xc0];
                    // "x" and "/" hold the places of the multiplication and division signs, which
                    // are no letters and become a space.
                    if (plain != 'x' && plain != '/') out += plain;
                    else put(" ");
                } else {
                    // A space rather than nothing, so that the words on either side do not run
                    // together.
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

// `what` stays out of the key, so equal words on two lines share one piece of speech. Pitch and
// rate count to three decimals: the defaults give "|0.000|1.000|". The Flite setup comes first, so
// that another setup does not find this one's cache entries.
std::string speechKey(const SpeechRequest& request) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "|%.3f|%.3f|", request.pitch, request.rate);
    return std::string(fliteSetup()) + "|" + request.voice + numbers + speakableText(request.text);
}

// Text, pitch and `what` carry over unchanged; a request whose voice is not a Piper voice comes
// back as it is.
SpeechRequest standInRequest(const SpeechRequest& request) {
    SpeechRequest standIn = request;
    if (const VoiceInfo* voice = findVoice(request.voice); voice && voice->engine == VoiceEngine::Piper) {
        standIn.voice = std::string(voice->standIn);
        standIn.rate = std::clamp(request.rate * voice->standInRate, 0.5, 2.0);
    }
    return standIn;
}

// --- samples ---------------------------------------------------------------------------

std::vector<float> resample(const std::vector<float>& samples, int from, int to) {
    if (from == to || samples.empty() || from <= 0 || to <= 0) return samples;
    constexpr int kZeroCrossings = 16;
    const double ratio = static_cast<double>(to) / from;
    const double cutoff = std::min(1.0, ratio);  // below both Nyquist frequencies
    // Lowering the rate widens the filter: from 48000 to 16000 Hz the cutoff is 1/3 and the reach
    // 48 input samples each side; raising the rate leaves it at 16.
    const double reach = kZeroCrossings / cutoff;  // input samples on each side
    const auto count = static_cast<std::size_t>(std::llround(static_cast<double>(samples.size()) * ratio));
    std::vector<float> out(count);
    const double pi = 3.14159265358979323846;
    for (std::size_t n = 0; n < count; ++n) {
        // Where output sample n falls among the input samples, usually between two of them.
        const double centre = static_cast<double>(n) / ratio;
        const auto first = static_cast<long>(std::ceil(centre - reach));
        const auto last = static_cast<long>(std::floor(centre + reach));
        double sum = 0;
        // Held to the samples there are; what lies beyond either end counts as silence.
        for (long k = std::max(0L, first); k <= std::min(static_cast<long>(samples.size()) - 1, last); ++k) {
            const double x = (static_cast<double>(k) - centre) * cutoff;
            const double sinc = x == 0 ? 1.0 : std::sin(pi * x) / (pi * x);
            const double window = 0.5 + 0.5 * std::cos(pi * x / kZeroCrossings);  // Hann over the reach
            // The factor cutoff makes up for the widened filter summing more samples; without it,
            // lowering the rate would make the sound louder.
            sum += samples[static_cast<std::size_t>(k)] * sinc * window * cutoff;
        }
        out[n] = static_cast<float>(sum);
    }
    return out;
}

// Resampling comes first, because the margins, windows and fades are counted in samples at
// kSpeechSampleRate. The fades come last, over the trimmed ends.
Speech finishSpeech(const std::vector<std::int16_t>& raw, int sampleRate) {
    std::vector<float> samples(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) samples[i] = static_cast<float>(raw[i]) / 32768.0f;
    samples = resample(samples, sampleRate, kSpeechSampleRate);

    Speech speech;
    const auto loud = [](float s) { return std::fabs(s) >= kTrimThreshold; };
    auto first = std::find_if(samples.begin(), samples.end(), loud);
    // No sample reaches the threshold, so the result is empty; fromCache takes that for a miss and
    // keep for a failure.
    if (first == samples.end()) return speech;
    // base() of the reverse iterator points one past the last loud sample, which is the end the
    // range needs.
    auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    const auto lead = static_cast<std::ptrdiff_t>(kLeadMargin * kSpeechSampleRate);
    const auto tail = static_cast<std::ptrdiff_t>(kTailMargin * kSpeechSampleRate);
    // The margins, 320 samples before and 800 after, are cut from the sound itself and never
    // padded: with only 100 samples before the first loud one, the lead is 100.
    first -= std::min(lead, first - samples.begin());
    last += std::min(tail, samples.end() - last);
    speech.samples.assign(first, last);

    // The level of the windows that speak, brought to one loudness, without
    // letting a peak clip.
    const std::size_t window = static_cast<std::size_t>(kLevelWindow * kSpeechSampleRate);
    double energy = 0, peak = 0;
    std::size_t counted = 0;
    for (std::size_t at = 0; at + window <= speech.samples.size(); at += window) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i) sum += double(speech.samples[i]) * speech.samples[i];
        // Pauses are left out, or speech with long ones would measure as quiet and be raised too
        // far.
        if (std::sqrt(sum / window) < kSpeakingWindowLevel) continue;
        energy += sum;
        counted += window;
    }
    for (float s : speech.samples) peak = std::max(peak, double(std::fabs(s)));
    // An RMS of 0.05 asks for a gain of 2, but with a peak of 0.5 the limit below allows only
    // 1.78, so peaky speech stays under the target. Without a window that speaks, as in a piece
    // shorter than 160 samples, the gain starts at 1.
    double gain = counted > 0 ? kTargetLevel / std::sqrt(energy / counted) : 1.0;
    if (peak > 0) gain = std::min(gain, kPeakLimit / peak);

    // At most half the piece, so that the fades do not overlap: 100 samples fade over 50 at each
    // end. If this is 0, neither division below is reached.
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
    int cores = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    // When this fails, cores stays 0 and the hardware's count is asked for; that may be 0 too, and
    // the clamp then gives 1.
    if (::sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
    if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, 8);
}

SpeechBank::SpeechBank(SpeechOptions options) : options_(options), here_(std::make_unique<FliteSynthesizer>()) {}
// Defined here because the header only declares FliteSynthesizer, and unique_ptr needs the whole
// type to delete it.
SpeechBank::~SpeechBank() = default;

// Null means either that no current recording is held or that reading it failed; only the second
// adds to faults, so a caller that must tell them apart checks those.
const Speech* SpeechBank::fromRecording(const SpeechRequest& request, rt::ErrorList& faults) {
    const std::string key = recordingKey(request);
    if (auto it = speech_.find(key); it != speech_.end()) return &it->second;
    if (!recordings_ || !recordings_->holds(request)) return nullptr;
    rt::Result<Speech> read = recordings_->read(request);
    if (!read) {
        faults.add("speech: " + request.what + ": " + read.error().message);
        return nullptr;
    }
    ++recorded_;
    // Map entries do not move when others are added, so the pointers handed out stay good while
    // the bank lives.
    return &speech_.emplace(key, std::move(read).value()).first->second;
}

rt::Result<SpeechRequest> SpeechBank::resolve(const SpeechRequest& request) {
    if (!isRecordedVoice(request.voice)) return request;
    const std::string why = recordings_ ? recordings_->whyNot(request) : "has no recording";
    if (options_.recordings == RecordingRule::Strict)
        return rt::Error{"speech: " + request.what + " " + why + "; run ./scripts/record"};
    // Noted once for each `what`, so that a request going through prepare and then speak is listed
    // a single time.
    if (noted_.emplace(request.what, why).second) standIns_.push_back(request.what + " " + why);
    return standInRequest(request);
}

// On true, the finished speech is in speech_ under key. A missing, malformed or silent entry gives
// false, and the caller has the request spoken again.
bool SpeechBank::fromCache(const std::string& key) {
    if (speech_.count(key)) return true;
    std::optional<std::string> bytes = buildCache().read("speech", key);
    RawSpeech raw;
    if (!bytes || !rawFromBytes(*bytes, raw)) return false;
    // Finished anew at each load, so a change to the trimming or levelling reaches cached speech
    // without another synthesis.
    Speech speech = finishSpeech(raw.samples, raw.sampleRate);
    if (speech.samples.empty()) return false;
    speech_.emplace(key, std::move(speech));
    ++cached_;
    return true;
}

rt::Result<void> SpeechBank::keep(const std::string& key, const SpeechRequest& request, std::vector<std::int16_t> raw,
                                  int sampleRate) {
    // Before the write, so that silent output never enters the cache, and before raw is moved from
    // below.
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

rt::Result<const Speech*> SpeechBank::speak(const SpeechRequest& request) {
    rt::ErrorList faults;
    if (const Speech* recorded = fromRecording(request, faults)) return recorded;
    if (!faults.empty()) return faults.asError();
    rt::Result<SpeechRequest> resolved = resolve(request);
    if (!resolved) return resolved.error();
    const SpeechRequest& flite = resolved.value();
    if (!isFliteVoice(flite.voice)) return rt::Error{"speech: " + request.what + ": unknown voice \"" + request.voice + "\""};
    // Set before the cache is tried, because speech from the cache is Flite's as well.
    usedFlite_ = true;
    const std::string key = speechKey(flite);
    if (fromCache(key)) return &speech_.at(key);
    rt::Result<RawSpeech> spoken = here_->speak(flite);
    if (!spoken) return rt::Error{"speech: " + request.what + ": " + spoken.error().message};
    RawSpeech& raw = spoken.value();
    if (auto kept = keep(key, flite, std::move(raw.samples), raw.sampleRate); !kept) return kept.error();
    return &speech_.at(key);
}

// Requests that fail are added to faults and passed over, so that one run reports them together.
// Those found in the cache are loaded into the bank on the way.
std::vector<SpeechRequest> SpeechBank::unspoken(const std::vector<SpeechRequest>& requests, rt::ErrorList& faults) {
    std::vector<SpeechRequest> batch;
    std::map<std::string, bool> seen;
    for (const SpeechRequest& request : requests) {
        if (fromRecording(request, faults)) continue;
        rt::Result<SpeechRequest> resolved = resolve(request);
        if (!resolved) {
            faults.add(resolved.error().message);
            continue;
        }
        const SpeechRequest& flite = resolved.value();
        if (!isFliteVoice(flite.voice)) {
            faults.add("speech: " + request.what + ": unknown voice \"" + request.voice + "\"");
            continue;
        }
        usedFlite_ = true;
        std::string key = speechKey(flite);
        // `seen` catches repeats within this batch, which the bank cannot know about until they
        // are spoken.
        if (seen.count(key) || fromCache(key)) continue;
        seen[key] = true;
        batch.push_back(flite);
    }
    // Length in bytes stands for the time to speak; the stable sort leaves equal lengths in the
    // order they were asked for.
    std::stable_sort(batch.begin(), batch.end(),
                     [](const SpeechRequest& a, const SpeechRequest& b) { return a.text.size() > b.text.size(); });
    return batch;
}

// Faults found while sorting out the batch do not stop it: the rest is still spoken and cached, so
// that the next run need not repeat it.
rt::Result<void> SpeechBank::prepare(const std::vector<SpeechRequest>& requests) {
    rt::ErrorList faults;
    const std::vector<SpeechRequest> batch = unspoken(requests, faults);
    Progress progress(options_.progress, static_cast<int>(batch.size()), "speaking");
    // `job` is an index into batch, whose order must therefore stay as it was handed to the
    // workers.
    const auto done = [&](std::size_t job, rt::Result<RawSpeech> spoken) {
        const SpeechRequest& request = batch[job];
        if (!spoken)
            faults.add("speech: " + request.what + ": " + spoken.error().message);
        else if (auto kept = keep(speechKey(request), request, std::move(spoken.value().samples), spoken.value().sampleRate);
                 !kept)
            faults.add(kept.error().message);
        // Counted for failures too, so that the progress reaches the size of the batch.
        progress.step(request.what);
    };
    speakInWorkers(batch, options_.workers > 0 ? options_.workers : availableCores(), *here_, done);
    progress.finish();
    if (!faults.empty()) return faults.asError();
    return {};
}

// Made at the first call, with default options and no recordings until the setters are called.
SpeechBank& speechBank() {
    static SpeechBank bank;
    return bank;
}

}  // namespace build
