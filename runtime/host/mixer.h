#pragma once
// One mixer for everything the application sounds: the clips' frame-bound
// sounds, streamed from their files, and the generated sound channels, all
// summed at 44,100 Hz stereo under the global volume.
//
// Threads: the audio device calls render() on a thread of its own; every
// other call comes from the main thread. The streams are decoded and the
// feeders asked for blocks on the main thread only (pump(), called by the
// main loop), ahead of need; render() only copies what is buffered, under a
// short lock.
//
// A frame-bound sound follows its clip's playhead: a clip that starts to
// play from a frame (`continued` false) is heard from that frame's point,
// frameOffset / frameRate seconds into the file; a clip missing from the list
// is silenced at once. While a clip plays on, its sound runs on by itself:
// the main loop keeps the playhead in step with the sound, not the other way
// round. Only a sound that has fallen behind its playhead by more than a few
// frames, or run ahead by more than a second (more than the main loop's
// catching up would mend), is moved to the playhead's point.
//
// A sound that comes round by itself (FrameSoundPlay::loopFrames) is
// buffered on from its end into its start, a turn after a turn, so the
// device plays across the loop point sample-exact however late the main
// loop wakes for the tick that wraps; that tick is then no new start. What
// was buffered ahead is dropped when the clip stops or jumps first.
//
// Slow listening: at a speed below 1 the frame clock runs at that fraction,
// and each frame-bound sound is time-stretched to the same fraction with its
// pitch kept (TimeStretch), on the audio thread as it plays, so that a change
// of speed is heard within one device buffer. A sound's position counts in
// its own frames (1/44,100 s of the recording), whatever the speed: it moves
// by the speed for every frame played. Until the speed is first changed the
// sounds are copied as they are; from then on every frame-bound sound goes
// through a stretcher, 1x included, so that no sound switches between the
// two in the middle, except at that first change (the stretched sound goes on
// from the very frame the plain one reached).
// Generated sound (the recorder's takes) is never stretched.
//
// A package that arrives in pieces (setArrival): a clip whose sound has not
// arrived yet is not started; it is waiting (waitingForSound), and the
// frame clock holds so that the clip stays on the frame it entered. pump()
// looks again, and once the file is in, the sound starts from that frame's
// point, as if it had been there all along: never late, never skipped.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/audio_output.h"
#include "runtime/diagnostics.h"
#include "runtime/host/sample_fifo.h"
#include "runtime/host/shared_sound_file.h"
#include "runtime/host/sound_stream.h"
#include "runtime/time_stretch.h"
#include "runtime/platform_event.h"

namespace rt::host {

class Mixer {
public:
    // Sound files are opened by `opener` and stretched by what `stretch`
    // makes, the platform's leaves. A sound file that cannot be opened is
    // said through `diagnostics`, once per file.
    Mixer(SoundOpener opener, TimeStretchMaker stretch, Diagnostics& diagnostics);
    ~Mixer();

    // --- main thread -------------------------------------------------------
    void setFrameRate(double framesPerSecond);
    // The pace of the frame clock, as a fraction of normal (1, 0.85, 0.7).
    void setSpeed(double fraction);
    void setVolume(double volume);
    double volume() const;
    void updateFrameSounds(const std::vector<FrameSoundPlay>& playing);
    ChannelId startGenerated(SampleFeeder feeder);
    void stopChannel(ChannelId channel);
    // Tops up every playing stream and asks generated channels' feeders for
    // blocks until each holds kGeneratedAhead frames; queues SoundComplete
    // for each channel whose feeder ran dry and whose frames have all played.
    void pump(EventQueue& events);
    // True while some clip's frame-bound sound is meant to be heard.
    bool frameSoundsPlaying() const { return !playingClips_.empty(); }
    // Which sound files have arrived; none: every one has.
    void setArrival(SoundArrival arrival) { arrival_ = std::move(arrival); }
    // True while a playing clip's sound has not arrived: the ticks wait.
    bool waitingForSound() const { return !waiting_.empty(); }
    // Output frames that can play before pump() has work again: a playing
    // stream down to half of kStreamAhead, a generated channel down to half
    // of kGeneratedAhead, or one whose feeder ran dry played out. Empty when
    // nothing is buffered: then pump() waits for a change from the main
    // thread. The main loop may sleep that long.
    std::optional<std::size_t> framesUntilRefill() const;

    // --- audio thread ------------------------------------------------------
    // Writes `frames` stereo frames (interleaved, -1..1) to `out`.
    void render(float* out, std::size_t frames);
    std::uint64_t framesRendered() const { return rendered_.load(std::memory_order_acquire); }

    // --- inspection (tests, benchmarks) ------------------------------------
    // Where the clip's sound stands, in output frames from its start; -1 when
    // the clip is not sounding.
    std::int64_t soundPosition(std::uint64_t clipId) const;
    // How many times a sound was started from a point (starts and
    // corrections).
    std::uint64_t seeks() const { return seeks_; }
    // Sound files open: one for each file that a clip plays or played last.
    std::size_t soundFilesOpen() const;
    // Bytes of sound buffered for the clips' sounds, ahead of the device.
    std::size_t bufferedBytes() const;

    static constexpr std::size_t kStreamAhead = 22050;    // frames buffered per sound
    static constexpr std::size_t kStreamChunk = 4096;     // frames decoded at a time
    static constexpr std::size_t kGeneratedAhead = 16384; // frames asked of a feeder ahead
    // The most a device takes at a time (SDL's output takes 2048 frames, the
    // browser's driver a block of 2048).
    static constexpr std::size_t kDeviceBufferMost = 4096;
    static constexpr double kSkewBehind = 4;   // tolerated lag of a sound, in clip frames
    static constexpr double kSkewAhead = 60;   // tolerated lead of a sound, in clip frames
    // Clips sounding at once. A package is refused at load when more of its
    // sounds can play at once than its limit (content/package_limits.h,
    // kSoundsAtOnce, 64), so a package never comes near this; it bounds what
    // the mixer holds whatever it is handed: a sound buffers kStreamAhead
    // frames, about 200 KB, so these take at most about 50 MB. A clip past
    // it is not heard, and that is said once.
    static constexpr std::size_t kSoundingMost = 256;

private:
    // Shared with render(), under lock_.
    struct Track {
        SampleFifo fifo{kStreamAhead + kStreamChunk};
        bool active = false;
        bool streamEnded = false;
        std::int64_t position = 0;  // the sound's own frames from its start (in this turn)
        std::int64_t loopLength = 0;  // the sound's frames in a turn; 0: it does not come round
        double positionPart = 0;    // the fraction of a frame not yet counted
        std::uint64_t deficit = 0;  // the sound's frames render() missed; dropped by pump()
        std::unique_ptr<TimeStretch> stretch;  // from the first change of speed on
    };
    void renderStretched(Track& track, float* out, std::size_t frames, float gain);
    struct Generated {
        SampleFifo fifo{kGeneratedAhead + 8192};
        bool dry = false;
    };
    // Main thread only.
    struct Source {
        std::string file;
        std::unique_ptr<SoundStream> stream;  // null when the file failed
        int lastOffset = -1;
        std::uint64_t lastUsed = 0;
        std::int64_t readAt = 0;      // where the stream stands, in output frames
        std::int64_t loopLength = 0;  // as the track's
    };
    struct Feeder {
        SampleFeeder feeder;
        bool dry = false;
    };

    void restart(std::uint64_t clipId, Source& source, std::int64_t position);
    void topUp(std::uint64_t clipId, Source& source, std::size_t most);
    std::size_t readOn(Source& source, float* out, std::size_t frames);
    void evictIdleSources();

    SoundOpener opener_;
    SoundArrival arrival_;
    // The files that playing clips wait for, and the list they came in, to
    // go through again once one of them is in.
    std::set<std::string> waiting_;
    std::vector<FrameSoundPlay> lastPlaying_;
    TimeStretchMaker makeStretch_;
    Diagnostics& diagnostics_;
    double frameRate_ = 60;
    double speed_ = 1;             // under lock_
    bool stretching_ = false;      // under lock_: the speed has been changed once
    std::vector<float> stretchIn_, stretchOut_;  // render()'s own

    mutable std::mutex lock_;
    float volume_ = 1;
    double volumeSet_ = 1;
    std::map<std::uint64_t, Track> tracks_;
    std::map<ChannelId, Generated> generated_;

    std::map<std::uint64_t, Source> sources_;
    std::map<ChannelId, Feeder> feeders_;
    std::set<std::uint64_t> playingClips_;
    std::set<std::string> reportedFiles_;
    // Each file opened once, for every clip that plays it; closed when no
    // source reads it any more.
    std::map<std::string, std::weak_ptr<SharedSoundFile>> files_;
    bool saidTooMany_ = false;
    std::uint64_t updates_ = 0;
    std::uint64_t seeks_ = 0;
    ChannelId lastChannel_ = 0;
    std::vector<float> scratch_;

    std::atomic<std::uint64_t> rendered_{0};
};

}  // namespace rt::host
