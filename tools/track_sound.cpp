/*
 * Lays speech on a silent mono buffer and turns samples into Ogg Vorbis bytes in memory, through
 * libsndfile's virtual file callbacks. encodeTrackSound mixes the clips and passes the buffer to
 * encodeSound, which looks in the build cache first and otherwise encodes, sets the stream serial
 * and stores the result. Clip starts and the track's length both come from sampleOfFrame, so they
 * round alike. Decoding stands apart and reads a file by its path.
 */
#include "tools/track_sound.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "tools/build_cache.h"

namespace build {

namespace {

// libsndfile's virtual file over a growing byte buffer.
struct MemoryFile {
    std::vector<std::uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t memLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->position
                                                                   : static_cast<sf_count_t>(file->bytes.size());
    sf_count_t target = base + offset;
    if (target < 0) return -1;
    file->position = target;
    return target;
}

// Gives fewer bytes than asked for near the end and 0 at or past it, where the clamp keeps a
// negative remainder away from memcpy.
sf_count_t memRead(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(file->bytes.size());
    sf_count_t n = std::clamp<sf_count_t>(size - file->position, 0, count);
    if (n > 0) std::memcpy(out, file->bytes.data() + file->position, static_cast<std::size_t>(n));
    file->position += n;
    return n;
}

// Writes over existing bytes and grows the buffer as needed: with 12 bytes held and the position
// at 10, writing 5 makes it 15 long and replaces the last two.
sf_count_t memWrite(const void* in, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    std::size_t end = static_cast<std::size_t>(file->position + count);
    if (end > file->bytes.size()) file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, in, static_cast<std::size_t>(count));
    file->position += count;
    return count;
}

sf_count_t memTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// The table for Ogg's page checksum, a CRC-32 with polynomial 0x04c11db7 taken from the high bit
// down; entry 1 comes out as the polynomial itself.
std::array<std::uint32_t, 256> oggCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 24;
        for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
        table[i] = r;
    }
    return table;
}

}  // namespace

void setOggSerial(std::vector<std::uint8_t>& ogg, std::uint32_t serial) {
    static const std::array<std::uint32_t, 256> table = oggCrcTable();
    std::size_t at = 0;
    while (at + 27 <= ogg.size() && std::memcmp(&ogg[at], "OggS", 4) == 0) {
        // A page is a 27-byte header, whose last byte counts the segments, then one length byte
        // per segment, then the body. Lengths 255 and 10 give a body of 265 and a page of 27 + 2 +
        // 265 = 294 bytes. A page not wholly in the buffer ends the walk and stays as it is.
        std::size_t segments = ogg[at + 26];
        if (at + 27 + segments > ogg.size()) break;
        std::size_t body = 0;
        for (std::size_t s = 0; s < segments; ++s) body += ogg[at + 27 + s];
        std::size_t length = 27 + segments + body;
        if (at + length > ogg.size()) break;
        for (int b = 0; b < 4; ++b) ogg[at + 14 + b] = static_cast<std::uint8_t>(serial >> (8 * b));
        // The checksum is taken over the page with its own field as zeros, so the field is cleared
        // first and filled in last.
        for (int b = 0; b < 4; ++b) ogg[at + 22 + b] = 0;
        std::uint32_t crc = 0;
        for (std::size_t i = 0; i < length; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ ogg[at + i]) & 0xff];
        for (int b = 0; b < 4; ++b) ogg[at + 22 + b] = static_cast<std::uint8_t>(crc >> (8 * b));
        at += length;
    }
}

// Works from the frame number rather than adding up frame lengths, so rounding does not build up:
// at 25 frames a second, frame 26 begins at sample kTrackSampleRate.
std::size_t sampleOfFrame(int frame, double frameRate) {
    return static_cast<std::size_t>(std::llround((frame - 1) * kTrackSampleRate / frameRate));
}

rt::Result<std::vector<std::uint8_t>> encodeSound(std::span<const float> samples, double quality) {
    // Bump when the encoding changes.
    const std::string key = "vorbis 1 rate " + std::to_string(kTrackSampleRate) + " quality " +
                            std::to_string(quality) + " samples " + std::to_string(samples.size()) + " hash " +
                            hexOf(stableHashWords(samples.data(), samples.size_bytes()));
    if (std::optional<std::string> cached = buildCache().read("sound", key))
        return std::vector<std::uint8_t>(cached->begin(), cached->end());

    MemoryFile file;
    SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    SF_INFO info{};
    info.samplerate = kTrackSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!out) return rt::Error{std::string("sound: cannot start the Ogg Vorbis encoder: ") + sf_strerror(nullptr)};
    sf_command(out, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    // The encoder takes modest blocks only: very large writes crash it.
    constexpr std::size_t kBlock = 4096;
    for (std::size_t i = 0; i < samples.size(); i += kBlock) {
        sf_count_t n = static_cast<sf_count_t>(std::min(kBlock, samples.size() - i));
        if (sf_write_float(out, samples.data() + i, n) != n) {
            std::string why = sf_strerror(out);
            sf_close(out);
            return rt::Error{"sound: encoding failed: " + why};
        }
    }
    sf_close(out);
    // Closing the encoder writes out its last pages, so the serial can be set only now, and before
    // the bytes go to the cache.
    setOggSerial(file.bytes, 0x6c657373u);
    buildCache().write("sound", key,
                       std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
    return std::move(file.bytes);
}

rt::Result<std::vector<float>> decodeSoundFile(const std::string& path, int& rate) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return rt::Error{path + ": " + sf_strerror(nullptr)};
    const auto channels = static_cast<std::size_t>(std::max(1, info.channels));
    std::vector<float> block(4096 * channels), samples;
    // Channels come interleaved, so the first channel of frame i is at i * channels: in stereo, i
    // = 3 reads index 6.
    for (sf_count_t n; (n = sf_readf_float(file, block.data(), 4096)) > 0;)
        for (sf_count_t i = 0; i < n; ++i) samples.push_back(block[static_cast<std::size_t>(i) * channels]);
    sf_close(file);
    rate = info.samplerate;
    return samples;
}

rt::Result<std::vector<std::uint8_t>> encodeTrackSound(int frameCount, double frameRate,
                                                       const std::vector<SpeechClip>& speech) {
    // Put as !(frameRate > 0) so that NaN is refused too.
    if (frameCount < 1 || !(frameRate > 0)) return rt::Error{"track sound: no frames to lay a sound on"};
    // The start of the frame after the last one is the length of the whole track.
    std::vector<float> samples(sampleOfFrame(frameCount + 1, frameRate), 0.0f);
    for (const SpeechClip& clip : speech) {
        if (clip.startFrame < 1 || clip.startFrame > frameCount) continue;
        std::size_t at = sampleOfFrame(clip.startFrame, frameRate);
        // Overlapping clips add up and are held within -1..1: 0.7 and 0.6 give 1.
        for (std::size_t i = 0; i < clip.samples.size() && at + i < samples.size(); ++i)
            samples[at + i] = std::clamp(samples[at + i] + clip.samples[i], -1.0f, 1.0f);
    }
    return encodeSound(samples);
}

}  // namespace build
