// A clip: its frame count, labels, frame actions and sound. Its children
// have a file of their own (manifest_children.cpp).

#include <charconv>
#include <cmath>
#include <map>

#include "content/asset_probe.h"
#include "content/manifest_loader.h"
#include "content/manifest_text.h"
#include "content/package_limits.h"
#include "content/package_loader.h"

namespace content {

// Finishes a message begun by the caller, as in "label "end" on frame 12, outside its 10 frames".
std::string ClipFrames::outsideText() const {
    return ", outside its " + std::to_string(count) + (count == 1 ? " frame" : " frames");
}

rt::ClipDef ManifestLoader::readClip(const json& value, const std::string& where) {
    onlyFields(value, {"kind", "frames", "labels", "actions", "sound", "children"}, where);
    rt::ClipDef clip;
    // Read before the other fields, since labels, actions, sound and children are all checked
    // against it. A fault in one field does not stop the rest, so one run can report them all.
    const ClipFrames frames = readFrameCount(value, where);
    clip.frameCount = frames.count;

    if (const json* labels = field(value, "labels")) {
        if (!labels->is_object())
            typeFault(where, "labels", "an object", *labels);
        else
            readLabels(*labels, frames, clip, where);
    }
    if (const json* actions = field(value, "actions")) {
        if (!actions->is_object()) {
            typeFault(where, "actions", "an object", *actions);
        } else {
            for (auto it = actions->begin(); it != actions->end(); ++it) readAction(it.key(), *it, frames, clip, where);
        }
    }
    if (const json* sound = field(value, "sound")) {
        if (!sound->is_object())
            typeFault(where, "sound", "an object", *sound);
        else
            clip.sound = readSound(*sound, frames, where);
    }
    if (const json* children = field(value, "children")) {
        if (!children->is_array())
            typeFault(where, "children", "a list", *children);
        else
            readChildren(*children, frames, clip, where);
    }
    return clip;
}

// Without a usable count the clip is taken as one frame long, and the frame
// checks that depend on it are skipped.
ClipFrames ManifestLoader::readFrameCount(const json& value, const std::string& where) {
    ClipFrames frames;
    int count = 1;
    if (!field(value, "frames")) {
        fault(where, "missing field \"frames\"");
    } else if (integer(value, "frames", count, where)) {
        if (count < 1) {
            fault(where, "field \"frames\" is " + std::to_string(count) + "; a clip has at least 1 frame");
        } else if (count > kMaxFrames) {
            fault(where, "field \"frames\" is " + std::to_string(count) + ", more than the " +
                             std::to_string(kMaxFrames) + " a clip may have");
        } else {
            // Set only for a count within 1 to kMaxFrames; every other path leaves the defaults
            // and has reported a fault, unless integer() itself turned the value down.
            frames.count = count;
            frames.known = true;
        }
    }
    return frames;
}

void ManifestLoader::readLabels(const json& labels, const ClipFrames& frames, rt::ClipDef& clip,
                                const std::string& where) {
    // The labels turned round, from frame to name, to find two on the same frame; clip.labels is
    // keyed by name and would not show it.
    std::map<int, std::string> onFrame;
    for (auto it = labels.begin(); it != labels.end(); ++it) {
        const std::string& label = it.key();
        // 3.0 passes and 2.5 does not. The size is limited before the cast below, because
        // converting a double that an int cannot hold is undefined. The limit is ten times
        // kMaxFrames, so a number moderately too large still gets the clearer "outside its frames"
        // message.
        if (!it->is_number() || it->get<double>() != std::floor(it->get<double>()) ||
            std::abs(it->get<double>()) > kMaxFrames * 10.0) {
            fault(where, "label " + quote(label) + " must be a frame number, not " + typeName(*it));
            continue;
        }
        const int frame = static_cast<int>(it->get<double>());
        if (label.empty()) {
            fault(where, "a label with an empty name on frame " + std::to_string(frame));
            continue;
        }
        if (frames.outside(frame)) {
            fault(where, "label " + quote(label) + " on frame " + std::to_string(frame) + frames.outsideText());
            continue;
        }
        // When the frame is taken, emplace changes nothing and returns the label already there,
        // which the message needs. The later label is dropped.
        auto [other, fresh] = onFrame.emplace(frame, label);
        if (!fresh) {
            fault(where, "labels " + quote(other->second) + " and " + quote(label) + " are both on frame " +
                             std::to_string(frame) + "; a frame holds at most one label");
            continue;
        }
        clip.labels.emplace(label, frame);
    }
}

void ManifestLoader::readAction(const std::string& key, const json& value, const ClipFrames& frames,
                                rt::ClipDef& clip, const std::string& where) {
    int frame = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), frame);
    // The whole key must be digits: "12a" stops early, an empty or overflowing key sets ec, and
    // the minus sign is refused separately because from_chars accepts it.
    if (key.empty() || ec != std::errc() || end != key.data() + key.size() || key[0] == '-') {
        fault(where, "action key " + quote(key) + " is not a frame number");
        return;
    }
    const std::string at = where + "action on frame " + std::to_string(frame) + ": ";
    rt::FrameAction action;
    // An action is either a bare name or an object with a name and arguments; both forms meet
    // again at the empty name check.
    if (value.is_string()) {
        action.name = value.get<std::string>();
    } else if (value.is_object()) {
        onlyFields(value, {"name", "args"}, at);
        string(value, "name", action.name, at);
        if (const json* args = field(value, "args")) {
            if (!args->is_object()) {
                typeFault(at, "args", "an object", *args);
            } else {
                for (auto arg = args->begin(); arg != args->end(); ++arg) {
                    // A bad argument is reported and left out while the others are still read.
                    if (!arg->is_string()) {
                        fault(at, "argument " + quote(arg.key()) + " must be a string, not " + typeName(*arg));
                        continue;
                    }
                    action.args.emplace(arg.key(), arg->get<std::string>());
                }
            }
        }
    } else {
        fault(at, "must be an action name or {\"name\", \"args\"}, not " + typeName(value));
        return;
    }
    if (action.name.empty()) {
        fault(at, "the action has no name");
        return;
    }
    if (frames.outside(frame)) {
        fault(where, "action " + quote(action.name) + " on frame " + std::to_string(frame) + frames.outsideText());
        return;
    }
    // JSON keys differ as text, but "5" and "05" are the same frame, so two can still meet here.
    // The first one read is kept.
    if (!clip.actions.emplace(frame, std::move(action)).second)
        fault(where, "two actions on frame " + std::to_string(frame) + "; a frame holds at most one action");
}

// A sound's length in frames is given, or read from the file at the
// package's frame rate.
std::optional<rt::SoundDef> ManifestLoader::readSound(const json& value, const ClipFrames& frames,
                                                      const std::string& where) {
    const std::string at = where + "sound: ";
    onlyFields(value, {"file", "start", "frames"}, at);
    rt::SoundDef sound;
    // Remembers a bad start or frame count without returning, so that faults in the file itself
    // are reported in the same run. The sound is refused only after those checks.
    bool fine = true;
    if (integer(value, "start", sound.startFrame, at) && frames.outside(sound.startFrame)) {
        fault(at, "starts on frame " + std::to_string(sound.startFrame) + frames.outsideText());
        fine = false;
    }
    const bool framesGiven = field(value, "frames") != nullptr;
    if (framesGiven) {
        if (!integer(value, "frames", sound.frameCount, at)) {
            fine = false;
        } else if (sound.frameCount < 1) {
            fault(at, "field \"frames\" is " + std::to_string(sound.frameCount) + "; a sound spans at least 1 frame");
            fine = false;
        }
    }
    bool arriving = false;
    // The flag's address tells asset() that a file still on its way is acceptable here.
    std::optional<std::string> file = asset(value, at, &arriving);
    if (!file) return std::nullopt;
    sound.file = *file;
    // Reading "file" as a string is sound here, because asset() has already required it to be one.
    const std::string inFile = at + "file " + quote(value["file"].get<std::string>()) + ": ";
    if (arriving) return arrivingSound(sound, framesGiven, fine, at, inFile);
    auto probed = probeSound(sound.file);
    if (!probed) {
        fault(inFile, probed.error().message);
        return std::nullopt;
    }
    if (std::optional<std::string> rate = sampleRateFault(probed.value().rate)) {
        fault(inFile, *rate);
        return std::nullopt;
    }
    // A length given in the manifest is used as it is; only a missing one is worked out from the
    // headers.
    if (!framesGiven) {
        const std::optional<double>& seconds = probed.value().seconds;
        if (!seconds) {
            fault(inFile, "its length cannot be read from the file; give \"frames\"");
            return std::nullopt;
        }
        // Rounded up, so a partly filled frame counts: 2.01 s at 24 frames a second is 48.24, so
        // 49. The small amount taken off keeps a rounding error from turning an exact 48 into 49.
        double length = std::ceil(*seconds * lib_.frameRate - 1e-6);
        if (length < 1) {
            fault(inFile, "the sound holds no audio");
            return std::nullopt;
        }
        // Tested while still a double, so the cast to int below cannot overflow.
        if (length > kMaxFrames) {
            fault(inFile, "the sound is longer than " + std::to_string(kMaxFrames) + " frames");
            return std::nullopt;
        }
        sound.frameCount = static_cast<int>(length);
    }
    if (!fine) return std::nullopt;
    return acceptedSound(sound, at, inFile, probed.value());
}

// A sound still on its way: its length must be given, since its headers
// cannot be read yet; they are read, and the file decoded, when it arrives.
std::optional<rt::SoundDef> ManifestLoader::arrivingSound(const rt::SoundDef& sound, bool framesGiven, bool fine,
                                                          const std::string& at, const std::string& inFile) {
    // This is reported even when fine is already false, so the author of the manifest sees both
    // faults.
    if (!framesGiven) {
        fault(inFile, "the file is still on its way, so its length cannot be read; give \"frames\"");
        return std::nullopt;
    }
    if (!fine) return std::nullopt;
    return acceptedSound(sound, at, inFile, std::nullopt);
}

// A sound whose span is known: within the limit of how long a sound may be
// heard, it is listed for decoding (with its headers, or as arriving when
// they cannot be read yet).
std::optional<rt::SoundDef> ManifestLoader::acceptedSound(const rt::SoundDef& sound, const std::string& at,
                                                          const std::string& inFile,
                                                          const std::optional<SoundInfo>& headers) {
    // The span in frames turned into seconds: 240 frames at 24 a second are heard for 10 s. It is
    // the clip's use of the sound that is limited, not the length of the file.
    const double heard = sound.frameCount / lib_.frameRate;
    if (heard > limits::kSoundSeconds) {
        fault(at, "heard for " + numberText(heard) + " s, beyond the limit of " + numberText(limits::kSoundSeconds) +
                      " s a sound may last");
        return std::nullopt;
    }
    AssetCheck check;
    check.kind = AssetCheck::Kind::Sound;
    check.file = sound.file;
    check.where = file_ + ": " + inFile;
    if (headers) check.sound = *headers;
    check.heardSeconds = heard;
    // No headers means that the file was not there to probe, so the two fields always agree.
    check.arriving = !headers;
    // noteAsset joins this with an earlier entry for the same file, so a sound used by several
    // clips is listed once, with the longest time heard.
    noteAsset(std::move(check));
    return sound;
}

}  // namespace content
