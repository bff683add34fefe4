#pragma once
// Every sound and picture a package uses, decoded once at load time by the
// platform's decoder (rt::AssetDecoder) and held against what its headers
// declared. The headers were read by the loader (content/asset_probe.h);
// here a file that the headers let through but that would not play or draw
// as they say is refused, with one line naming the file and the fault.
//
// A platform whose decoder answers later (a worker in a page) runs
// `decodingBound` and `judge` itself for each file as its answer comes;
// `decodeAssets` is the whole pass for a decoder that answers at once.

#include <optional>
#include <string>
#include <vector>

#include "content/asset_probe.h"
#include "runtime/asset_decoder.h"
#include "runtime/result.h"

namespace content {

// One file to decode, once however many symbols use it.
struct AssetCheck {
    enum class Kind { Sound, Picture };
    Kind kind = Kind::Sound;
    std::string file;   // absolute path, inside the package folder
    std::string where;  // how messages name it: "DIR/manifest.json: symbol "main": sound: file "a.wav": "
    SoundInfo sound;    // a sound's headers
    // How long a sound is heard at most, in seconds: the longest span that
    // places it. A sound whose headers tell no length is decoded that far.
    double heardSeconds = 0;
    PictureInfo picture;  // a picture's header
    // A sound still on its way (content::Arriving): `sound` is unknown until
    // it is in; checkArrived then reads the headers and decodes it.
    bool arriving = false;
};

// How far to decode a sound, in seconds: past its declared length by more
// than a block (to find a file that holds more than it says), but never past
// what can be heard of it.
double decodingBound(const AssetCheck& check);

// The fault line for a decoded sound or picture (FILE: symbol ...: what),
// or nothing when it decodes as its headers declare.
std::optional<std::string> judge(const AssetCheck& check, const rt::Result<rt::DecodedSound>& decoded);
std::optional<std::string> judge(const AssetCheck& check, const rt::Result<rt::DecodedPicture>& decoded);

// Decodes every file (through decoder.forEach, so side by side where the
// decoder can) and gives the faults, one a line, in the order of the checks.
// A file still arriving is left for checkArrived.
rt::ErrorList decodeAssets(const std::vector<AssetCheck>& checks, const rt::AssetDecoder& decoder);

// A sound that has arrived since the package was read: its headers read as
// the loader reads them, then the file decoded (when there is a decoder) and
// judged. The fault line, in the words the loader would have given had the
// file been there, or nothing.
std::optional<std::string> checkArrived(const AssetCheck& check, const rt::AssetDecoder* decoder);

// The refusal of a sample rate outside the limits, shared by the header
// check and the decoded one.
std::optional<std::string> sampleRateFault(std::int64_t rate);

}  // namespace content
