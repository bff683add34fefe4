#pragma once
// The frame clock of the main loop: how many ticks are due now.
//
// Ticks follow the wall clock, except while a frame-bound sound plays: then
// they follow the audio clock (the output frames the device has taken), so
// that the playhead and the sound it drives cannot drift apart however long
// the sound runs, even when the sound card's clock and the system's differ.
// Each change of source re-anchors the count at the tick just run.
//
// Both clocks are given in seconds by the caller, so tests drive them with
// fake clocks.
//
// At a slower speed (slow listening) the ticks come at that fraction of the
// frame rate, from either clock: the frame-bound sounds are stretched by the
// same fraction, so following the audio clock still keeps them in step. A
// change of speed re-anchors the count like a change of source.
//
// A hold (a sound that a playing clip needs has not arrived): no tick is due
// while it lasts, and the count goes on from the tick reached once it ends,
// as after a change of source: the held time is not owed.

#include <cstdint>
#include <optional>

namespace rt::host {

class FrameClock {
public:
    explicit FrameClock(double framesPerSecond);

    // Ticks to run now. `audioSeconds` is the audio clock while a frame-bound
    // sound plays on a running output, and empty otherwise.
    int advance(double wallSeconds, std::optional<double> audioSeconds);
    // Holds the ticks now: the next advance() runs none and re-anchors the
    // count there. Called at every frame while the hold lasts.
    void hold() { source_ = Source::None; }
    // The pace, as a fraction of the frame rate; takes effect at the next
    // advance().
    void setSpeed(double fraction);
    // Wall time until the next tick is due, for the main loop to sleep.
    double secondsToNextTick(double wallSeconds) const;
    // Wall time until `ticks` more ticks are due (1: the next one).
    double secondsToTick(double wallSeconds, std::uint64_t ticks) const;
    // The main loop is about to sleep through the next `ticks` ticks on
    // purpose: when it wakes, every one of them is due and run, however
    // many, rather than counted as a stall and skipped.
    void sleepThrough(std::uint64_t ticks) { sleptThrough_ = ticks; }
    std::uint64_t ticks() const { return ticks_; }
    bool followingAudio() const { return source_ == Source::Audio; }

    // After a longer stall of the wall clock (a suspended process) the lost
    // ticks are skipped rather than run at once.
    static constexpr int kMaxWallCatchUp = 8;
    // The audio clock is caught up fully up to this many ticks; beyond that
    // the device has stalled and the count starts afresh.
    static constexpr int kMaxAudioCatchUp = 600;

private:
    enum class Source { None, Wall, Audio };
    void anchor(Source source, double now);

    double fps_;
    double speed_ = 1, anchoredSpeed_ = 1;
    Source source_ = Source::None;
    double anchorTime_ = 0;
    std::uint64_t anchorTick_ = 0;
    std::uint64_t ticks_ = 0;
    double lastSourceTime_ = 0, lastWallTime_ = 0;  // at the last advance()
    std::uint64_t sleptThrough_ = 0;
};

}  // namespace rt::host
