#pragma once
// SDL's default sound output, stereo 32-bit float, asking for a buffer of
// 2048 frames at a time: 46 ms at 44,100 Hz. The audio clock smooths
// between buffers, so the playhead keeps its frame; a larger buffer costs a
// sound started by a tap at most that much delay, and spares the sound
// thread three wake-ups in four (at rest it is most of the process's).

#include <memory>

#include "runtime/sound_driver.h"

namespace rt::device {

class SdlSoundDriver final : public SoundDriver {
public:
    ~SdlSoundDriver() override;
    Result<void> open(int rate, Fill fill) override;
    void close() override;
    bool isOpen() const override { return device_ != 0; }
    std::uint32_t id() const override { return device_; }

private:
    static void callback(void* self, std::uint8_t* stream, int bytes);

    Fill fill_;
    std::uint32_t device_ = 0;
};

std::unique_ptr<SoundDriver> makeSdlSoundDriver();

}  // namespace rt::device
