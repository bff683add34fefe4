#pragma once
// The course's recordings: the speech of its Piper voices, recorded ahead by
// ./scripts/record and kept with the course source in content/course/
// recordings/, so that a build needs neither the voices nor Python.
//
// Each recording is `<id>.ogg`, where the id is a hash of what it was made
// from: the text as the voice reads it, the voice, its pace and pitch, and
// the recorder's version (recordingKey). The folder's index.txt lists every
// id with what it speaks ("lesson 3, line 81"), so that the builder tells a
// stale recording (its line changed) from a missing one. A recording is used
// only while its id is the id of its request: change a word, a voice or a
// setting, and it is recorded again.
//
// The recordings are finished speech: 16 kHz mono, trimmed to a short
// margin and brought to the one loudness (finishSpeech), in Ogg Vorbis at a
// quality well above the package's, which encodes them again.
//
// Piper draws on a noise source inside its model; the recorder seeds it
// from the id, so that recording the same plan again gives the same
// samples with the same onnxruntime on the same kind of processor.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runtime/result.h"
#include "tools/speech.h"

namespace build {

// The recorder's packages and their versions (scripts/record installs them)
// and the way it is driven: part of every recording's identity.
inline constexpr const char* kRecorderSetup = "piper-tts 1.8.0 onnxruntime 1.32.0 seeded setup 1";
// Vorbis quality of a recording, 0 to 1.
inline constexpr double kRecordingQuality = 0.6;

// Whether a request is spoken from a recording (its voice is a Piper voice).
bool isRecordedVoice(std::string_view voice);

// What a recording of `request` is made from (the text as read, the voice,
// the recorder's settings for it), and its id: a hash of that.
std::string recordingKey(const SpeechRequest& request);
std::string recordingId(const SpeechRequest& request);

// How the recorder speaks a request: the voice's length scale, and the
// factor by which the speech it gives is then raised in pitch (and made
// shorter, which the length scale makes up for).
struct RecordingSettings {
    double lengthScale = 1;
    double pitchFactor = 1;
};
RecordingSettings recordingSettings(const SpeechRequest& request);

class Recordings {
public:
    Recordings() = default;
    // Reads the index of `dir`. A folder without one holds no recordings;
    // a malformed index is a fault that names its file and line.
    static rt::Result<Recordings> load(const std::filesystem::path& dir);

    bool empty() const { return index_.empty(); }
    std::size_t size() const { return index_.size(); }
    const std::filesystem::path& dir() const { return dir_; }

    // Whether the folder holds a current recording of `request`.
    bool holds(const SpeechRequest& request) const;
    // Why not, in a few words: "has no recording" or "has a stale recording
    // (its words or settings changed)".
    std::string whyNot(const SpeechRequest& request) const;
    // The recording of `request`, decoded.
    rt::Result<Speech> read(const SpeechRequest& request) const;

private:
    std::filesystem::path dir_;
    std::map<std::string, std::string> index_;  // id -> what it speaks
};

// The recordings a course needs that `recordings` lacks, as the recorder's
// plan: one JSON object a line ({"id", "what", "text", "voice",
// "length_scale", "seed"}).
std::string recordingPlan(const std::vector<SpeechRequest>& requests, const Recordings& recordings);

// Takes the recorder's output (`spoken`/<id>.wav) for every request that
// lacks a current recording, finishes it and keeps it in `dir`; then writes
// the index for exactly `requests`, and removes the recordings no request
// uses. Fails naming each piece that has no recording yet.
struct ImportCount {
    int added = 0, kept = 0, removed = 0;
};
rt::Result<ImportCount> importRecordings(const std::vector<SpeechRequest>& requests, const std::filesystem::path& spoken,
                                         const std::filesystem::path& dir);

}  // namespace build
