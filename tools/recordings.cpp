#include "tools/recordings.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "tools/build_cache.h"
#include "tools/track_sound.h"
#include "tools/voices.h"

namespace build {

namespace fs = std::filesystem;

namespace {

constexpr const char* kIndexFile = "index.txt";

constexpr const char* kIndexHeader =
    "# The course's recordings (see ../README.md, \"Recordings\"), written by\n"
    "# ./scripts/record: do not edit. Each line: a recording's id, which is\n"
    "# also its file name (<id>.ogg) and a hash of what it was made from (the\n"
    "# text as the voice reads it, the voice, its pace and pitch, the\n"
    "# recorder's version), then what it speaks. Piper's noise is seeded from\n"
    "# the id: the same plan records the same samples again with the same\n"
    "# onnxruntime on the same kind of processor, and may differ in the last\n"
    "# bits on another.\n";

std::string number(double value, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool isId(const std::string& text) {
    return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

bool isRecordedVoice(std::string_view voice) {
    const VoiceInfo* info = findVoice(voice);
    return info && info->engine == VoiceEngine::Piper;
}

std::string recordingKey(const SpeechRequest& request) {
    const RecordingSettings settings = recordingSettings(request);
    return std::string(kRecorderSetup) + "|" + request.voice + "|length " + number(settings.lengthScale, "%.4f") +
           "|pitch " + number(settings.pitchFactor, "%.4f") + "|" + speakableText(request.text);
}

std::string recordingId(const SpeechRequest& request) { return hexOf(stableHash(recordingKey(request))); }

RecordingSettings recordingSettings(const SpeechRequest& request) {
    RecordingSettings settings;
    const VoiceInfo* voice = findVoice(request.voice);
    if (voice && request.pitch > 0 && voice->ownPitch > 0) settings.pitchFactor = request.pitch / voice->ownPitch;
    settings.lengthScale = (request.rate > 0 ? request.rate : 1.0) * settings.pitchFactor;
    return settings;
}

rt::Result<Recordings> Recordings::load(const fs::path& dir) {
    Recordings recordings;
    recordings.dir_ = dir;
    std::ifstream in(dir / kIndexFile);
    if (!in) return recordings;
    rt::ErrorList faults;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::size_t space = line.find(' ');
        const std::string id = line.substr(0, space);
        const std::size_t what = space == std::string::npos ? std::string::npos : line.find_first_not_of(' ', space);
        if (!isId(id) || what == std::string::npos) {
            faults.add((dir / kIndexFile).string() + ":" + std::to_string(lineNumber) +
                       ": not a recording's line (an id of 16 hex digits, then what it speaks)");
            continue;
        }
        recordings.index_[id] = line.substr(what);
    }
    if (!faults.empty()) return faults.asError();
    return recordings;
}

bool Recordings::holds(const SpeechRequest& request) const {
    const std::string id = recordingId(request);
    return index_.count(id) && fs::exists(dir_ / (id + ".ogg"));
}

std::string Recordings::whyNot(const SpeechRequest& request) const {
    const std::string id = recordingId(request);
    if (index_.count(id)) return "has no recording file (" + id + ".ogg is listed but missing)";
    for (const auto& [other, what] : index_)
        if (what == request.what) return "has a stale recording (its words or settings changed)";
    return "has no recording";
}

rt::Result<Speech> Recordings::read(const SpeechRequest& request) const {
    const fs::path file = dir_ / (recordingId(request) + ".ogg");
    int rate = 0;
    rt::Result<std::vector<float>> samples = decodeSoundFile(file.string(), rate);
    if (!samples) return rt::Error{"recording " + samples.error().message};
    if (rate != kSpeechSampleRate)
        return rt::Error{"recording " + file.string() + ": at " + std::to_string(rate) + " Hz, not " +
                         std::to_string(kSpeechSampleRate)};
    Speech speech;
    speech.samples = std::move(samples).value();
    return speech;
}

std::string recordingPlan(const std::vector<SpeechRequest>& requests, const Recordings& recordings) {
    std::string plan;
    std::set<std::string> planned;
    for (const SpeechRequest& request : requests) {
        if (!isRecordedVoice(request.voice) || recordings.holds(request)) continue;
        const std::string id = recordingId(request);
        if (!planned.insert(id).second) continue;
        const RecordingSettings settings = recordingSettings(request);
        nlohmann::json job = {{"id", id},
                              {"what", request.what},
                              {"text", speakableText(request.text)},
                              {"voice", request.voice},
                              {"length_scale", std::round(settings.lengthScale * 1e4) / 1e4},
                              {"seed", static_cast<std::uint32_t>(stableHash(id) & 0x7fffffff)}};
        plan += job.dump() + "\n";
    }
    return plan;
}

rt::Result<ImportCount> importRecordings(const std::vector<SpeechRequest>& requests, const fs::path& spoken,
                                         const fs::path& dir) {
    rt::Result<Recordings> loaded = Recordings::load(dir);
    if (!loaded) return loaded.error();
    const Recordings& before = loaded.value();
    std::error_code made;
    fs::create_directories(dir, made);

    ImportCount count;
    rt::ErrorList faults;
    std::map<std::string, std::string> index;  // id -> what
    for (const SpeechRequest& request : requests) {
        if (!isRecordedVoice(request.voice)) continue;
        const std::string id = recordingId(request);
        if (index.count(id)) continue;
        index[id] = request.what;
        if (before.holds(request)) {
            ++count.kept;
            continue;
        }
        int rate = 0;
        rt::Result<std::vector<float>> raw = decodeSoundFile((spoken / (id + ".wav")).string(), rate);
        if (!raw) {
            faults.add("record: " + request.what + ": not recorded (" + raw.error().message + ")");
            continue;
        }
        std::vector<std::int16_t> samples;
        samples.reserve(raw.value().size());
        for (float s : raw.value())
            samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s * 32768.0f, -32768.0f, 32767.0f))));
        // Raised in pitch by playing it faster; the recorder spoke it slower by as much.
        const int heardRate = static_cast<int>(std::lround(rate * recordingSettings(request).pitchFactor));
        const Speech speech = finishSpeech(samples, heardRate);
        if (speech.samples.empty()) {
            faults.add("record: " + request.what + ": the voice said nothing");
            continue;
        }
        rt::Result<std::vector<std::uint8_t>> ogg = encodeSound(speech.samples, kRecordingQuality);
        if (!ogg) {
            faults.add("record: " + request.what + ": " + ogg.error().message);
            continue;
        }
        const fs::path file = dir / (id + ".ogg");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(ogg.value().data()), static_cast<std::streamsize>(ogg.value().size()));
        if (!out) faults.add("record: cannot write " + file.string());
        ++count.added;
    }
    // What no request uses any more goes.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".ogg" && isId(stem) && !index.count(stem)) {
            std::error_code ignored;
            fs::remove(entry.path(), ignored);
            ++count.removed;
        }
    }
    std::ostringstream text;
    text << kIndexHeader;
    // In course order, so that a change reads as a change of its lines.
    std::set<std::string> written;
    for (const SpeechRequest& request : requests) {
        if (!isRecordedVoice(request.voice)) continue;
        const std::string id = recordingId(request);
        if (!written.insert(id).second) continue;
        if (fs::exists(dir / (id + ".ogg"))) text << id << ' ' << request.what << '\n';
    }
    std::ofstream out(dir / kIndexFile, std::ios::trunc);
    out << text.str();
    if (!out) faults.add("record: cannot write " + (dir / kIndexFile).string());
    if (!faults.empty()) return faults.asError();
    return count;
}

}  // namespace build
