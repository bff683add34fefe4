/*
 * Records a take from the microphone and plays it back, for a panel that holds one shared Recorder
 * in its state(). The open frame shuts down a recorder left there, makes a new one and wires the
 * two toggles; the closing frame stops it and drops it. While recording, the stage passes
 * microphone blocks to the recorder, which appends them to soundBytes; stopping moves that take
 * into soundO, which the feeder reads during playback. Handlers registered with the stage and the
 * output hold weak pointers, so a late call finds nothing once the recorder is gone.
 */
#include "practice/recorder.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <string>

#include "lessons/names.h"
#include "practice/exit_button.h"
#include "runtime/clip.h"
#include "runtime/microphone.h"
#include "runtime/requirements.h"
#include "runtime/stage.h"
#include "runtime/text_field.h"

namespace practice {

namespace {


using Held = std::shared_ptr<Recorder>;

// Wires a press on the panel's control to a toggle of the recorder the panel
// holds at the time of the press: a control that outlived an opening then
// works the new recorder, not the old one.
void wireToggle(rt::Clip& panel, std::string_view name, void (Recorder::*toggle)()) {
    rt::DisplayObject* control = panel.child(name);
    if (!control) return;
    rt::Clip* self = &panel;
    control->on(rt::EventType::Click, kClickKey, [self, toggle](rt::DisplayObject&) {
        // With no recorder in the panel the press does nothing. The local Held also keeps the
        // recorder alive until the toggle returns.
        if (Held recorder = recorderOf(*self)) ((*recorder).*toggle)();
    });
}

// The texts txtcon shows on its line, one a row (the speaker's name, then
// the line).
std::string lineShown(rt::Clip& lines) {
    // Children that are not text fields, and empty fields, add no row; the newline goes before
    // every row but the first, so none trails.
    std::string shown;
    for (const auto& child : lines.children())
        if (rt::TextField* text = child->asTextField(); text && !text->text().empty())
            shown += (shown.empty() ? "" : "\n") + text->text();
    return shown;
}

}  // namespace

int meterFrame(const std::vector<float>& samples) {
    if (samples.empty()) return 1;
    double energy = 0;
    for (float s : samples) energy += double(s) * s;
    const double rms = std::sqrt(energy / static_cast<double>(samples.size()));
    // Silence returns here because log10(0) is minus infinity.
    if (rms <= 0) return 1;
    const double db = std::clamp(20 * std::log10(rms), -60.0, 0.0);
    // Spreads -60 to 0 dB evenly over the steps above frame 1. An rms of 0.1 is -20 dB, so 40 / 60
    // * 12 = 8 and the result is frame 9; an rms of 1 gives frame 13, and anything at or below -60
    // dB gives frame 1.
    return 1 + static_cast<int>(std::lround((db + 60) / 60 * (kMeterFrames - 1)));
}

std::string takeLength(std::size_t samples) {
    // Integer division drops the unfinished second: 2,734,200 samples are 62 seconds, shown as
    // "1:02", and one sample fewer still shows "1:01".
    const std::size_t seconds = samples / static_cast<std::size_t>(kSampleRate);
    const std::size_t s = seconds % 60;
    return std::to_string(seconds / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

std::shared_ptr<Recorder> Recorder::make(rt::Stage& stage) {
    // The constructor is private, so std::make_shared cannot reach it. Ownership by a shared_ptr
    // is also what makes weak_from_this() work in startRecord and playSound.
    std::shared_ptr<Recorder> recorder(new Recorder(stage));
    recorder->sound.output = stage.services().audio;
    rt::Microphone* mic = stage.services().microphone;
    // Decided by opening it: a microphone listed but refusing to open is
    // none, and the panel says so (showPanel).
    recorder->microphone = mic && mic->opens() ? mic : nullptr;
    return recorder;
}

// --- controls ----------------------------------------------------------------------

rt::DisplayObject* Recorder::control(std::string_view name) const {
    return stage_->root().find(rt::childPath(kRecorderPanel, name));
}

void Recorder::goToFrame(std::string_view name, int frame, bool play) const {
    rt::DisplayObject* object = control(name);
    rt::Clip* clip = object ? object->asClip() : nullptr;
    // A control that is absent or is not a clip is skipped silently, which is what lets the meter
    // be optional.
    if (!clip) return;
    if (play) {
        clip->gotoAndPlay(frame);
    } else {
        clip->gotoAndStop(frame);
    }
}

void Recorder::setShown(std::string_view button, std::string_view label, bool shown) const {
    for (std::string_view name : {button, label})
        if (rt::DisplayObject* object = control(name)) object->setVisible(shown);
}

void Recorder::setText(std::string_view name, const std::string& text) const {
    rt::DisplayObject* object = control(name);
    if (rt::TextField* field = object ? object->asTextField() : nullptr) field->setText(text);
}

void Recorder::showPanel() const {
    if (rt::DisplayObject* line = control(kRecorderLine)) {
        rt::DisplayObject* lines = stage_->root().find(lessons::kLinesPath);
        rt::Clip* clip = lines ? lines->asClip() : nullptr;
        if (rt::TextField* field = line->asTextField()) field->setText(clip ? lineShown(*clip) : "");
        // The line is hidden both when the lesson's lines are hidden and when they cannot be
        // found.
        line->setVisible(lines && lines->visible());
    }
    goToFrame(kRecorderMeter, 1, false);
    // Length and note are both written on every opening, even when empty, so no text from an
    // earlier opening stays on show.
    setText(kRecorderLength, "");
    setText(kRecorderNote, microphone ? "" : std::string(kNoMicrophoneNote));
}

void Recorder::hidePlayUI() { setShown(kPlayButton, kPlayLabel, false); }
void Recorder::showPlayUI() { setShown(kPlayButton, kPlayLabel, true); }
void Recorder::hideRecordUI() { setShown(kRecordButton, kRecordLabel, false); }
void Recorder::showRecordUI() { setShown(kRecordButton, kRecordLabel, true); }

// --- the toggles ---------------------------------------------------------------------

void Recorder::onRecord() {
    if (!recMode) {
        recMode = true;
        goToFrame(kRecordLabel, 2, false);
        goToFrame(kRecordMessage, 2, true);
        setText(kRecorderLength, takeLength(0));
        startRecord();
    } else {
        recMode = false;
        goToFrame(kRecordLabel, 1, false);
        goToFrame(kRecordMessage, 1, false);
        stopRecord();
        showPlayUI();
    }
}

void Recorder::onPlay() {
    if (!playMode) {
        playMode = true;
        goToFrame(kPlayLabel, 2, false);
        goToFrame(kPlayMessage, 2, true);
        hideRecordUI();
        // Playback starts from soundO.position, which the stop branch leaves alone: stopping and
        // pressing again resumes the take, while a new take or a completed playback starts from 0.
        playSound();
    } else {
        playMode = false;
        goToFrame(kPlayLabel, 1, false);
        goToFrame(kPlayMessage, 1, false);
        showRecordUI();
        stopSound();
    }
}

// --- capture -----------------------------------------------------------------------

void Recorder::startRecord() {
    std::weak_ptr<Recorder> weak = weak_from_this();
    stage_->onMicBlock([weak](const std::vector<float>& samples) {
        if (Held recorder = weak.lock()) recorder->micSampleDataHandler(samples);
    });
    if (microphone) microphone->start();
}

void Recorder::stopRecord() {
    if (microphone) microphone->stop();
    stage_->onMicBlock({});
    // Moving the take over empties the playback buffer, hands it the whole
    // capture buffer from its first byte and leaves the capture buffer empty,
    // without the take ever being held twice.
    soundO.samples = std::move(soundBytes);
    soundO.position = 0;
    // The move empties the chunk list but leaves the old count in size_, a plain integer. This
    // assignment brings size() back to 0; without it the next take would append at a wrong offset.
    soundBytes = {};
    goToFrame(kRecorderMeter, 1, false);
    setText(kRecorderLength, "Take: " + takeLength(soundO.samples.size()));
}

void Recorder::micSampleDataHandler(const std::vector<float>& samples) {
    // The min keeps the unsigned subtraction from wrapping. With 26,459,000 samples held, room is
    // 1,000, so a block of 2,048 gives its first 1,000 and the rest is dropped.
    const std::size_t room = kMaxTakeSamples - std::min(soundBytes.size(), kMaxTakeSamples);
    const std::size_t taken = std::min(room, samples.size());
    soundBytes.append(samples.data(), samples.data() + taken);
    if (recMode) {
        goToFrame(kRecorderMeter, meterFrame(samples), false);
        setText(kRecorderLength, takeLength(soundBytes.size()));
    }
    // onRecord is a toggle, so it may be called here only while recMode is on; otherwise it would
    // start a new take. It comes after the meter and length updates so that the values stopRecord
    // writes are the ones left showing.
    if (recMode && soundBytes.size() >= kMaxTakeSamples) onRecord();
}

// --- playback ----------------------------------------------------------------------

void Recorder::playSound() {
    // Without an audio output nothing starts and channel stays 0, so a later stopSound returns
    // early.
    if (!sound.output) return;
    std::weak_ptr<Recorder> weak = weak_from_this();
    sound.feeder = [weak](std::vector<float>& interleaved) {
        if (Held recorder = weak.lock()) recorder->playbackSampleHandler(interleaved);
    };
    channel = sound.output->startGenerated(sound.feeder);
    stage_->onSoundComplete(channel, [weak] {
        if (Held recorder = weak.lock()) recorder->onSC();
    });
}

void Recorder::stopSound() {
    sound.feeder = nullptr;
    if (channel == 0) return;
    if (sound.output) sound.output->stopChannel(channel);
    stage_->clearSoundComplete(channel);
    // Cleared last, since both calls above need the id. A zero channel makes a repeated stopSound,
    // as from shutDown after onSC, do nothing more.
    channel = 0;
}

void Recorder::playbackSampleHandler(std::vector<float>& interleaved) {
    // A take of 10,000 samples is 40,000 bytes: the first request yields 8,192 frames and moves
    // position to 32,768, the second yields the remaining 1,808, and the next adds nothing.
    const std::size_t frames = std::min(kBlockFrames, soundO.remainingBytes() / kBytesPerSample);
    interleaved.reserve(interleaved.size() + 2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const float sample = soundO.samples[soundO.position / kBytesPerSample];
        interleaved.push_back(sample);  // left
        interleaved.push_back(sample);  // right
        soundO.position += kBytesPerSample;
    }
}

void Recorder::onSC() {
    if (rt::DebugLog* log = stage_->services().log) log->write(std::string(kSoundCompleteLine));
    stopSound();
    soundO.position = 0;
    playMode = false;
    goToFrame(kPlayLabel, 1, false);
    goToFrame(kPlayMessage, 1, false);
    showRecordUI();
}

void Recorder::init() {
    if (!microphone) return;
    microphone->setSilenceLevel(kMicSilenceLevel);
    microphone->setGain(kMicGain);
    microphone->setRate(kMicRateKiloHertz);
}

void Recorder::shutDown() {
    // Does not go through onRecord, which would hand the take over and show the play controls on a
    // panel that is closing or being set up again.
    if (recMode) {
        recMode = false;
        if (microphone) microphone->stop();
        stage_->onMicBlock({});
    }
    playMode = false;
    stopSound();
}

// --- the panel -----------------------------------------------------------------------

std::shared_ptr<Recorder> recorderOf(rt::Clip& panel) {
    // The pointer form of any_cast gives null, not an exception, when the state is empty or holds
    // another type.
    Held* held = std::any_cast<Held>(&panel.state());
    return held ? *held : nullptr;
}

void recorderRest(rt::Clip& panel, const rt::FrameAction&) { panel.stop(); }

void recorderOpen(rt::Clip& panel, const rt::FrameAction&) {
    rt::Clip* self = &panel;
    if (rt::Clip* exit = panel.childClip(kRecorderExit))
        wireExitButton(*exit, [self] { self->gotoAndPlay(kRecorderClosingFrame); });
    panel.stop();

    // Must come before the state is overwritten: Recorder has no destructor that stops anything,
    // so dropping it alone would leave its microphone and channel running.
    if (Held earlier = recorderOf(panel)) earlier->shutDown();
    Held recorder = Recorder::make(panel.stage());
    panel.state() = recorder;
    recorder->recMode = false;
    recorder->playMode = false;
    for (std::string_view label : {kRecordLabel, kPlayLabel})
        if (rt::DisplayObject* object = panel.child(label)) object->setMouseEnabled(false);
    wireToggle(panel, kRecordButton, &Recorder::onRecord);
    wireToggle(panel, kPlayButton, &Recorder::onPlay);
    recorder->hidePlayUI();
    recorder->init();
    recorder->showPanel();
}

// The closing run lets the microphone go as well: the next opening's
// launcher asks for it again.
void recorderClose(rt::Clip& panel, const rt::FrameAction&) {
    if (Held recorder = recorderOf(panel)) {
        // Capture is stopped before the microphone is released, and the state is reset last.
        recorder->shutDown();
        if (recorder->microphone) recorder->microphone->release();
    }
    panel.state().reset();
}

}  // namespace practice
