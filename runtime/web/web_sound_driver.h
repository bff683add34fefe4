#pragma once
// The browser's sound output: the mixer's frames played by Web Audio. The
// page has one thread: the wasm cannot render on the audio thread without
// SharedArrayBuffer, which needs cross-origin isolation that a plain static
// host does not send. So the main thread mixes blocks ahead and schedules
// each as an AudioBufferSourceNode starting on the exact frame where the
// one before it ends (web_sound_driver.cpp holds the JavaScript side). The
// browser's own audio thread plays them: no worklet thread woken, no
// messages between threads, and the frames played are read off the
// context's clock.
//
// The lead (frames scheduled but not yet played) is kept at most kLead and
// a granule. pump() tops it up a block at a time, from the host's step
// while something plays; secondsUntilRefill() is how long the posted frames
// last beyond kLowWater, part of the one sleeping rule, so the step that
// sleeps is back before the lead runs out. The context's clock moves a
// buffer at a time (kGranule), so a step that wakes when the lead should be
// down to kLowWater may find it up to a granule above: it tops it up then
// rather than waking again and again until the clock moves. When what was scheduled has run out (at
// rest nothing is; or a page stalled for longer than the lead), the next
// block starts a fresh run a little after the context's clock (restarts()).
//
// The driver is open only while the audio context runs: before the first
// tap, or while the browser holds the context suspended, the host plays the
// mixer silent at the wall clock's pace (host/device_audio.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/sound_driver.h"

namespace rt::web {

class WebSoundDriver final : public SoundDriver {
public:
    static constexpr std::size_t kBlock = 2048;         // frames a block holds
    static constexpr std::size_t kLead = 2 * kBlock;    // scheduled ahead at most
    static constexpr std::size_t kLowWater = kLead - kBlock;
    // The most the context's clock moves at a time: one buffer of the
    // "playback" latency.
    static constexpr std::size_t kGranule = 1024;

    ~WebSoundDriver() override;
    Result<void> open(int rate, Fill fill) override;
    void close() override;
    bool isOpen() const override;
    std::uint32_t id() const override { return opened_ ? 1 : 0; }

    // Mixes and schedules blocks while one more fits in kLead and a granule.
    void pump() override;
    // How long the scheduled frames last beyond kLowWater; empty when closed.
    std::optional<double> secondsUntilRefill() const override;
    // Frames scheduled and not yet played.
    std::size_t lead() const;
    // Fresh runs after the first: what was scheduled had run out before the
    // next block came.
    std::uint64_t restarts() const;

private:
    bool opened_ = false;
    int rate_ = 44100;
    Fill fill_;
    std::vector<float> block_ = std::vector<float>(kBlock * 2);
};

}  // namespace rt::web
