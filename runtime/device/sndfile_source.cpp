/*
 * Reads sound files through libsndfile as interleaved floats. openSoundSource opens and checks the
 * file, then hands it to a SndfileSource, which closes it when destroyed; openSoundFile adds the
 * path to the error.
 */
#include "runtime/device/sndfile_source.h"

#include <sndfile.h>

namespace rt::device {

namespace {

class SndfileSource final : public SoundSource {
public:
    SndfileSource(SNDFILE* file, const SF_INFO& info) : file_(file), info_(info) {}
    ~SndfileSource() override { sf_close(file_); }
    int sampleRate() const override { return info_.samplerate; }
    int channels() const override { return info_.channels; }
    bool seek(std::int64_t frame) override {
        if (info_.seekable == 0) return frame == 0;
        return sf_seek(file_, static_cast<sf_count_t>(frame), SEEK_SET) >= 0;
    }
    // Counts are in frames, one sample per channel, so 512 stereo frames need room for 1024
    // floats. An error gives 0, just as the end of the file does.
    std::int64_t read(float* interleaved, std::int64_t frames) override {
        sf_count_t n = sf_readf_float(file_, interleaved, static_cast<sf_count_t>(frames));
        return n < 0 ? 0 : n;
    }

private:
    SNDFILE* file_;
    SF_INFO info_;
};

}  // namespace

Result<std::unique_ptr<SoundSource>> openSoundSource(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // With no file handle to ask, a null one makes libsndfile describe the failed open.
    if (file == nullptr) return Error{sf_strerror(nullptr)};
    if (info.channels < 1 || info.samplerate < 1) {
        // No SndfileSource owns the handle yet, so it is closed by hand.
        sf_close(file);
        return Error{"no channels or no sample rate"};
    }
    return std::unique_ptr<SoundSource>(new SndfileSource(file, info));
}

Result<std::unique_ptr<SoundSource>> openSoundFile(const std::string& path) {
    Result<std::unique_ptr<SoundSource>> source = openSoundSource(path);
    if (!source) return Error{"sound file " + path + ": " + source.error().message};
    return source;
}

}  // namespace rt::device
