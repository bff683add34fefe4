#pragma once
// Small asset files made in the test, so each case shows its own bytes.

#include <cstdint>
#include <string>

#include "tests/content/temp_dir.h"

namespace content_test {

inline void putLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 16-bit mono PCM WAV of SAMPLES samples (silence) at RATE.
inline std::string wavBytes(std::uint32_t samples, std::uint32_t rate = 8000) {
    std::string out = "RIFF";
    putLe(out, 36 + samples * 2, 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);
    putLe(out, 1, 2);         // PCM
    putLe(out, 1, 2);         // mono
    putLe(out, rate, 4);
    putLe(out, rate * 2, 4);  // bytes a second
    putLe(out, 2, 2);         // block
    putLe(out, 16, 2);        // bits
    out += "data";
    putLe(out, samples * 2, 4);
    out.append(samples * 2, '\0');
    return out;
}

// The sample package's picture: a real 16x8 PNG.
inline std::string pngBytes() {
    return readFile(std::string(COURSE_FIXTURE_PACKAGES) + "/sample/images/badge.png");
}

}  // namespace content_test
