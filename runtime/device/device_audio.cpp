/*
 * Plays the mixer through an SDL output device, or keeps it advancing without one. With a device
 * open, SDL calls fill() on its own audio thread whenever it wants samples; without one, pump()
 * renders the frames that wall time says are due and discards them. Either way pump() must be
 * called regularly, since it also passes the mixer's events to the queue. Losing or gaining a
 * device switches between the two.
 */
#include "runtime/device/device_audio.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

#include "runtime/device/steady_clock.h"

namespace rt::device {

namespace {
constexpr int kDeviceBufferFrames = 512;  // 11.6 ms: less than one frame of a 60 fps clock
// In frames; silentBuffer_ holds twice as many floats, a left and a right one for each.
constexpr std::size_t kSilentChunk = 1024;
constexpr double kSilentCatchUpSeconds = 1;
}  // namespace

DeviceAudio::DeviceAudio(EventQueue& events, Diagnostics& diagnostics, SoundOpener opener)
    : events_(events), diagnostics_(diagnostics), mixer_(std::move(opener), &diagnostics), silentBuffer_(kSilentChunk * 2) {}

DeviceAudio::~DeviceAudio() { close(); }

// Does nothing when already open. On failure device_ stays 0, which leaves the pace to pump().
bool DeviceAudio::open() {
    if (device_ != 0) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reportMissing();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kDeviceBufferFrames;
    want.callback = &DeviceAudio::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device wants, so the
    // callback always sees the mixer's own format.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        reportMissing();
        return false;
    }
    device_ = id;
    // A later loss of the device then starts its silent pace from that moment.
    silentSince_ = -1;
    // SDL opens a device paused; fill() is called only from here on.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

// Warns once, so that repeated attempts by deviceAdded() stay quiet.
void DeviceAudio::reportMissing() {
    if (!reportedMissing_) diagnostics_.warning(std::string("no sound output (") + SDL_GetError() + "); running silent");
    reportedMissing_ = true;
}

void DeviceAudio::close() {
    if (device_ == 0) return;
    // SDL ends the callback before this returns, so fill() cannot run on an object being
    // destroyed.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void DeviceAudio::fill(void* self, std::uint8_t* stream, int bytes) {
    auto* audio = static_cast<DeviceAudio*>(self);
    // A frame is two floats, 8 bytes: 4096 bytes are 512 frames.
    auto frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
    audio->mixer_.render(reinterpret_cast<float*>(stream), frames);
    audio->clock_.taken(frames, steadySeconds());
}

void DeviceAudio::pump(double wallSeconds) {
    if (device_ == 0) {
        if (silentSince_ < 0) {
            silentSince_ = wallSeconds;
            silentTaken_ = 0;
        }
        // Counted from the start of the silence, so fractions are not lost: at a rate of 44100,
        // 0.016 s is 705.6 frames; 705 are rendered and the 0.6 counts towards the next call.
        double behind = (wallSeconds - silentSince_) * kOutputRate - static_cast<double>(silentTaken_);
        if (behind > kSilentCatchUpSeconds * kOutputRate) {
            // A long pause of the whole process: start the pace afresh.
            silentSince_ = wallSeconds;
            silentTaken_ = 0;
            behind = 0;
        }
        // A wall time that runs backwards gives nothing to render.
        auto due = static_cast<std::uint64_t>(std::max(0.0, behind));
        while (due > 0) {
            std::size_t n = std::min<std::uint64_t>(due, kSilentChunk);
            mixer_.render(silentBuffer_.data(), n);
            silentTaken_ += n;
            due -= n;
        }
    }
    mixer_.pump(events_);
}

std::optional<double> DeviceAudio::clockSeconds(double wallSeconds) const {
    if (device_ == 0 || !mixer_.frameSoundsPlaying()) return std::nullopt;
    return clock_.seconds(wallSeconds);
}

void DeviceAudio::deviceRemoved(std::uint32_t device) {
    // 0 stands for no device and would otherwise match a closed output.
    if (device == 0 || device != device_) return;
    diagnostics_.warning("the sound output went away; running silent");
    close();
    // The loss has just been reported, so a failed reopening adds no second warning.
    reportedMissing_ = true;
}

void DeviceAudio::deviceAdded() {
    if (device_ == 0) open();
}

}  // namespace rt::device
