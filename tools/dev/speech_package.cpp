/*
 * Finds the narration clips in a loaded package, decodes their sound files and cuts the samples
 * into one piece per dialogue line and per grammar segment. Clips are reached by walking instance
 * names down from the root, and frame numbers become sample positions through the frame rate and
 * the frame on which the sound starts. A missing clip or label is noted and skipped so that one
 * run reports them all, but a single fault makes the whole result an error.
 */
#include "tools/dev/speech_package.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "grammar/narration_clips.h"
#include "lessons/line_table.h"
#include "lessons/narration_tracks.h"

namespace build::dev {

namespace {

// The kind is tested before clip() is called, so a symbol that is missing or of another kind gives
// null.
const rt::ClipDef* clipOf(const rt::Library& library, const std::string& symbol) {
    const rt::SymbolDef* def = library.find(symbol);
    return def && def->kind == rt::SymbolKind::Clip ? &def->clip() : nullptr;
}

// The clip of an instance along a path from the root ("grammar.Gsoundg.l1").
const rt::ClipDef* clipAt(const rt::Library& library, const std::string& path) {
    const rt::ClipDef* clip = clipOf(library, library.rootSymbol);
    std::stringstream parts(path);
    // Each step looks for the next name among the children of the clip reached so far. A name that
    // is not found leaves `clip` null, which ends the walk and is returned. When siblings share a
    // name, the last one counts.
    for (std::string name; clip && std::getline(parts, name, '.');) {
        const rt::ClipDef* next = nullptr;
        for (const rt::Placement& p : clip->children)
            if (p.instanceName == name) next = clipOf(library, p.symbol);
        clip = next;
    }
    return clip;
}

struct Decoded {
    std::vector<float> samples;  // first channel
    int rate = 0, startFrame = 1;
};

// The sound of `clip` (null when the package lacks it), decoded.
rt::Result<Decoded> decodeClip(const rt::ClipDef* clip, const std::string& name) {
    // Lets callers pass the result of clipAt straight in, and turns its null into a message that
    // carries the name.
    if (!clip) return rt::Error{name + ": not in the package"};
    if (!clip->sound) return rt::Error{name + ": no sound"};
    SF_INFO info{};
    SNDFILE* file = sf_open(clip->sound->file.c_str(), SFM_READ, &info);
    if (!file) return rt::Error{name + ": " + clip->sound->file + " does not decode"};
    Decoded out;
    out.rate = info.samplerate;
    out.startFrame = clip->sound->startFrame;
    // libsndfile counts in frames of one sample per channel here, so the buffer needs 4096 times
    // the channel count, and the stride below picks the first channel.
    std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
    for (sf_count_t n; (n = sf_readf_float(file, block.data(), 4096)) > 0;)
        for (sf_count_t i = 0; i < n; ++i) out.samples.push_back(block[static_cast<std::size_t>(i * info.channels)]);
    sf_close(file);
    return out;
}

// Frames [from, to) of a decoded clip.
HeardPiece cut(const Decoded& sound, double frameRate, int from, int to) {
    // With the sound starting on frame 2, 12 frames a second and 16000 samples a second, frame 14
    // falls on sample (14 - 2) / 12 * 16000 = 16000. Frames before the start map to 0 and frames
    // past the end to the sample count, so the iterators below stay in range.
    auto sampleAt = [&](int frame) {
        const double s = std::max(0.0, (frame - sound.startFrame) / frameRate * sound.rate);
        return std::min(sound.samples.size(), static_cast<std::size_t>(std::llround(s)));
    };
    HeardPiece piece;
    piece.rate = sound.rate;
    piece.firstFrame = from;
    piece.endFrame = to;
    // The end is never allowed before the start, so a reversed range gives an empty piece.
    const std::size_t a = sampleAt(from), b = std::max(a, sampleAt(to));
    piece.samples.assign(sound.samples.begin() + static_cast<std::ptrdiff_t>(a),
                         sound.samples.begin() + static_cast<std::ptrdiff_t>(b));
    return piece;
}

}  // namespace

rt::Result<PackageSpeech> hearPackage(const rt::Library& library) {
    rt::ErrorList faults;
    PackageSpeech heard;
    for (const lessons::TrackLines& carried : lessons::kTrackLines) {
        const std::string name(carried.name);
        const rt::ClipDef* track = clipAt(library, name);
        auto sound = decodeClip(track, name);
        if (!sound) {
            faults.add(sound.error().message);
            continue;
        }
        // The search below needs these in ascending order, so it relies on the actions being
        // walked by frame.
        std::vector<int> cues;
        for (const auto& [frame, action] : track->actions)
            if (action.name == lessons::kCueAction) cues.push_back(frame);
        for (int k = carried.lines.first; k <= carried.lines.last; ++k) {
            const auto label = track->labels.find(lessons::narrationLabel(k));
            const auto cue = label == track->labels.end() ? cues.end()
                                                          : std::lower_bound(cues.begin(), cues.end(), label->second);
            // Covers both a label that is absent and one with no cue at or after it. A label on
            // the cue frame itself passes and gives an empty piece.
            if (cue == cues.end()) {
                faults.add(name + ": line " + std::to_string(k) + " has no label before a cue frame");
                continue;
            }
            HeardLine line;
            // Assigns only the base part, so the line number has to be set separately.
            static_cast<HeardPiece&>(line) = cut(sound.value(), library.frameRate, label->second, *cue);
            line.line = k;
            heard.lines.push_back(std::move(line));
        }
    }
    for (const grammar::NarrationClip& row : grammar::kNarrationClips) {
        const std::string name(row.name);
        auto sound = decodeClip(clipAt(library, grammar::narrationPath(row.name)), name);
        if (!sound) {
            faults.add(sound.error().message);
            continue;
        }
        for (int segment = 1; segment <= row.segmentCount(); ++segment) {
            HeardSegment piece;
            // Later segments start on the frame after the one segmentAfter gives. The closing
            // frame is left out of the piece, because cut treats its end as exclusive.
            const int from = segment == 1 ? grammar::kNarrationStartFrame : row.segmentAfter(segment) + 1;
            static_cast<HeardPiece&>(piece) = cut(sound.value(), library.frameRate, from, row.segmentEnd(segment));
            piece.clip = name;
            piece.segment = segment;
            heard.segments.push_back(std::move(piece));
        }
    }
    if (!faults.empty()) return faults.asError();
    return heard;
}

}  // namespace build::dev
