#pragma once
// Pictures and sounds made byte by byte, whole or damaged in one way each,
// for the hostile-package table and as seeds for the decoders' fuzz targets.
// Each is small; a case that needs a file of gigabytes makes it sparse from
// one of these.

#include <algorithm>
#include <cstdint>
#include <string>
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

}  // namespace content_test
