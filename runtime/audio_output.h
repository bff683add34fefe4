#pragma once
// The audio output: sound laid along clip frames, sound generated on request,
// and one global volume over everything.

#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/library.h"

namespace rt {

// One clip whose frame-bound sound should be heard now. The runtime hands the
// whole list after every tick and after every event; a clip missing from the
// list is silent.
struct FrameSoundPlay {
    std::uint64_t clipId = 0;        // stable for the instance's lifetime
    const SoundDef* sound = nullptr;
    int frameOffset = 0;             // clip frame minus sound.startFrame, >= 0
    // True when the sound goes on from where the previous list left it, with
    // no seek: after a tick, the previous list had this clip one frame
    // earlier; after an event (no tick in between), on the same frame.
    bool continued = false;
    // When the sound comes round by itself, the clip's frames in one turn:
    // the sound spans the clip from frame 1 to its last, and the clip wraps
    // from the one into the other with no action between. The output may
    // then carry on into the sound's start ahead of the tick that wraps, so
    // that the turn is seamless however late that tick runs. 0 otherwise.
    int loopFrames = 0;
};

// Fills `interleaved` with up to a maximum of stereo frames (left, right
// float pairs); leaving it empty means the source has run dry.
using SampleFeeder = std::function<void(std::vector<float>& interleaved)>;

using ChannelId = std::uint64_t;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    virtual void setVolume(double volume) = 0;  // applied as given
    virtual double volume() const = 0;

    virtual void setFrameRate(double framesPerSecond) = 0;
    // The stage runs at `fraction` of its frame rate (1 normal, 0.7 slower):
    // frame-bound sounds are stretched in time to keep pace, their pitch
    // kept; generated sound plays as it is. Takes effect at once.
    virtual void setSpeed(double fraction) { (void)fraction; }
    virtual void updateFrameSounds(const std::vector<FrameSoundPlay>& playing) = 0;

    // Generated sound at 44,100 stereo frames a second. The output asks the
    // feeder for blocks on the main thread ahead of need; once the feeder
    // hands back an empty block and what was queued has played out, a
    // PlatformEvent::SoundComplete for the channel is queued.
    virtual ChannelId startGenerated(SampleFeeder feeder) = 0;
    virtual void stopChannel(ChannelId channel) = 0;
};

}  // namespace rt
