#include "runtime/device/sdl_sound_driver.h"

#include <SDL.h>

#include <string>

namespace rt::device {

namespace {
constexpr int kDeviceBufferFrames = 2048;
}

SdlSoundDriver::~SdlSoundDriver() { close(); }

Result<void> SdlSoundDriver::open(int rate, Fill fill) {
    if (device_ != 0) return {};
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Error{SDL_GetError()};
    fill_ = std::move(fill);
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kDeviceBufferFrames;
    want.callback = &SdlSoundDriver::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device wants, so the
    // callback always sees the format asked for.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) return Error{SDL_GetError()};
    device_ = id;
    SDL_PauseAudioDevice(device_, 0);
    return {};
}

void SdlSoundDriver::close() {
    if (device_ == 0) return;
    // Waits for a callback under way: none runs after this.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void SdlSoundDriver::callback(void* self, std::uint8_t* stream, int bytes) {
    auto* driver = static_cast<SdlSoundDriver*>(self);
    driver->fill_(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}

std::unique_ptr<SoundDriver> makeSdlSoundDriver() { return std::make_unique<SdlSoundDriver>(); }

}  // namespace rt::device
