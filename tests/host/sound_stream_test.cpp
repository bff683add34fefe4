// Sound files read through libsndfile and converted to 44,100 Hz stereo.

#include "runtime/host/sound_stream.h"

#include "runtime/device/sndfile_source.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;
using rt::device::openSoundFile;
using rt::host::SoundStream;

namespace {

// Each test gets a freshly made directory and removes it with its contents. The process id in the
// name keeps test processes running at the same time out of each other's files.
struct SoundFiles : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("device_sound_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // Writes `frames` frames; channel c of frame k holds (k + 1000 c) / 65536.
    std::string write(const std::string& name, int format, int rate, int channels, int frames) {
        std::string path = (dir / name).string();
        // Opening for writing takes the rate, channel count and format from this struct, so they
        // must be set before sf_open; the rest stays zero.
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
        std::vector<float> data(static_cast<std::size_t>(frames * channels));
        for (int k = 0; k < frames; ++k)
            for (int c = 0; c < channels; ++c) data[k * channels + c] = value(k, c);
        // The count here is in frames, not single samples: 1000 frames of 3 channels take 3000
        // floats from data.
        sf_writef_float(f, data.data(), frames);
        // Closing finishes the file on disk, which has to happen before a test opens the same path
        // for reading.
        sf_close(f);
        return path;
    }
    // Neighbouring frames differ by 1/65536, about 1.5e-5, and channels by 1000 such steps, so a
    // wrong frame or a swapped side shows up in the comparison.
    static float value(int k, int channel) { return static_cast<float>(k + 1000 * channel) / 65536.0f; }

    // Reads until a read gives 0 frames. Only the 2 * n floats just filled are kept, so 1000
    // frames arrive as pieces such as 300, 300, 300 and 100 without stale samples at the end.
    static std::vector<float> readAll(SoundStream& s) {
        std::vector<float> all, piece(2 * 300);
        while (auto n = s.read(piece.data(), 300)) all.insert(all.end(), piece.begin(), piece.begin() + 2 * n);
        return all;
    }
};

TEST_F(SoundFiles, MonoIsHeardOnBothSidesAndStereoKeepsItsSides) {
    for (int channels : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << channels << " channels");
        auto opened = openSoundFile(write("c.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, channels, 1000));
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        SoundStream stream(std::move(opened).value());
        auto all = readAll(stream);
        ASSERT_EQ(all.size(), 2000u);
        for (int k = 0; k < 1000; ++k) {
            ASSERT_FLOAT_EQ(all[2 * k], value(k, 0));
            // Mono expects channel 0 on the right as well. With three channels the right side must
            // be channel 1 alone, so frame 0 gives 1000/65536 and nothing of the third channel is
            // mixed in.
            ASSERT_FLOAT_EQ(all[2 * k + 1], value(k, channels == 1 ? 0 : 1));
        }
        EXPECT_TRUE(stream.ended());
    }
}

// Seek positions count output frames at 44,100 Hz, whatever the file's rate: output frame 882 in a
// 22,050 Hz file is source frame 882 / 2 = 441. The last source frame also fills its whole share
// of output, so 4410 frames at 11,025 Hz give exactly 17,640.
TEST_F(SoundFiles, SeekingPlacesTheSoundInTimeAtAnyRate) {
    struct Case {
        int rate;
        std::int64_t seekTo;        // output frames
        std::int64_t sourceFrame;   // the file's frame heard there
        std::size_t framesAfter;    // output frames from there to the end
    };
    // 4410 source frames are 0.1 s at 44.1 kHz and 0.2 s at 22.05 kHz.
    for (Case c : {Case{44100, 441, 441, 4410 - 441}, Case{22050, 882, 441, 2 * (4410 - 441)},
                   Case{11025, 0, 0, 4 * 4410}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz");
        auto opened = openSoundFile(write("r.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, c.rate, 1, 4410));
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        SoundStream stream(std::move(opened).value());
        stream.seek(c.seekTo);
        auto all = readAll(stream);
        EXPECT_EQ(all.size() / 2, c.framesAfter);
        // The samples pass through 24-bit integers, hence a tolerance; 1e-6 is still far below the
        // 1.5e-5 between neighbouring frames, so a seek one frame off fails.
        EXPECT_NEAR(all[0], value(static_cast<int>(c.sourceFrame), 0), 1e-6);
        if (c.rate == 22050) {
            // Linear between two source frames.
            EXPECT_NEAR(all[2], (value(441, 0) + value(442, 0)) / 2, 1e-6);
        }
    }
}

TEST_F(SoundFiles, OggVorbisSeeksNearThePoint) {
    std::string path = (dir / "tone.ogg").string();
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    // A slow rising ramp: its level tells where we are.
    std::vector<float> data(44100);
    // The level at frame k is 0.5 * k / 44100, which makes 0.25 at frame 22050. One sine cycle
    // lasts 44100 / 441 = 100 frames.
    for (int k = 0; k < 44100; ++k) data[k] = 0.5f * std::sin(2 * M_PI * 441 * k / 44100.0) * k / 44100.0f;
    sf_writef_float(f, data.data(), 44100);
    sf_close(f);

    auto opened = openSoundFile(path);
    ASSERT_TRUE(opened.ok());
    SoundStream stream(std::move(opened).value());
    stream.seek(22050);
    std::vector<float> piece(2 * 100);
    ASSERT_EQ(stream.read(piece.data(), 100), 100);
    float peak = 0;
    // The 100 frames read span a full cycle, so their peak reaches the ramp's level wherever in
    // the cycle the seek landed. The 0.03 allowed below covers lossy coding and about 2,600 frames
    // of misplacement.
    for (int k = 0; k < 100; ++k) peak = std::max(peak, std::abs(piece[2 * k]));
    EXPECT_NEAR(peak, 0.25f, 0.03f);
}

TEST_F(SoundFiles, AFileThatIsNoSoundSaysWhich) {
    std::string path = (dir / "broken.ogg").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is opened. The second path is never created, which covers a missing file beside an
    // unreadable one.
    std::ofstream(path) << "this is not a sound";
    for (const std::string& p : {path, (dir / "absent.wav").string()}) {
        auto opened = openSoundFile(p);
        ASSERT_FALSE(opened.ok());
        EXPECT_NE(opened.error().message.find(p), std::string::npos) << opened.error().message;
    }
}

}  // namespace
