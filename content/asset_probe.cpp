/*
 * Works out the size of a picture, or the rate and length of a sound, from a few small reads and
 * without decoding anything. probeSound reads the first 12 bytes, chooses one of three container
 * probes by them and hands it the same open FileBytes, whose running byte count ends up in the
 * result; probePng works alone. FileBytes cuts a read to the file's size, so the probes check how
 * many bytes came back before they pick numbers out with the le and be helpers, which check no
 * bounds. The first problem found ends a probe with a message that does not name the file.
 */
#include "content/asset_probe.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>

namespace content {
namespace {

// An open file read in pieces; a short read past the end gives fewer bytes,
// and nothing is read at or past the size the file had when it was opened.
class FileBytes {
public:
    explicit FileBytes(const std::string& path) : in_(path, std::ios::binary) {
        // The size is measured once, here. A file that did not open keeps size 0, so every read of
        // it comes back empty.
        if (in_) {
            in_.seekg(0, std::ios::end);
            size_ = static_cast<std::uint64_t>(in_.tellg());
        }
    }
    // This reports the stream's present state, which a short read also turns false, so ask it
    // before the first read.
    bool open() const { return static_cast<bool>(in_); }
    std::uint64_t size() const { return size_; }

    std::string read(std::uint64_t offset, std::size_t count) {
        // Testing the offset first keeps size_ - offset from wrapping. With a size of 100, a read
        // of 20 at 90 is cut to 10 bytes, and one at 100 gives none.
        if (offset >= size_) return {};
        if (count > size_ - offset) count = static_cast<std::size_t>(size_ - offset);
        std::string bytes(count, '\0');
        // A read that came up short leaves the stream failed, and seeking would then do nothing;
        // clearing first keeps one short read from spoiling the next.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(bytes.data(), static_cast<std::streamsize>(count));
        // The file may have shrunk since it was measured, so the string is cut to what really
        // arrived; callers rely on its length to notice truncation.
        bytes.resize(static_cast<std::size_t>(in_.gcount()));
        bytesRead_ += bytes.size();
        return bytes;
    }
    std::uint64_t bytesRead() const { return bytesRead_; }

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
    std::uint64_t bytesRead_ = 0;
};

// The caller must have made sure that at + 1 is inside the bytes. The cast to uint8_t matters
// where char is signed: without it, a byte such as 0xAC would spread its sign over the upper bits.
// The bytes 44 AC give 0x44 | 0xAC << 8 = 44100.
std::uint32_t le16(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}
std::uint32_t le32(std::string_view b, std::size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}
// Both halves are widened before the shift, since shifting a 32-bit value by 32 is undefined.
std::uint64_t le64(std::string_view b, std::size_t at) {
    return std::uint64_t(le32(b, at)) | std::uint64_t(le32(b, at + 4)) << 32;
}
std::uint32_t be16(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 8 | std::uint32_t(std::uint8_t(b[at + 1]));
}
// Most significant byte first, as PNG and FLAC store their numbers: 00 00 00 0D gives 13.
std::uint32_t be32(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}
std::uint32_t be24(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 16 | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2]));
}

rt::Error fault(std::string what) { return rt::Error{std::move(what)}; }

// --- WAV ---------------------------------------------------------------------

rt::Result<SoundInfo> probeWav(FileBytes& file) {
    // Walk the chunks after "RIFF....WAVE" for "fmt " and "data", each
    // skipped by its declared size: a LIST or bext chunk of any size costs
    // one read of its header.
    std::uint64_t at = 12;
    std::string format;
    // Optional rather than 0 for "not found", because a data chunk may truly be empty.
    std::optional<std::uint64_t> dataSize;
    // The two chunks may come in either order, and the walk stops once both are known, so whatever
    // follows them is never looked at.
    for (int walked = 0; at + 8 <= file.size() && !(dataSize && !format.empty()); ++walked) {
        if (walked == kProbeChunks)
            return fault("damaged WAV sound (its format and data are not among its first " +
                         std::to_string(kProbeChunks) + " chunks)");
        std::string header = file.read(at, 8);
        if (header.size() < 8) break;
        // Held in 64 bits, so that adding a size near 4 GiB to an offset below cannot wrap round
        // and slip past the check against the file's end.
        std::uint64_t size = le32(header, 4);
        std::uint64_t body = at + 8;
        if (header.compare(0, 4, "fmt ") == 0) {
            if (size < 16) return fault("damaged WAV sound (format chunk too short)");
            format = file.read(body, 16);
            if (format.size() < 16) return fault("truncated WAV sound (format chunk cut short)");
        } else if (header.compare(0, 4, "data") == 0) {
            if (body + size > file.size())
                return fault("truncated WAV sound (the data chunk runs past the end of the file)");
            dataSize = size;
        }
        // A chunk of 5 bytes moves on by 6. Each step is at least 8 bytes, so the walk cannot
        // stand still even on chunks of size 0.
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    if (format.empty()) return fault("damaged WAV sound (no format chunk)");
    if (!dataSize) return fault("truncated WAV sound (no data chunk)");

    std::uint32_t tag = le16(format, 0);
    std::uint32_t channels = le16(format, 2);
    std::uint32_t rate = le32(format, 4);
    std::uint32_t blockAlign = le16(format, 12);
    // Rate and block size are divisors below, so zeros have to be refused before then.
    if (channels == 0 || rate == 0 || blockAlign == 0)
        return fault("damaged WAV sound (no channels, rate or block size in its format chunk)");

    SoundInfo info;
    info.container = SoundInfo::Container::Wav;
    info.rate = rate;
    // Only for PCM, float and their extensible form is the length plain
    // arithmetic; compressed encodings leave it unknown.
    if (tag == 1 || tag == 3 || tag == 0xFFFE) {
        // The block size is the bytes of one frame over all channels: 176,400 bytes of data at 4
        // bytes a block are 44,100 frames, or 1 second at 44,100 Hz. An incomplete frame at the
        // end is dropped by the integer division.
        info.frames = static_cast<std::int64_t>(*dataSize / blockAlign);
        info.seconds = double(*info.frames) / rate;
    }
    return info;
}

// --- FLAC --------------------------------------------------------------------

rt::Result<SoundInfo> probeFlac(FileBytes& file) {
    // Metadata starts right after the four bytes "fLaC", which probeSound has already matched.
    std::uint64_t at = 4;
    SoundInfo info;
    info.container = SoundInfo::Container::Flac;
    bool first = true;
    for (int walked = 0;; ++walked) {
        if (walked == kProbeChunks)
            return fault("damaged FLAC sound (more than " + std::to_string(kProbeChunks) + " metadata blocks)");
        std::string header = file.read(at, 4);
        if (header.size() < 4) return fault("truncated FLAC sound (metadata cut short)");
        // The first header byte holds two things: the top bit marks the last metadata block, the
        // other seven give the block's type.
        bool last = std::uint8_t(header[0]) & 0x80;
        unsigned type = std::uint8_t(header[0]) & 0x7F;
        std::uint64_t length = be24(header, 1);
        if (first) {
            // Stream info has type 0, is 34 bytes long and must come first; the rate and length
            // are taken from it alone.
            if (type != 0 || length < 34) return fault("damaged FLAC sound (no stream info block)");
            std::string stream = file.read(at + 4, 34);
            if (stream.size() < 34) return fault("truncated FLAC sound (stream info cut short)");
            // The rate is 20 bits wide, so three bytes are read and the low 4 bits, which belong
            // to the next field, are shifted out: 0A C4 42 becomes 0x0AC44 = 44100.
            std::uint32_t rate = be24(stream, 10) >> 4;
            // The frame total has 36 bits: the low half of byte 13 on top, then the four bytes
            // after it.
            std::uint64_t total = (std::uint64_t(std::uint8_t(stream[13]) & 0x0F) << 32) | be32(stream, 14);
            if (rate == 0) return fault("damaged FLAC sound (sample rate 0)");
            info.rate = rate;
            if (total != 0) {  // 0: the encoder did not know
                info.frames = static_cast<std::int64_t>(total);
                info.seconds = double(total) / rate;
            }
            std::uint32_t largestBlock = be16(stream, 2);
            // FLAC allows no block below 16 frames, so a smaller value tells nothing and the
            // widest a 16-bit field can hold is assumed instead.
            info.blockFrames = largestBlock >= 16 ? largestBlock : 65535;
            first = false;
        }
        // Skipped by its length: a cover picture of megabytes is one read.
        at += 4 + length;
        // A block ending exactly at the file's end passes here, but the next read then comes back
        // empty and reports the truncation.
        if (at > file.size()) return fault("truncated FLAC sound (metadata cut short)");
        if (last) break;
    }
    std::string sync = file.read(at, 2);
    // An audio frame opens with a fixed bit pattern. The mask leaves out the lowest bit, which
    // tells fixed from variable block size, so both FF F8 and FF F9 are accepted.
    if (sync.size() < 2 || std::uint8_t(sync[0]) != 0xFF || (std::uint8_t(sync[1]) & 0xFE) != 0xF8)
        return fault("truncated FLAC sound (no audio after its metadata)");
    return info;
}

// --- Ogg ---------------------------------------------------------------------

// Length of the Ogg page starting at AT in BYTES, or 0 when it is not a
// whole page header there.
std::uint64_t oggPageLength(std::string_view bytes, std::size_t at) {
    // The fixed part of a page header is 27 bytes; checking that they are all there first makes
    // the indexing after it valid. Byte 4 is the format version, of which only 0 is known.
    if (at + 27 > bytes.size() || bytes.compare(at, 4, "OggS") != 0 || bytes[at + 4] != 0) return 0;
    std::size_t segments = std::uint8_t(bytes[at + 26]);
    if (at + 27 + segments > bytes.size()) return 0;
    std::uint64_t length = 27 + segments;
    // The table after the header gives each segment's size. Two segments of 255 and 10 bytes make
    // a page of 27 + 2 + 265 = 294 bytes. The result may reach past the bytes at hand; the caller
    // has to compare.
    for (std::size_t i = 0; i < segments; ++i) length += std::uint8_t(bytes[at + 27 + i]);
    return length;
}

rt::Result<SoundInfo> probeOgg(FileBytes& file) {
    // Room for the longest page header, 27 bytes and a table of 255, plus 64 bytes of the first
    // packet, more than either codec's fields below need.
    std::string head = file.read(0, 27 + 255 + 64);
    std::uint64_t firstLength = oggPageLength(head, 0);
    if (firstLength == 0) return fault("damaged Ogg sound (bad first page)");
    if (!(std::uint8_t(head[5]) & 0x02)) return fault("damaged Ogg sound (the first page does not begin a stream)");
    // The first packet begins after the segment table. oggPageLength has found the whole table
    // present, so this offset is never past the end of head.
    std::size_t packet = 27 + std::uint8_t(head[26]);

    SoundInfo info;
    std::uint64_t rate = 0;
    std::uint64_t preSkip = 0;
    if (head.compare(packet, 7, "\x01vorbis") == 0 && packet + 29 <= head.size()) {
        info.container = SoundInfo::Container::OggVorbis;
        rate = le32(head, packet + 12);
        // The long block's size, a power of two from 64 to 8192.
        unsigned longBlock = std::uint8_t(head[packet + 28]) >> 4;
        // The upper half of the byte is the exponent: 11 gives 1 << 11 = 2048 frames. One outside
        // 6 to 13 falls back to the largest block, 8192.
        info.blockFrames = std::int64_t(1) << (longBlock >= 6 && longBlock <= 13 ? longBlock : 13);
    } else if (head.compare(packet, 8, "OpusHead") == 0 && packet + 12 <= head.size()) {
        info.container = SoundInfo::Container::OggOpus;
        rate = 48000;  // Opus granule positions always count at 48 kHz
        // Frames a decoder throws away at the start; the granule position counts them, so they are
        // taken off the length below.
        preSkip = le16(head, packet + 10);
        info.blockFrames = 5760;  // the longest Opus packet, 120 ms
    } else {
        return fault("an Ogg file holding neither Vorbis nor Opus sound");
    }
    if (rate == 0) return fault("damaged Ogg sound (sample rate 0)");
    info.rate = static_cast<std::int64_t>(rate);

    // The last page carries the stream's length and the end-of-stream flag.
    // Find a run of whole pages in the tail that ends exactly at the end of
    // the file; a run that overruns it is a file cut short.
    constexpr std::uint64_t kTail = 65536;
    // A page is at most 27 + 255 + 255 * 255 = 65,307 bytes, so a whole last page fits in this
    // tail however long the file is.
    std::uint64_t tailStart = file.size() > kTail ? file.size() - kTail : 0;
    std::string tail = file.read(tailStart, static_cast<std::size_t>(file.size() - tailStart));
    // Only consulted once no start has led to the end of the file, so a stray "OggS" that seems to
    // overrun does no harm if a real chain is found later.
    bool overran = false;
    // The tail may begin in the middle of a page, so every "OggS" is tried as a possible first
    // page until one chain fits.
    for (std::size_t start = tail.find("OggS"); start != std::string::npos; start = tail.find("OggS", start + 1)) {
        std::size_t at = start;
        std::size_t lastPage = at;
        for (;;) {
            std::uint64_t length = oggPageLength(tail, at);
            if (length == 0) break;
            if (at + length > tail.size()) {
                overran = true;
                break;
            }
            lastPage = at;
            at += static_cast<std::size_t>(length);
            if (at == tail.size()) break;
        }
        if (at != tail.size()) continue;  // not a chain of pages: a stray "OggS" inside a packet
        // The chain holds at least one whole page here, so lastPage points at a complete header
        // and the flag and granule can be read.
        if (!(std::uint8_t(tail[lastPage + 5]) & 0x04))
            return fault("truncated Ogg sound (its last page does not end the stream)");
        std::uint64_t granule = le64(tail, lastPage + 6);
        // A granule beyond any real length (2^62 frames) is no length at all.
        if (granule != ~std::uint64_t(0) && granule >= preSkip && granule - preSkip < (std::uint64_t(1) << 62)) {
            info.frames = static_cast<std::int64_t>(granule - preSkip);
            info.seconds = double(*info.frames) / double(rate);
        }
        return info;
    }
    if (overran) return fault("truncated Ogg sound (its last page is cut short)");
    return fault("damaged Ogg sound (no whole last page)");
}

}  // namespace

rt::Result<PictureInfo> probePng(const std::string& path) {
    FileBytes file(path);
    if (!file.open()) return fault("cannot be read");
    // The 8 bytes of signature and the whole IHDR chunk: length, type, 13 bytes of data and
    // checksum, 25 in all.
    std::string head = file.read(0, 33);
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (head.size() < 8 || head.compare(0, 8, kSignature, 8) != 0) return fault("not a PNG picture");
    if (head.size() < 33 || be32(head, 8) != 13 || head.compare(12, 4, "IHDR") != 0)
        return fault("damaged PNG picture (no IHDR chunk)");
    PictureInfo info;
    std::uint32_t width = be32(head, 16), height = be32(head, 20);
    // PNG sizes stop at 2^31 - 1, which also makes the casts to int below exact.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return fault("damaged PNG picture (size " + std::to_string(width) + "x" + std::to_string(height) + ")");
    info.width = static_cast<int>(width);
    info.height = static_cast<int>(height);
    info.fileBytes = file.size();
    const unsigned depth = std::uint8_t(head[24]), colour = std::uint8_t(head[25]);
    // Palette pictures stop at 8 bits and greyscale may use every depth; the rest take 8 or 16. An
    // unknown colour type also lands in the last case, but it is reported first, below.
    const bool depthFits = colour == 0   ? depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16
                           : colour == 3 ? depth == 1 || depth == 2 || depth == 4 || depth == 8
                                         : depth == 8 || depth == 16;
    if (colour != 0 && colour != 2 && colour != 3 && colour != 4 && colour != 6)
        return fault("damaged PNG picture (colour type " + std::to_string(colour) + ")");
    if (!depthFits)
        return fault("damaged PNG picture (bit depth " + std::to_string(depth) + " for colour type " +
                     std::to_string(colour) + ")");
    struct Method {
        const char* what;
        unsigned value, highest;
    };
    const Method methods[] = {{"compression", std::uint8_t(head[26]), 0},
                              {"filter", std::uint8_t(head[27]), 0},
                              {"interlace", std::uint8_t(head[28]), 1}};  // 1: Adam7
    // Each method must not exceed the highest value listed for it, and the first that does is
    // named in the message.
    for (const Method& method : methods) {
        if (method.value > method.highest)
            return fault(std::string("damaged PNG picture (") + method.what + " method " +
                         std::to_string(method.value) + ")");
    }
    // The end chunk carries no data, so its 12 bytes, checksum included, are the same in every
    // PNG. The zeros at its front are why its length is passed to compare outright.
    static constexpr char kEnd[] = "\0\0\0\0IEND\xae\x42\x60\x82";
    // The size is tested first because the subtraction would wrap for a file under 12 bytes. The
    // end chunk has to be the very last thing in the file.
    std::string end = file.size() >= 12 ? file.read(file.size() - 12, 12) : std::string();
    if (end.size() < 12 || end.compare(0, 12, kEnd, 12) != 0) return fault("truncated PNG picture (no end chunk)");
    return info;
}

rt::Result<SoundInfo> probeSound(const std::string& path) {
    FileBytes file(path);
    if (!file.open()) return fault("cannot be read");
    if (file.size() == 0) return fault("empty sound file");
    std::string magic = file.read(0, 12);
    // This answer stands when none of the marks below match, including when the file is too short
    // to hold one.
    rt::Result<SoundInfo> probed = fault("not a sound file this player reads (Ogg Vorbis, Ogg Opus, FLAC or WAV)");
    if (magic.size() >= 12 && magic.compare(0, 4, "RIFF") == 0 && magic.compare(8, 4, "WAVE") == 0)
        probed = probeWav(file);
    else if (magic.size() >= 4 && magic.compare(0, 4, "fLaC") == 0)
        probed = probeFlac(file);
    else if (magic.size() >= 4 && magic.compare(0, 4, "OggS") == 0)
        probed = probeOgg(file);
    // Set here and not in the container probes, so that the 12 bytes read above are counted too.
    if (probed) probed.value().bytesRead = file.bytesRead();
    return probed;
}

}  // namespace content
