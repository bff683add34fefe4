/*
 * Records from SDL's default microphone and passes the samples to a sink. open starts the device,
 * after which SDL calls take on its audio thread until close, so the sink runs on that thread too.
 */
#include "runtime/device/sdl_capture.h"

#include <SDL.h>

namespace rt::device {

namespace {

class SdlCapture final : public CaptureDevice {
public:
    ~SdlCapture() override { close(); }

    bool present() const override {
        if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        // SDL gives -1 when it cannot list the devices, which counts here as none present.
        return SDL_GetNumAudioDevices(1) > 0;
    }

    bool open(int samplesPerSecond, Sink sink) override {
        // Closing waits for a running callback, so sink_ is not replaced while take is using it.
        close();
        if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        sink_ = std::move(sink);
        SDL_AudioSpec want{};
        want.freq = samplesPerSecond;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 1024;
        want.callback = &SdlCapture::take;
        want.userdata = this;
        SDL_AudioSpec have{};
        id_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
        if (id_ == 0) return false;
        // SDL opens devices paused; without this no samples would arrive.
        SDL_PauseAudioDevice(id_, 0);
        return true;
    }

    void close() override {
        if (id_ != 0) SDL_CloseAudioDevice(id_);
        id_ = 0;
    }

    std::uint32_t id() const override { return id_; }

private:
    static void take(void* self, std::uint8_t* stream, int bytes) {
        auto* capture = static_cast<SdlCapture*>(self);
        // The sink is given a count of samples, not bytes: 4096 bytes are 1024 mono floats.
        capture->sink_(reinterpret_cast<const float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
    }

    SDL_AudioDeviceID id_ = 0;
    Sink sink_;
};

}  // namespace

std::unique_ptr<CaptureDevice> makeSdlCapture() { return std::make_unique<SdlCapture>(); }

}  // namespace rt::device
