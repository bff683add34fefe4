#pragma once
// The audio output on the device: the mixer played through the sound
// driver (SDL's default output on the desktop) at 44,100 Hz stereo float.
// Nothing here knows the driver: another platform gives its own.
//
// Without an output device (none present, or it went away while in use) the
// run goes on silent: the mixer is then drained on the main loop at the pace
// of the wall clock, so that frame-bound sounds keep their places and the
// generated sound still plays out and reports its completion. A device that
// comes back is taken up again.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/audio_output.h"
#include "runtime/host/audio_clock.h"
#include "runtime/diagnostics.h"
#include "runtime/host/mixer.h"
#include "runtime/platform_event.h"
#include "runtime/sound_driver.h"

namespace rt::host {

class DeviceAudio final : public AudioOutput {
public:
    DeviceAudio(EventQueue& events, Diagnostics& diagnostics, std::unique_ptr<SoundDriver> driver,
                SoundOpener opener, TimeStretchMaker stretch);
    ~DeviceAudio() override;
    DeviceAudio(const DeviceAudio&) = delete;
    DeviceAudio& operator=(const DeviceAudio&) = delete;

    // Opens the default output device; false (with one message, the first
    // time) when there is none, and the run goes on silent.
    bool open();
    void close();
    bool deviceOpen() const { return driver_->isOpen(); }

    // --- AudioOutput ---------------------------------------------------------
    void setVolume(double volume) override { mixer_.setVolume(volume); }
    double volume() const override { return mixer_.volume(); }
    void setFrameRate(double framesPerSecond) override { mixer_.setFrameRate(framesPerSecond); }
    void setSpeed(double fraction) override { mixer_.setSpeed(fraction); }
    void updateFrameSounds(const std::vector<FrameSoundPlay>& playing) override { mixer_.updateFrameSounds(playing); }
    ChannelId startGenerated(SampleFeeder feeder) override { return mixer_.startGenerated(std::move(feeder)); }
    void stopChannel(ChannelId channel) override { mixer_.stopChannel(channel); }

    // --- the main loop -------------------------------------------------------
    // Buffers ahead and asks the feeders for blocks (on this thread); when
    // silent, plays the mixer into nothing at the wall clock's pace.
    void pump(double wallSeconds);
    // How long the output can play before pump() has work again (Mixer::
    // framesUntilRefill, and the lead of a driver the main loop feeds,
    // SoundDriver::secondsUntilRefill); empty when it needs no pumping until
    // something changes. Running silent, the mixer is drained by pump() itself, so
    // then at most a tenth of a second.
    std::optional<double> secondsUntilRefill() const;
    // The audio clock in seconds while a frame-bound sound plays on a device,
    // for the frame clock to follow; empty otherwise.
    std::optional<double> clockSeconds(double wallSeconds) const;
    // SDL's word that an output device went away (by its id) or came.
    void deviceRemoved(std::uint32_t device);
    void deviceAdded();

    // A package that arrives in pieces: which sound files are in
    // (Mixer::setArrival), and whether a playing clip waits for one.
    void setArrival(SoundArrival arrival) { mixer_.setArrival(std::move(arrival)); }
    bool waitingForSound() const { return mixer_.waitingForSound(); }

    Mixer& mixer() { return mixer_; }

private:
    void fill(float* interleaved, std::size_t frames);

    EventQueue& events_;
    Diagnostics& diagnostics_;
    std::unique_ptr<SoundDriver> driver_;
    Mixer mixer_;
    AudioClock clock_;
    bool reportedMissing_ = false;
    // Silent running: the wall time from which the mixer is drained.
    double silentSince_ = -1;
    std::uint64_t silentTaken_ = 0;
    std::vector<float> silentBuffer_;
};

}  // namespace rt::host
