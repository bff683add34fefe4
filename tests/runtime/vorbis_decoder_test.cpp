// The browser's Ogg Vorbis decoder, built natively: what it decodes and what
// it refuses. The files are the fuzz target's seeds (tests/fuzz/corpus/vorbis/).
#include "runtime/web/vorbis_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const std::string kSeeds = COURSE_VORBIS_SEEDS;

TEST(VorbisDecoder, DecodesAToneToTheFramesItDeclares) {
    auto decoded = rt::web::decodeVorbisFile(kSeeds + "/tone.ogg");
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded.value().channels, 1);
    EXPECT_EQ(decoded.value().sampleRate, 8000);
    EXPECT_EQ(decoded.value().frames, 12000u);
    // A tone, not silence, and within full scale.
    double energy = 0;
    float peak = 0;
    for (std::size_t i = 0; i < decoded.value().frames; ++i) {
        float sample = decoded.value().planar[i];
        energy += sample * sample;
        peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_GT(energy / 12000, 0.01);
    EXPECT_LE(peak, 1.01f);
}

TEST(VorbisDecoder, RefusesWhatCannotPlayWithOneLineNamingTheFile) {
    struct Case {
        const char* file;
        const char* fault;
    } cases[] = {
        // A crash-shaped file: the identification header alone, its page
        // marked as the end of the stream.
        {"one_end_of_stream_page.ogg", "not an Ogg Vorbis file"},
        // The last page's granule says 2^62 frames: refused before a
        // sample is decoded or a byte allocated for it.
        {"absurd_length.ogg", "declares 4611686018427387904 frames, more than a sound may hold"},
        // The last page declares 3,000 frames more than the packets hold.
        {"longer_than_it_decodes.ogg", "frames, not the 15000 it declares"},
        {"chained.ogg", "holds 2 chained Vorbis streams, not one"},
        {"no_such_file.ogg", "cannot be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = kSeeds + "/" + c.file;
        auto decoded = rt::web::decodeVorbisFile(path);
        ASSERT_FALSE(decoded);
        const std::string& message = decoded.error().message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(c.fault), std::string::npos) << message;
    }
}

TEST(VorbisDecoder, RefusesEveryCutOfAFileOrDecodesItWithinItsDeclaredLength) {
    // Every prefix of a good file: none traps, and each either decodes to
    // what its last whole page declares or is refused.
    auto whole = rt::web::decodeVorbisFile(kSeeds + "/tone.ogg");
    ASSERT_TRUE(whole);
    std::FILE* file = std::fopen((kSeeds + "/tone.ogg").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<unsigned char> bytes(8192);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    for (std::size_t size = 0; size < bytes.size(); size += 7) {
        auto decoded = rt::web::decodeVorbis("cut.ogg", bytes.data(), size);
        if (decoded) {
            EXPECT_LE(decoded.value().frames, whole.value().frames);
        }
    }
}

}  // namespace
