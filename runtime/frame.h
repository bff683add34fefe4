#pragma once
// One frame of time: what every driver of the stage does, once, in one order.
// The device's main loop, course-sim, the screenshot modes, the soak, the
// benchmarks and the tests' fixtures all step time through runFrame().
//
// ONE FRAME, in this order (runFrame):
//  1. Ticks. The ticks that the host says are due run, one after another;
//     each hands its frame-bound sounds to the audio output as it ends.
//     A tick that leaves a playing clip waiting for a sound that has not
//     arrived (a package fetched in pieces) is the last: the host holds
//     its clock until the sound is in (FrameHost::waiting).
//     They come first because they fell due at or before the moment the
//     frame began: input that arrived since then happened after them, so a
//     run that was late, or asleep, catches up first and then takes the
//     input on the tick it reached.
//  2. Input. The platform's waiting input joins the event queue, and the
//     queue is handled, one event at a time.
//  3. Devices. The sound output buffers ahead, playing what the ticks and
//     the input have just started, and asks the generated sound for blocks;
//     the microphone hands over what it captured. What they queued (a
//     finished sound, captured blocks, a permission's answer) is handled.
//  4. Changed. The frame reports whether anything visible changed since
//     the last frame, for the host to draw or not.
//
// A stage that exits stops the frame where it stands: no further tick or
// event runs.

#include <cstdint>

namespace rt {

class Stage;

// What the platform does within a frame. The default host does nothing
// around the ticks: headless runs deliver their input and pump their
// services themselves, between frames.
class FrameHost {
public:
    virtual ~FrameHost() = default;
    // The ticks due now. Asked once, as the frame begins.
    virtual std::uint64_t ticksDue() = 0;
    // Puts the platform's waiting input on the stage's event queue.
    virtual void collectInput() {}
    // Lets the sound output and the microphone do their share of the frame.
    virtual void pumpDevices() {}
    // True once the platform has ended the run (its window closed).
    virtual bool ended() const { return false; }
    // True while a playing clip needs a sound that has not arrived: no
    // further tick runs until it has.
    virtual bool waiting() const { return false; }
};

struct FrameReport {
    std::uint64_t ticksRun = 0;
    bool changed = false;  // something visible changed: draw
};

FrameReport runFrame(Stage& stage, FrameHost& host);

// The longest a host lets ticks pass unseen at rest: a bound, not a schedule.
inline constexpr std::uint64_t kMaxQuietTicks = 600;

// How many ticks a host may sleep through from now: until the next tick on
// which the stage can change by itself, at most kMaxQuietTicks; only the next
// tick while the host is `busy` (a drawing pending, capture running).
std::uint64_t quietTicks(Stage& stage, bool busy);

// A frame of exactly `ticks` ticks, with no input to collect and no device
// to pump: how course-sim, the tests and the screenshot modes step time.
FrameReport runFrame(Stage& stage, std::uint64_t ticks = 1);

}  // namespace rt
