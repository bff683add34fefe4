#include "content/asset_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

#include "content/package_limits.h"

namespace content {

std::optional<std::string> sampleRateFault(std::int64_t rate) {
    if (rate >= limits::kSoundRateMinimum && rate <= limits::kSoundRateMaximum) return std::nullopt;
    return "a sample rate of " + std::to_string(rate) + " Hz, outside the limit of " +
           std::to_string(limits::kSoundRateMinimum) + ".." + std::to_string(limits::kSoundRateMaximum) +
           " Hz (every sound is resampled to 44100 Hz as it plays)";
}

namespace {

// Where the declared length ends, with room to find a file that holds more.
double declaredEnd(const SoundInfo& sound) {
    if (!sound.frames || sound.rate <= 0) return HUGE_VAL;
    return double(*sound.frames + 2 * sound.blockFrames) / double(sound.rate);
}

}  // namespace

double decodingBound(const AssetCheck& check) {
    const SoundInfo& sound = check.sound;
    const double block = sound.rate > 0 ? double(sound.blockFrames) / double(sound.rate) : 0;
    return std::min(declaredEnd(sound), check.heardSeconds + 2 * block);
}

std::optional<std::string> judge(const AssetCheck& check, const rt::Result<rt::DecodedSound>& decoded) {
    if (!decoded) return check.where + "cannot be decoded: " + decoded.error().message;
    const rt::DecodedSound& got = decoded.value();
    if (std::optional<std::string> rate = sampleRateFault(got.rate)) return check.where + *rate;
    if (got.channels < 1) return check.where + "cannot be decoded: it has no channels";
    const SoundInfo& declared = check.sound;
    // Without a declared length, or when decoding stopped at the end of what
    // can be heard, before the declared end, there is no count to hold the
    // decoded one against: what plays decodes.
    if (!declared.frames || declared.rate <= 0) {
        if (got.frames == 0) return check.where + "the sound holds no audio";
        return std::nullopt;
    }
    if (got.more && decodingBound(check) < declaredEnd(declared)) return std::nullopt;
    // The declared length at the rate decoded (Opus counts at 48 kHz in its
    // headers whatever rate it is decoded at), and one block's leeway.
    const double scale = double(got.rate) / double(declared.rate);
    const double expected = double(*declared.frames) * scale;
    const double leeway = double(declared.blockFrames) * scale + 1;
    if (!got.more && std::abs(double(got.frames) - expected) <= leeway) return std::nullopt;
    const std::string counted = (got.more ? "more than " : "") + std::to_string(got.frames);
    return check.where + "decodes to " + counted + " samples where its headers declare " +
           std::to_string(std::llround(expected)) + " (a damaged or cut-short sound)";
}

std::optional<std::string> judge(const AssetCheck& check, const rt::Result<rt::DecodedPicture>& decoded) {
    if (!decoded) return check.where + "damaged PNG picture (" + decoded.error().message + ")";
    const rt::DecodedPicture& got = decoded.value();
    if (got.width != check.picture.width || got.height != check.picture.height)
        return check.where + "damaged PNG picture (it decodes to " + std::to_string(got.width) + "x" +
               std::to_string(got.height) + " pixels, its header says " + std::to_string(check.picture.width) +
               "x" + std::to_string(check.picture.height) + ")";
    return std::nullopt;
}

rt::ErrorList decodeAssets(const std::vector<AssetCheck>& checks, const rt::AssetDecoder& decoder) {
    // Largest files first, so that side by side the last to finish is a
    // short one: the wall time is then about the longest file's.
    std::vector<std::size_t> order(checks.size());
    std::vector<std::uintmax_t> bytes(checks.size());
    for (std::size_t i = 0; i < checks.size(); ++i) {
        std::error_code unknown;
        order[i] = i;
        bytes[i] = std::filesystem::file_size(checks[i].file, unknown);
        if (unknown) bytes[i] = 0;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return bytes[a] > bytes[b]; });
    std::vector<std::optional<std::string>> verdicts(checks.size());
    decoder.forEach(checks.size(), [&](std::size_t job) {
        const std::size_t i = order[job];
        const AssetCheck& check = checks[i];
        if (check.arriving) return;
        try {
            verdicts[i] = check.kind == AssetCheck::Kind::Sound
                              ? judge(check, decoder.decodeSound(check.file, decodingBound(check)))
                              : judge(check, decoder.decodePicture(check.file));
        } catch (const std::exception& e) {  // the machine's fault (memory), on a worker thread
            verdicts[i] = check.where + "cannot be decoded: " + e.what();
        }
    });
    rt::ErrorList faults;
    for (std::optional<std::string>& verdict : verdicts)
        if (verdict) faults.add(std::move(*verdict));
    return faults;
}

std::optional<std::string> checkArrived(const AssetCheck& check, const rt::AssetDecoder* decoder) {
    rt::Result<SoundInfo> probed = probeSound(check.file);
    if (!probed) return check.where + probed.error().message;
    if (std::optional<std::string> rate = sampleRateFault(probed.value().rate)) return check.where + *rate;
    if (!decoder) return std::nullopt;
    AssetCheck read = check;
    read.sound = probed.value();
    read.arriving = false;
    try {
        return judge(read, decoder->decodeSound(read.file, decodingBound(read)));
    } catch (const std::exception& e) {
        return read.where + "cannot be decoded: " + e.what();
    }
}

}  // namespace content
