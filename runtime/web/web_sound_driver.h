#pragma once
// The browser's sound output: the mixer's frames played by an AudioWorklet
// (web_sound_driver.cpp holds its main-thread side, sound_worklet.js the
// audio thread's), or by a ScriptProcessor where the browser has no
// worklets. The page has one thread: the wasm cannot render on the audio
// thread without SharedArrayBuffer, which needs cross-origin isolation that
// a plain static host does not send. So the main thread renders blocks
// ahead and posts them to the audio thread, which plays them in order and
// says how many it has played.
//
// The lead (frames posted but not yet played) is kept between kLowWater and
// kLead. It is topped up by pump(): on every frame of the page, and when
// the audio thread's word that it played a block finds the lead below
// kLowWater. secondsUntilRefill() is how long the page may sleep before
// the lead reaches kLowWater, part of the page's sleeping rule.
//
// The driver is open only while the audio context runs: before the first
// tap, while the worklet's module loads, or while the browser holds the
// context suspended, the host plays the mixer silent at the wall clock's
// pace (host/device_audio.h).

#include <cstddef>
#include <optional>
#include <vector>

#include "runtime/sound_driver.h"

namespace rt::web {

class WebSoundDriver final : public SoundDriver {
public:
    static constexpr std::size_t kBlock = 1024;        // frames a post holds
    static constexpr std::size_t kLead = 4 * kBlock;   // posted ahead at most
    static constexpr std::size_t kLowWater = 2 * kBlock;

    ~WebSoundDriver() override;
    Result<void> open(int rate, Fill fill) override;
    void close() override;
    bool isOpen() const override;
    std::uint32_t id() const override { return opened_ ? 1 : 0; }

    // Renders and posts blocks until the lead reaches kLead.
    void pump();
    // How long the posted frames last beyond kLowWater; empty when closed.
    std::optional<double> secondsUntilRefill() const;
    // Frames posted and not yet played.
    std::size_t lead() const;

private:
    bool opened_ = false;
    int rate_ = 44100;
    Fill fill_;
    double posted_ = 0;  // frames posted since open, as the page counts them
    std::vector<float> block_ = std::vector<float>(kBlock * 2);
};

}  // namespace rt::web
