/*
 * Plays the mixer through the sound driver, or into nothing when no device is open. With a device,
 * the driver's callback renders the mixer and moves the audio clock on; without one, pump does the
 * rendering at the pace of wall time. In both cases pump has to be called regularly, as it also
 * runs the mixer's own main-loop work and passes it the event queue. Devices coming and going only
 * open or close the driver, and the next pump picks the mode from that.
 */
#include "runtime/host/device_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/host/steady_clock.h"

namespace rt::host {

namespace {
// In stereo frames, hence the buffer of twice as many floats.
constexpr std::size_t kSilentChunk = 1024;
constexpr double kSilentCatchUpSeconds = 1;
}  // namespace

DeviceAudio::DeviceAudio(EventQueue& events, Diagnostics& diagnostics, std::unique_ptr<SoundDriver> driver,
                         SoundOpener opener, TimeStretchMaker stretch)
    : events_(events),
      diagnostics_(diagnostics),
      driver_(std::move(driver)),
      mixer_(std::move(opener), std::move(stretch), diagnostics),
      silentBuffer_(kSilentChunk * 2) {}

// The driver's callback uses mixer_ and clock_, which are destroyed before driver_, so it has to
// be closed first.
DeviceAudio::~DeviceAudio() { close(); }

bool DeviceAudio::open() {
    if (driver_->isOpen()) return true;
    Result<void> opened = driver_->open(kOutputRate, [this](float* out, std::size_t frames) { fill(out, frames); });
    if (!opened) {
        if (!reportedMissing_) diagnostics_.warning("no sound output (" + opened.error().message + "); running silent");
        reportedMissing_ = true;
        return false;
    }
    // Marks that no silent stretch is running, so the next one starts its own pace.
    silentSince_ = -1;
    return true;
}

void DeviceAudio::close() { driver_->close(); }

// The clock is stamped with steadySeconds, so times given to clockSeconds must come from that same
// clock.
void DeviceAudio::fill(float* out, std::size_t frames) {
    mixer_.render(out, frames);
    clock_.taken(frames, steadySeconds());
}

void DeviceAudio::pump(double wallSeconds) {
    if (!driver_->isOpen()) {
        if (silentSince_ < 0) {
            silentSince_ = wallSeconds;
            silentTaken_ = 0;
        }
        // Half a second in, 22,050 frames should have played; with 21,504 already taken, 546 are
        // due.
        double behind = (wallSeconds - silentSince_) * kOutputRate - static_cast<double>(silentTaken_);
        if (behind > kSilentCatchUpSeconds * kOutputRate) {
            // A long pause of the whole process: start the pace afresh.
            silentSince_ = wallSeconds;
            silentTaken_ = 0;
            behind = 0;
        }
        // The cut-off fraction is not lost: silentTaken_ counts whole frames only, so it is still
        // owed at the next call.
        auto due = static_cast<std::uint64_t>(std::max(0.0, behind));
        while (due > 0) {
            std::size_t n = std::min<std::uint64_t>(due, kSilentChunk);
            mixer_.render(silentBuffer_.data(), n);
            silentTaken_ += n;
            due -= n;
        }
    }
    mixer_.pump(events_);
    // A driver fed from here gets what it needs ahead while anything plays;
    // at rest it is left to play out and fall silent.
    if (driver_->isOpen() && (mixer_.frameSoundsPlaying() || mixer_.framesUntilRefill())) driver_->pump();
}

std::optional<double> DeviceAudio::secondsUntilRefill() const {
    std::optional<std::size_t> frames = mixer_.framesUntilRefill();
    bool playing = frames || mixer_.frameSoundsPlaying();
    std::optional<double> seconds;
    if (frames) seconds = static_cast<double>(*frames) / kOutputRate;
    // Only a pending refill is capped here; with none, the result stays empty even while running
    // silent.
    if (!driver_->isOpen()) return seconds ? std::optional<double>(std::min(*seconds, 0.1)) : seconds;
    // The driver's lead, when the main loop feeds it.
    if (std::optional<double> lead = driver_->secondsUntilRefill(); lead && playing)
        seconds = std::min(seconds.value_or(*lead), *lead);
    return seconds;
}

std::optional<double> DeviceAudio::clockSeconds(double wallSeconds) const {
    // Silent rendering does not move the clock, so there is nothing to follow without a device.
    if (!driver_->isOpen() || !mixer_.frameSoundsPlaying()) return std::nullopt;
    return clock_.seconds(wallSeconds);
}

void DeviceAudio::deviceRemoved(std::uint32_t device) {
    if (device == 0 || device != driver_->id()) return;
    diagnostics_.warning("the sound output went away; running silent");
    close();
    // Keeps a later failed open from adding a second message about the same loss.
    reportedMissing_ = true;
}

void DeviceAudio::deviceAdded() {
    if (!driver_->isOpen()) open();
}

}  // namespace rt::host
