#pragma once
// Pictures and sounds made byte by byte, whole or damaged in one way each,
// for the hostile-package table and as seeds for the decoders' fuzz targets.
// Each is small; a case that needs a file of gigabytes makes it sparse from
// one of these.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace content_test {

inline std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string be32(std::uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

inline std::string le(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
    return out;
}

// One PNG chunk: length, type, data, checksum.
inline std::string pngChunk(const std::string& type, const std::string& data) {
    return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc32(type + data));
}

inline std::string ihdr(std::uint32_t width, std::uint32_t height, int depth = 8, int colour = 6, int interlace = 0) {
    return pngChunk("IHDR", be32(width) + be32(height) + char(depth) + char(colour) + '\0' + '\0' + char(interlace));
}

// A zlib stream of BYTES in stored (uncompressed) blocks.
inline std::string zlibStored(const std::string& bytes) {
    std::string out = "\x78\x01";
    std::size_t at = 0;
    do {
        std::size_t n = std::min<std::size_t>(bytes.size() - at, 65535);
        bool last = at + n == bytes.size();
        out += char(last ? 1 : 0);
        out += le(static_cast<std::uint32_t>(n), 2) + le(static_cast<std::uint32_t>(~n & 0xFFFF), 2);
        out += bytes.substr(at, n);
        at += n;
    } while (at < bytes.size());
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return out + be32(b << 16 | a);
}

inline const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);
inline const std::string kPngEnd = pngChunk("IEND", "");

// The image data of a WIDTHxHEIGHT 8-bit RGBA picture, every row unfiltered.
inline std::string rgbaIdat(std::uint32_t width, std::uint32_t height) {
    std::string rows;
    for (std::uint32_t y = 0; y < height; ++y) rows += '\0' + std::string(width * 4, char(0x80 + y));
    return pngChunk("IDAT", zlibStored(rows));
}

// A whole 8x8 RGBA picture.
inline std::string wholePng() { return kPngSignature + ihdr(8, 8) + rgbaIdat(8, 8) + kPngEnd; }

struct DamagedFile {
    const char* name;  // a file name that says what is wrong
    std::string bytes;
    const char* fault;  // what the loader says of it
};

// Damaged PNGs, with the loader's words for each: the header's faults are
// the probe's, the rest a decoder's (libpng's own words on the desktop).
inline std::vector<DamagedFile> damagedPngs() {
    std::string badCrc = rgbaIdat(8, 8);
    badCrc.back() ^= 0x55;  // the last byte of its checksum
    const std::string data = rgbaIdat(8, 8).substr(8, rgbaIdat(8, 8).size() - 12);
    return {
        {"bad_crc.png", kPngSignature + ihdr(8, 8) + badCrc + kPngEnd, "damaged PNG picture (IDAT: CRC error)"},
        {"truncated_idat.png", kPngSignature + ihdr(8, 8) + pngChunk("IDAT", data.substr(0, data.size() / 2)) + kPngEnd,
         "damaged PNG picture (Not enough image data)"},
        {"empty_idat.png", kPngSignature + ihdr(8, 8) + pngChunk("IDAT", "") + kPngEnd,
         "damaged PNG picture (Not enough image data)"},
        {"bit_depth_7.png", kPngSignature + ihdr(8, 8, 7, 2) + rgbaIdat(8, 8) + kPngEnd,
         "damaged PNG picture (bit depth 7 for colour type 2)"},
        {"colour_type_5.png", kPngSignature + ihdr(8, 8, 8, 5) + rgbaIdat(8, 8) + kPngEnd,
         "damaged PNG picture (colour type 5)"},
        {"no_palette.png", kPngSignature + ihdr(8, 8, 8, 3) + rgbaIdat(8, 8) + kPngEnd,
         "damaged PNG picture (IDAT: Missing PLTE before IDAT)"},
        {"interlace_7.png", kPngSignature + ihdr(8, 8, 8, 6, 7) + rgbaIdat(8, 8) + kPngEnd,
         "damaged PNG picture (interlace method 7)"},
        {"second_ihdr.png", kPngSignature + ihdr(8, 8) + ihdr(8, 8) + rgbaIdat(8, 8) + kPngEnd,
         "damaged PNG picture (IHDR: out of place)"},
    };
}

// A WAV: "RIFF", then BEFORE (chunks the walk meets first), the format
// chunk (PCM, 16 bits), and FRAMES frames of silence.
inline std::string wavFile(std::uint32_t rate, std::uint32_t frames, int channels = 1, const std::string& before = "") {
    std::string body = "WAVE" + before + "fmt " + le(16, 4) + le(1, 2) + le(channels, 2) + le(rate, 4) +
                       le(rate * 2 * channels, 4) + le(2 * channels, 2) + le(16, 2);
    body += "data" + le(frames * 2 * channels, 4) + std::string(std::size_t(frames) * 2 * channels, '\0');
    return "RIFF" + le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// A WAV chunk (a LIST, a bext), padded to an even length.
inline std::string wavChunk(const std::string& id, const std::string& data) {
    return id + le(static_cast<std::uint32_t>(data.size()), 4) + data + std::string(data.size() % 2, '\0');
}

// The Ogg checksum (CRC-32, polynomial 0x04c11db7, not reflected) of a page
// whose own checksum field is zero.
inline std::uint32_t oggCrc(const std::string& page) {
    std::uint32_t crc = 0;
    for (unsigned char byte : page) {
        crc ^= std::uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// OGG with one page changed by CHANGE (given the bytes and the page's
// offset): its second page, or its last; the page's checksum made right
// again, so that only the change is wrong.
inline std::string changedOgg(std::string ogg, bool lastPage,
                              const std::function<void(std::string&, std::size_t)>& change) {
    std::size_t page = lastPage ? ogg.rfind("OggS") : ogg.find("OggS", 1);
    change(ogg, page);
    std::size_t segments = std::uint8_t(ogg[page + 26]), length = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i) length += std::uint8_t(ogg[page + 27 + i]);
    ogg.replace(page + 22, 4, std::string(4, '\0'));
    ogg.replace(page + 22, 4, le(oggCrc(ogg.substr(page, length)), 4));
    return ogg;
}

// An Ogg Vorbis stream whose setup header is garbage.
inline std::string oggWithGarbageSetup(const std::string& ogg) {
    return changedOgg(ogg, false, [](std::string& bytes, std::size_t page) {
        std::size_t body = page + 27 + std::uint8_t(bytes[page + 26]);
        for (std::size_t i = body + 40; i < body + 200 && i < bytes.size(); ++i) bytes[i] = char(i * 37);
    });
}

// An Ogg stream whose last page claims ten times the length it holds.
inline std::string oggClaimingTenTimes(const std::string& ogg) {
    return changedOgg(ogg, true, [](std::string& bytes, std::size_t page) {
        std::uint32_t granule = std::uint8_t(bytes[page + 6]) | std::uint8_t(bytes[page + 7]) << 8 |
                                std::uint8_t(bytes[page + 8]) << 16;
        bytes.replace(page + 6, 4, le(granule * 10, 4));
    });
}

// OGG cut after its first page, which is made to end the stream: a file of
// one end-of-stream page, headers that promise a stream and nothing else.
inline std::string oggOfOneEndingPage(const std::string& ogg) {
    std::string first = ogg.substr(0, ogg.find("OggS", 1));
    return changedOgg(first, true, [](std::string& bytes, std::size_t page) { bytes[page + 5] |= 0x04; });
}

// A FLAC metadata block (never the last).
inline std::string flacBlock(int type, const std::string& body) {
    const std::size_t length = body.size();
    return std::string{char(type), char(length >> 16), char(length >> 8), char(length)} + body;
}

// A FLAC picture block holding a "picture" of BYTES bytes.
inline std::string flacPicture(std::size_t bytes) {
    return flacBlock(6, be32(3) + be32(9) + "image/png" + be32(0) + be32(8) + be32(8) + be32(32) + be32(0) +
                            be32(static_cast<std::uint32_t>(bytes)) + std::string(bytes, '\x55'));
}

// FLAC, whose stream info is not its last block, with BLOCKS after it.
inline std::string flacWith(const std::string& flac, const std::string& blocks) {
    return flac.substr(0, 42) + blocks + flac.substr(42);
}

inline std::string emptyFlacBlocks(int count) {
    std::string blocks;
    for (int i = 0; i < count; ++i) blocks += flacBlock(1, "");
    return blocks;
}

inline std::string emptyWavChunks(int count) {
    std::string chunks;
    for (int i = 0; i < count; ++i) chunks += wavChunk("junk", "");
    return chunks;
}

// Small sounds made from the test's Ogg Vorbis and FLAC tones, each whole
// or asking too much in one way, for the fuzz targets' seeds.
inline std::vector<std::pair<std::string, std::string>> soundSeeds(const std::string& ogg, const std::string& flac) {
    return {
        {"rate_2147483647.wav", wavFile(2147483647u, 800)},
        {"rate_999.wav", wavFile(999, 800)},
        {"rate_384000.wav", wavFile(384000, 800)},
        {"stereo.wav", wavFile(22050, 800, 2)},
        {"behind_998_chunks.wav", wavFile(8000, 80, 1, emptyWavChunks(998))},
        {"behind_999_chunks.wav", wavFile(8000, 80, 1, emptyWavChunks(999))},
        {"list_and_bext.wav", wavFile(8000, 80, 1, wavChunk("LIST", std::string(3001, 'i')) +
                                                      wavChunk("bext", std::string(602, 'b')))},
        {"padded_1001.flac", flacWith(flac, emptyFlacBlocks(1001))},
        {"cover_picture.flac", flacWith(flac, flacPicture(20000))},
        {"garbage_setup.ogg", oggWithGarbageSetup(ogg)},
        {"claims_ten_times.ogg", oggClaimingTenTimes(ogg)},
        {"one_ending_page.ogg", oggOfOneEndingPage(ogg)},
    };
}

}  // namespace content_test
