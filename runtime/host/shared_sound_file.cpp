/*
 * Gives each caller a reader with its own place over one shared source. A reader moves the source
 * only when at_ differs from its own position, so one reader streaming alone does not seek. A read
 * advances both places together.
 */
#include "runtime/host/shared_sound_file.h"

namespace rt::host {

class SharedSoundFile::Reader final : public SoundSource {
public:
    explicit Reader(std::shared_ptr<SharedSoundFile> file) : file_(std::move(file)) {}
    int sampleRate() const override { return file_->source_->sampleRate(); }
    int channels() const override { return file_->source_->channels(); }
    bool seek(std::int64_t frame) override {
        if (!moveTo(frame)) return false;
        // Set only after the move worked, so a failed seek keeps the old place.
        position_ = frame;
        return true;
    }
    std::int64_t read(float* interleaved, std::int64_t frames) override {
        if (!moveTo(position_)) return 0;
        const std::int64_t got = file_->source_->read(interleaved, frames);
        position_ += got;
        file_->at_ = position_;
        return got;
    }

private:
    bool moveTo(std::int64_t frame) {
        if (file_->at_ == frame) return true;
        if (!file_->source_->seek(frame)) {
            file_->at_ = -1;  // unknown: the next reader seeks again
            return false;
        }
        file_->at_ = frame;
        return true;
    }

    std::shared_ptr<SharedSoundFile> file_;
    std::int64_t position_ = 0;
};

// shared_from_this needs the file to be owned by a shared_ptr already.
std::unique_ptr<SoundSource> SharedSoundFile::reader() { return std::make_unique<Reader>(shared_from_this()); }

}  // namespace rt::host
