#pragma once
// The voice recorder panel `Recordd` and the recorder it sets up each time
// it opens.
//
// Recordd: frame 1 rests closed; 2 to 17 the opening run; 18 the open frame,
// whose set-up makes a new recorder; 19 to the last frame the closing run,
// which wraps to frame 1. Entering frame 19, by the exit `exitt2` or any
// other way, stops a running capture and a running playback and lets the
// take go: the recorder lives only while the panel is open.
//
// A take is mono 32-bit float samples at 44,100 a second, 4 bytes a sample,
// in host byte order, kept in the order captured. The capture buffer
// (`soundBytes`) grows at its end up to ten minutes (105,840,000 bytes); at
// that bound the capture stops as if the record toggle had been pressed.
// The hand-over moves the take into the playback buffer (`soundO`), so a
// take is never held twice. The feeder hands the output blocks of at most
// 8192 stereo frames, each sample as both the left and the right value.
//
// Everything runs on the one thread: capture blocks, output requests and
// completion arrive as events between ticks.
//
// Frame actions bound here (names in names.h):
//   Recordd frame 1    practice.recordRest
//   Recordd frame 18   practice.recordOpen
//   Recordd frame 19   practice.recordClose

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "practice/names.h"
#include "practice/sample_buffer.h"
#include "runtime/action_registry.h"
#include "runtime/audio_output.h"

namespace rt {
class Clip;
class DisplayObject;
class Microphone;
class Stage;
}  // namespace rt

namespace practice {

inline constexpr std::size_t kBytesPerSample = 4;
inline constexpr int kSampleRate = 44100;
// Ten minutes of take: 176,400 bytes a second.
inline constexpr std::size_t kMaxTakeBytes = 105'840'000;
inline constexpr std::size_t kMaxTakeSamples = kMaxTakeBytes / kBytesPerSample;
// Stereo frames in one output block at most (65,536 bytes).
inline constexpr std::size_t kBlockFrames = 8192;

// The microphone's set-up: nothing counts as silence, middle gain, 44 kHz.
inline constexpr double kMicSilenceLevel = 0;
inline constexpr double kMicGain = 50;
inline constexpr int kMicRateKiloHertz = 44;

inline constexpr std::string_view kSoundCompleteLine = "SOUND_COMPLETE";

// What rec_note says when no microphone opens as the panel opens (none
// listed, no audio system, or the one listed refuses). A refused
// permission is not reported: the microphone is there, it only stays silent.
inline constexpr std::string_view kNoMicrophoneNote =
    "No working microphone was found, so the recorder hears nothing: your takes stay silent.";

// The meter's frame for a block of samples: 1 for silence, up to
// kMeterFrames for a full-scale sound, by the block's loudness in decibels
// from -60 dBFS (rest) to 0.
int meterFrame(const std::vector<float>& samples);

// The take's length as rec_time shows it: "0:07", "1:02".
std::string takeLength(std::size_t samples);

// The last finished take and how far the feeder has read it.
struct PlaybackBuffer {
    SampleBuffer samples;
    std::size_t position = 0;  // bytes from the start; 4 a sample

    std::size_t bytes() const { return samples.size() * kBytesPerSample; }
    std::size_t remainingBytes() const { return position < bytes() ? bytes() - position : 0; }
};

// The source the playback runs on: whatever its feeder hands it, played on a
// channel of the audio output.
struct GeneratedSound {
    rt::AudioOutput* output = nullptr;
    rt::SampleFeeder feeder;
};

class Recorder : public std::enable_shared_from_this<Recorder> {
public:
    // A new recorder: empty buffers, a new generated sound, the default
    // microphone taken (none when the device has none), both flags off.
    static std::shared_ptr<Recorder> make(rt::Stage& stage);

    // --- state -------------------------------------------------------------------
    bool recMode = false;   // capture is running
    bool playMode = false;  // playback is running
    SampleBuffer soundBytes;  // the capture buffer: 4 bytes a sample
    PlaybackBuffer soundO;          // the playback buffer
    GeneratedSound sound;
    rt::ChannelId channel = 0;  // the running playback; 0 when none
    rt::Microphone* microphone = nullptr;

    std::size_t captureBytes() const { return soundBytes.size() * kBytesPerSample; }

    // --- the toggles ---------------------------------------------------------------
    // Press on rec_btn. Off: recording on, rec_lab to 2, rec_mesg plays from 2,
    // startRecord. On: recording off, rec_lab and rec_mesg to 1, stopRecord,
    // showPlayUI.
    void onRecord();
    // Press on play_btn. Off: playing on, play_lab to 2, play_mesg plays from 2,
    // record controls hidden, playSound. On: playing off, play_lab and
    // play_mesg to 1, record controls shown, stopSound (the read position
    // stays where the feeder got to).
    void onPlay();

    // From now on each delivered block reaches micSampleDataHandler.
    void startRecord();
    // Capture stops; the take replaces the playback buffer's, ready to play
    // from its start; the capture buffer starts empty again.
    void stopRecord();
    // Appends each sample of the block, unchanged. At the ten-minute bound
    // the rest of the block is dropped and the capture stops as the record
    // toggle would stop it.
    void micSampleDataHandler(const std::vector<float>& samples);

    // The feeder goes to the generated sound, the sound starts on a channel
    // and the completion handler waits on that channel.
    void playSound();
    // The feeder is detached, the channel stopped, the completion handler
    // dropped.
    void stopSound();
    // One output request: up to kBlockFrames stereo frames, while a whole
    // sample remains. An empty block once the take is exhausted.
    void playbackSampleHandler(std::vector<float>& interleaved);
    // The output reports the playback complete: "SOUND_COMPLETE" to the
    // debug log, stopSound, the read position back to 0, playing off, the
    // play label and message to frame 1, the record controls shown.
    void onSC();

    // The play controls: play_btn with play_lab, shown and hidden as one.
    void hidePlayUI();
    void showPlayUI();
    // The record controls: rec_btn with rec_lab.
    void hideRecordUI();
    void showRecordUI();

    // The microphone's silence level, gain and rate.
    void init();

    // The panel's additions: the line txtcon stands on (hidden while the
    // lesson text is hidden), the meter at rest, the take's length, and the
    // note when there is no microphone.
    void showPanel() const;

    // The panel closes or opens afresh: a running capture and a running
    // playback stop, and nothing of this recorder reaches the panel again.
    void shutDown();

private:
    explicit Recorder(rt::Stage& stage) : stage_(&stage) {}
    // The panel's control `name`, looked up from the root; null when absent.
    rt::DisplayObject* control(std::string_view name) const;
    void goToFrame(std::string_view name, int frame, bool play) const;
    void setShown(std::string_view button, std::string_view label, bool shown) const;
    void setText(std::string_view name, const std::string& text) const;

    rt::Stage* stage_;
};

// The recorder Recordd holds now, or null (closed, or not yet opened).
std::shared_ptr<Recorder> recorderOf(rt::Clip& panel);

// practice.recordRest: the panel stops, closed.
void recorderRest(rt::Clip& panel, const rt::FrameAction& action);
// practice.recordOpen, in order: `exitt2` is wired (its press plays the
// closing run from frame 19); the panel stops; a recorder left from an
// earlier opening is shut down and a new one made; the flags go off; the two
// labels ignore the pointer; rec_btn and play_btn are wired to the toggles;
// the play controls are hidden; the microphone is set up.
void recorderOpen(rt::Clip& panel, const rt::FrameAction& action);
// practice.recordClose: the recorder is shut down and let go.
void recorderClose(rt::Clip& panel, const rt::FrameAction& action);

}  // namespace practice
