/*
 * Streams a sound file as interleaved floats, decoding only as much as each read asks for. The
 * opener checks the file and records its rate and channel count before handing it on, since read()
 * lays samples out by that count. Seeking and reading share one position, so a read continues
 * where the last read or seek left it.
 */
#include "runtime/web/vorbis_sound_source.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <string>

#include "runtime/quoted.h"
#include "runtime/web/vorbis_decoder.h"

namespace rt::web {

namespace {

class VorbisSoundSource final : public SoundSource {
public:
    ~VorbisSoundSource() override { ov_clear(&file_); }
    // Opened by open() only.
    OggVorbis_File& file() { return file_; }
    void describe(int rate, int channels) {
        rate_ = rate;
        channels_ = channels;
    }

    int sampleRate() const override { return rate_; }
    int channels() const override { return channels_; }
    bool seek(std::int64_t frame) override { return ov_pcm_seek(&file_, frame) == 0; }
    std::int64_t read(float* interleaved, std::int64_t frames) override {
        std::int64_t done = 0;
        while (done < frames) {
            float** pcm = nullptr;
            int link = 0;
            // One call may give fewer frames than asked, hence the loop. The cap also keeps the
            // count within an int.
            long got = ov_read_float(&file_, &pcm, static_cast<int>(std::min<std::int64_t>(frames - done, 4096)), &link);
            if (got == OV_HOLE) continue;  // a damaged page skipped: the rest plays
            // Zero is the end and other negative codes are errors; both end the read with the
            // frames already copied.
            if (got <= 0 || link != 0) break;
            // The library gives one array per channel: in stereo, frame 5 of channel 1 lands at 5
            // * 2 + 1 = 11.
            for (long i = 0; i < got; ++i)
                for (int c = 0; c < channels_; ++c)
                    interleaved[(done + i) * channels_ + c] = pcm[c][i];
            done += got;
        }
        return done;
    }

private:
    OggVorbis_File file_{};
    int rate_ = 0, channels_ = 0;
};

Result<std::unique_ptr<SoundSource>> open(const std::string& path) {
    std::string sound = "sound " + rt::quoted(path) + ": ";
    auto source = std::make_unique<VorbisSoundSource>();
    // A failed open leaves the file cleared: the destructor's ov_clear is
    // then harmless.
    if (ov_fopen(path.c_str(), &source->file()) != 0) return Error{sound + "not a readable Ogg Vorbis file"};
    if (ov_streams(&source->file()) != 1) return Error{sound + "holds chained Vorbis streams, not one"};
    const vorbis_info* info = ov_info(&source->file(), 0);
    if (!info || info->channels < 1) return Error{sound + "no audio channels in it"};
    if (info->rate < kMinRate || info->rate > kMaxRate)
        return Error{sound + "a rate of " + std::to_string(info->rate) + " Hz, outside " + std::to_string(kMinRate) +
                     " to " + std::to_string(kMaxRate)};
    source->describe(static_cast<int>(info->rate), info->channels);
    return std::unique_ptr<SoundSource>(std::move(source));
}

}  // namespace

SoundOpener vorbisSoundOpener() { return open; }

}  // namespace rt::web
