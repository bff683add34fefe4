/*
 * Turns a complete Ogg Vorbis file into planar float samples, one unbroken run per channel. The
 * path version reads the file whole and hands its bytes to the in-memory version, which lets
 * libvorbisfile pull them through the read, seek and tell callbacks. The stream's shape and
 * declared length are checked before the sample buffer is allocated, since its size comes from
 * that length. Decoding then fills the buffer block by block, and a last pass packs the channels
 * together. Each refusal comes back as an Error that names the sound.
 */
#include "runtime/web/vorbis_decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "runtime/quoted.h"

namespace rt::web {

namespace {

// libvorbisfile reads through these callbacks: the file is in memory, so
// the stream is seekable and the library reads the last page's granule
// (the declared length) before any packet is decoded.
struct Memory {
    const unsigned char* bytes;
    std::size_t size;
    // Stays within 0 to `size`, so the subtraction in readMemory cannot wrap.
    std::size_t at = 0;
};

// Copies whole items only, as fread does: with 10 bytes left, a request for 5 items of 4 bytes
// gives 2 and moves on by 8. At the end it returns 0, which the library takes as the end of the
// file.
std::size_t readMemory(void* out, std::size_t size, std::size_t count, void* source) {
    auto& memory = *static_cast<Memory*>(source);
    if (size == 0) return 0;
    std::size_t items = std::min(count, (memory.size - memory.at) / size);
    std::memcpy(out, memory.bytes + memory.at, items * size);
    memory.at += items * size;
    return items;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto& memory = *static_cast<Memory*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(memory.at)
                                              : static_cast<ogg_int64_t>(memory.size);
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    // Checked before the sum is formed, so a huge offset cannot overflow it. At 40 of 100 bytes,
    // SEEK_CUR takes -40 to 60; landing exactly on the end is allowed.
    if (offset < -base || offset > static_cast<ogg_int64_t>(memory.size) - base) return -1;
    memory.at = static_cast<std::size_t>(base + offset);
    return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<Memory*>(source)->at); }

const char* openFault(int code) {
    switch (code) {
    case OV_ENOTVORBIS: return "not an Ogg Vorbis file";
    case OV_EVERSION: return "a Vorbis version this decoder does not read";
    case OV_EBADHEADER: return "damaged Vorbis headers";
    case OV_EREAD: return "cannot be read";
    default: return "not a readable Ogg Vorbis file";
    }
}

// Clears the decoder on every return after a successful open; `open` stays false when opening
// failed, and ov_clear is then not called.
struct VorbisFile {
    OggVorbis_File file;
    bool open = false;
    ~VorbisFile() {
        if (open) ov_clear(&file);
    }
};

}  // namespace

Result<DecodedSound> decodeVorbis(std::string_view name, const unsigned char* bytes, std::size_t size) {
    std::string sound = "sound " + rt::quoted(name) + ": ";
    Memory memory{bytes, size};
    // No close callback: the bytes belong to the caller.
    ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    VorbisFile vorbis;
    int opened = ov_open_callbacks(&memory, &vorbis.file, nullptr, 0, callbacks);
    if (opened != 0) return Error{sound + openFault(opened)};
    vorbis.open = true;

    // Chained streams may change rate or channels between links, and
    // nothing in a course needs them.
    if (ov_streams(&vorbis.file) != 1)
        return Error{sound + "holds " + std::to_string(ov_streams(&vorbis.file)) + " chained Vorbis streams, not one"};
    const vorbis_info* info = ov_info(&vorbis.file, 0);
    if (!info || info->channels < 1) return Error{sound + "no audio channels in it"};
    if (info->rate < kMinRate || info->rate > kMaxRate)
        return Error{sound + "a rate of " + std::to_string(info->rate) + " Hz, outside " + std::to_string(kMinRate) +
                     " to " + std::to_string(kMaxRate)};
    ogg_int64_t declared = ov_pcm_total(&vorbis.file, 0);
    // The library reports failure as a negative total, so this catches that as well as an empty
    // stream.
    if (declared <= 0) return Error{sound + "declares no samples"};
    // Dividing the limit avoids a product of frames and channels that could overflow.
    if (declared > kMaxDecodedSamples / info->channels)
        return Error{sound + "declares " + std::to_string(declared) + " frames, more than a sound may hold (" +
                     std::to_string(kMaxDecodedSamples) + " samples)"};

    // The decoded count may differ from the declared one by at most a long
    // block (a stream's last page may end part-way through one); room for
    // that much more is made, and a stream that goes on past it is refused.
    const long slack = vorbis_info_blocksize(const_cast<vorbis_info*>(info), 1);
    // Per channel: 10000 declared frames and a long block of 2048 make room for 12048, so a second
    // channel starts at sample 12048 while decoding.
    const std::size_t room = static_cast<std::size_t>(declared) + static_cast<std::size_t>(std::max(slack, 0l));
    const int channels = info->channels;
    DecodedSound out;
    out.channels = channels;
    out.sampleRate = static_cast<int>(info->rate);
    out.planar.reset(new (std::nothrow) float[room * static_cast<std::size_t>(channels)]);
    if (!out.planar) return Error{sound + "no memory for its " + std::to_string(declared) + " frames"};

    std::size_t frames = 0;
    for (;;) {
        float** pcm = nullptr;
        int link = 0;
        // `pcm` points into the library's own buffers, good only until the next read, so each
        // block is copied out at once.
        long got = ov_read_float(&vorbis.file, &pcm, 4096, &link);
        if (got == 0) break;
        if (got == OV_HOLE) return Error{sound + "damaged after frame " + std::to_string(frames) + " (a gap in the stream)"};
        if (got < 0) return Error{sound + "damaged after frame " + std::to_string(frames)};
        if (link != 0) return Error{sound + "holds chained Vorbis streams, not one"};
        // `frames` never exceeds `room`, so the subtraction cannot wrap.
        if (static_cast<std::size_t>(got) > room - frames)
            return Error{sound + "decodes to more than the " + std::to_string(declared) + " frames it declares"};
        for (int c = 0; c < channels; ++c)
            std::memcpy(out.planar.get() + static_cast<std::size_t>(c) * room + frames, pcm[c],
                        static_cast<std::size_t>(got) * sizeof(float));
        frames += static_cast<std::size_t>(got);
    }
    // With 10000 declared and a slack of 2048, 7952 frames pass and 7951 are refused.
    if (static_cast<long long>(frames) + slack < declared)
        return Error{sound + "decodes to " + std::to_string(frames) + " frames, not the " + std::to_string(declared) +
                     " it declares"};
    // Each channel was written `room` apart: close the gaps.
    for (int c = 1; c < channels; ++c)
        std::memmove(out.planar.get() + static_cast<std::size_t>(c) * frames,
                     out.planar.get() + static_cast<std::size_t>(c) * room, frames * sizeof(float));
    // Channel c now starts at c * frames, no longer at c * room.
    out.frames = frames;
    return out;
}

Result<DecodedSound> decodeVorbisFile(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return Error{"sound " + rt::quoted(path) + ": cannot be opened"};
    std::vector<unsigned char> bytes;
    unsigned char block[65536];
    for (;;) {
        std::size_t got = std::fread(block, 1, sizeof block, file.get());
        bytes.insert(bytes.end(), block, block + got);
        // A short read means the end or an error; ferror tells them apart below.
        if (got < sizeof block) break;
    }
    if (std::ferror(file.get())) return Error{"sound " + rt::quoted(path) + ": cannot be read"};
    return decodeVorbis(path, bytes.data(), bytes.size());
}

}  // namespace rt::web
