// Device faults on the default package, through the device layer's own
// pieces: the sound output missing or going away mid-narration, the
// microphone going away mid-take, permission refused then granted, the
// window resized, rotated, minimised and restored, a sound file damaged
// between its headers, and the web opener handing an address to the system.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "faults_fixture.h"
#include "runtime/host/device_audio.h"
#include "runtime/device/sdl_sound_driver.h"
#include "runtime/device/sndfile_source.h"
#include "runtime/soundtouch/soundtouch_stretch.h"
#include "runtime/host/device_microphone.h"
#include "practice/recorder.h"
#include "runtime/text_field.h"
#include "runtime/device/device_web_opener.h"
#include "runtime/device/sdl_capture.h"
#include "runtime/host/input_router.h"
#include "runtime/host/mixer.h"
#include "runtime/host/sound_stream.h"

namespace {

namespace fs = std::filesystem;
using rt::MicPermission;

// One tick of the simulated main loop, at 60 a second.
constexpr double kTickSeconds = 1.0 / 60;

// Counts whole lines equal to the marker. The log keeps growing, so a test that runs several
// rounds has to clear it between them.
int completions(const rt::HeadlessLog& log) {
    return static_cast<int>(std::count(log.lines.begin(), log.lines.end(), "SOUND_COMPLETE"));
}

// --- sound output --------------------------------------------------------------

class SoundOutput : public faults_test::Run {
protected:
    // The course goes first because its services point at `audio_`, and the output goes before the
    // SDL subsystem under it. This also cleans up after a fatal assertion in mid-test, and
    // restores the driver name that a round without a device had changed.
    void TearDown() override {
        course_.reset();
        audio_.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // The output the main loop would pump, on a wall clock of ticks.
    void pump() { audio_->pump(wall_ += kTickSeconds); }
    // The id SDL gave the device isn't known here, so ids from 1 to 63 are reported as removed
    // until the output says it is closed. Clearing the messages first means the text checked below
    // comes from the removal alone.
    void removeOurDevice() {
        headless_.diagnostics.messages.clear();
        for (std::uint32_t id = 1; id < 64 && audio_->deviceOpen(); ++id) audio_->deviceRemoved(id);
        std::string said = headless_.diagnostics.text();
        ASSERT_FALSE(audio_->deviceOpen());
        EXPECT_NE(said.find("running silent"), std::string::npos) << said;
    }

    std::unique_ptr<rt::host::DeviceAudio> audio_;
    double wall_ = 1000;
};

// Narration with no output device at all, and with one that goes away while
// line 1 is heard: the track keeps its place in its sound, stops at its cue
// and the lesson player goes on; the recorder's playback still plays out and
// reports its end.
TEST_F(SoundOutput, NarrationAndPlaybackGoOnSilentWithoutADevice) {
    for (bool present : {false, true}) {
        SCOPED_TRACE(present ? "the device goes away mid-narration" : "no device to open");
        // The name has to be set before the output is opened, because SDL reads it when its audio
        // subsystem starts.
        setenv("SDL_AUDIODRIVER", present ? "dummy" : "no-such-driver", 1);
        audio_ = std::make_unique<rt::host::DeviceAudio>(headless_.events, headless_.diagnostics,
                                                              rt::device::makeSdlSoundDriver(), rt::device::openSoundFile,
                                 rt::soundtouch::makeSoundTouchStretch);
        ASSERT_EQ(audio_->open(), present);
        rt::Services services;
        services.audio = audio_.get();
        headless_.log.lines.clear();
        openHome(services);

        rt::Clip& track = clip(lessons::kTrackNames[0]);
        ASSERT_TRUE(track.isPlaying()) << "line 1 is narrated";
        // Twenty ticks put the track well inside its sound before the device is taken away.
        tick(20, [&] { pump(); });
        if (present) removeOurDevice();
        std::int64_t before = audio_->mixer().soundPosition(track.id());
        tick(30, [&] { pump(); });
        std::int64_t after = audio_->mixer().soundPosition(track.id());
        EXPECT_GT(after, before) << "the sound runs on, silent";
        // At 44100 samples a second one tick is 735 samples, so 30 ticks should advance the sound
        // by 22050. The margin of 8 ticks, 5880 samples, accepts anything from 16170 to 27930.
        EXPECT_NEAR(static_cast<double>(after - before), 30 * 735.0, 8 * 735.0);

        int cue = 0;
        // The comma keeps both actions in the loop body, so `cue` ends with the frame the track
        // stopped on. The limit of 2000 ticks, about 33 seconds, makes a track that never stops
        // fail the next check.
        for (int i = 0; i < 2000 && track.isPlaying(); ++i) tick(1, [&] { pump(); }), cue = track.currentFrame();
        EXPECT_FALSE(track.isPlaying()) << "stopped by its cue frame";
        EXPECT_EQ(audio_->mixer().soundPosition(track.id()), -1) << "and silent";
        EXPECT_GT(cue, 2);

        // A take played back on the silent output ends and is reported.
        headless_.microphone.setPermission(MicPermission::Granted);
        click(shell::kRecorderLauncher);
        tick(40, [&] { pump(); });
        click("Recordd.rec_btn");
        // The samples are fed between the two clicks on the record button, and the events are
        // processed before the second one, so that they belong to the take.
        headless_.microphone.feed(30000);
        stage().processEvents();
        click("Recordd.rec_btn");
        click("Recordd.play_btn");
        // The loop leaves at the first completion or after 600 ticks, which is ten seconds. The
        // exact count of 1 relies on the log having been cleared at the start of the round.
        for (int i = 0; i < 600 && completions(headless_.log) == 0; ++i) tick(1, [&] { pump(); });
        EXPECT_EQ(completions(headless_.log), 1);
        EXPECT_TRUE(object("Recordd.rec_btn").visible()) << "the controls are back to Recorded";
        // Same order as TearDown. Shutting the subsystem down makes SDL read the driver name
        // afresh in the next round.
        course_.reset();
        audio_.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// A narration file damaged after its headers passes the start-up checks; the
// mixer reading it must neither crash nor hang, and the sound simply ends.
TEST(DamagedSound, ABrokenStreamEndsTheSoundAndNothingElse) {
    const std::string original = faults_test::packageDir() + "/sounds/mysound.ogg";
    std::ifstream in(original, std::ios::binary);
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With at least this many bytes both ranges below lie inside the file, and the second one
    // overwrites more than 12000 bytes.
    ASSERT_GT(bytes.size(), 20000u);
    std::string pattern = (fs::temp_directory_path() / "course_damaged.XXXXXX").string();
    // `mkdtemp` replaces the X's in place, so it needs the string's own writable buffer; `dir` is
    // taken from it afterwards.
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const fs::path dir = pattern;
    struct Case {
        const char* what;
        std::size_t from, to;  // bytes overwritten
    };
    // For a file of 30000 bytes the first case damages 10000 up to 18000 and leaves good data on
    // both sides; the second leaves nothing good after byte 8000.
    const Case cases[] = {
        {"a run of pages overwritten", bytes.size() / 3, bytes.size() / 3 + 8000},
        {"everything after the headers overwritten", 8000, bytes.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = bytes;
        // The filler depends only on the position, so each run damages the file in the same way
        // and a failure can be repeated.
        for (std::size_t i = c.from; i < c.to && i < damaged.size(); ++i) damaged[i] = static_cast<char>(i * 31);
        const fs::path file = dir / "damaged.ogg";
        // The temporary stream is destroyed at the end of this statement, so the bytes are flushed
        // and the file closed before it is opened for reading.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;

        auto source = rt::device::openSoundFile(file.string());
        if (!source) continue;  // refused whole: nothing to stream
        rt::host::SoundStream stream(std::move(source).value());
        // Room for 4096 frames of two channels.
        std::vector<float> out(2 * 4096);
        std::int64_t total = 0;
        // The limit on reads turns a stream that never ends into a failed check instead of a
        // hanging test.
        for (int i = 0; i < 100000 && !stream.ended(); ++i) total += stream.read(out.data(), 4096);
        EXPECT_TRUE(stream.ended());
        EXPECT_GE(total, 0);
        // Seeking and reading after the end must also return on damaged data; what they deliver is
        // left open.
        stream.seek(44100);
        stream.read(out.data(), 4096);
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

// --- microphone ------------------------------------------------------------------

struct FakeCapture final : rt::CaptureDevice {
    bool plugged = true;
    bool opens = true;  // false: listed, but it refuses to open
    // Set only between `open` and `close`. `id` and `deliver` both take it as the sign that the
    // device is running.
    Sink sink;
    bool present() const override { return plugged; }
    bool open(int, Sink s) override {
        // A refusal leaves `sink` empty, so `id` stays 0 and later deliveries do nothing.
        if (!plugged || !opens) return false;
        sink = std::move(s);
        return true;
    }
    void close() override { sink = nullptr; }
    // The 7 has no meaning beyond not being 0, the answer for a closed device.
    std::uint32_t id() const override { return sink ? 7 : 0; }
    // The hardware's own thread delivering a buffer of `n` samples of `value`.
    void deliver(std::size_t n, float value) {
        // Calling an empty `std::function` would throw, and inside the thread below that would end
        // the program.
        if (!sink) return;
        std::vector<float> samples(n, value);
        // The sink is called from another thread, as real hardware would do it, but the join means
        // all samples have been handed over when `deliver` returns. The tests therefore need no
        // waiting.
        std::thread([&] { sink(samples.data(), samples.size()); }).join();
    }
};

// Holds a permission request open until the test calls `answer`, so the reply can come before,
// during or after a take. One callback is kept at a time; a new request replaces the one before.
struct AskingBroker final : rt::PermissionBroker {
    MicPermission now = MicPermission::Unknown;
    std::function<void(MicPermission)> pending;
    int requests = 0;
    MicPermission status() const override { return now; }
    void request(std::function<void(MicPermission)> answer) override {
        ++requests;
        pending = std::move(answer);
    }
    void answer(MicPermission given) {
        // The status changes before the callback runs, so code that asks for `status()` from
        // inside it sees the new answer.
        now = given;
        if (pending) pending(given);
        pending = nullptr;
    }
};

class Microphone : public faults_test::Run {
protected:
    void SetUp() override {
        // `mic_` owns both fakes. These raw pointers let the test steer them and are valid only
        // while `mic_` lives.
        capture_ = new FakeCapture;
        broker_ = new AskingBroker;
        mic_ = std::make_unique<rt::host::DeviceMicrophone>(headless_.events, headless_.diagnostics,
                                                              std::unique_ptr<FakeCapture>(capture_),
                                                              std::unique_ptr<AskingBroker>(broker_));
        rt::Services services;
        services.microphone = mic_.get();
        openHome(services);
    }
    // `course_` belongs to the base class and would outlive `mic_`, which its services point at,
    // so it is dropped here first.
    void TearDown() override { course_.reset(); }
    void pumpMic() {
        // Pumping comes first, so that what the capture thread left behind is taken over before
        // the stage handles its events.
        mic_->pump();
        stage().processEvents();
    }
    void openRecorder() {
        click(shell::kRecorderLauncher);
        // Waits for the panel's opening animation, at most 100 ticks. The recorder's buttons are
        // clicked only after this.
        for (int i = 0; i < 100 && clip(practice::kRecorderPanel).isPlaying(); ++i) tick();
        ASSERT_EQ(clip(practice::kRecorderPanel).currentFrame(), 18);
    }
    // What the take plays back: every frame's left value.
    std::vector<float> playBack() {
        click("Recordd.play_btn");
        std::vector<float> heard;
        for (int i = 0; i < 1000; ++i) {
            std::vector<float> block = headless_.audio.pull();
            stage().processEvents();
            if (block.empty()) break;
            for (std::size_t k = 0; k < block.size(); k += 2) heard.push_back(block[k]);
        }
        return heard;
    }

    FakeCapture* capture_ = nullptr;
    AskingBroker* broker_ = nullptr;
    std::unique_ptr<rt::host::DeviceMicrophone> mic_;
};

TEST_F(Microphone, GoneMidTakeTheTakeKeepsWhatArrived) {
    broker_->now = MicPermission::Granted;
    openRecorder();
    click("Recordd.rec_btn");
    ASSERT_TRUE(capture_->sink) << "capture runs";
    capture_->deliver(3000, 0.25f);
    pumpMic();
    // These 1000 samples haven't been pumped when the device is removed. They must still count,
    // which makes the take 3000 + 1000 = 4000 long.
    capture_->deliver(1000, 0.25f);
    // The id is read while the device is open; once it is closed the fake answers 0.
    mic_->deviceRemoved(capture_->id());
    EXPECT_NE(headless_.diagnostics.text().find("went away"), std::string::npos);
    capture_->plugged = false;
    // A different value makes a stray sample visible, both in the length and in the count of 0.25
    // below.
    capture_->deliver(5000, 0.75f);  // nothing: it is gone
    pumpMic();
    tick(30);
    click("Recordd.rec_btn");
    std::vector<float> heard = playBack();
    ASSERT_EQ(heard.size(), 4000u);
    // Comparing for equality works because 0.25 has an exact binary form and should reach the
    // output unchanged.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 0.25f), 4000);
    EXPECT_EQ(completions(headless_.log), 1);
}

TEST_F(Microphone, RefusedThenGrantedLater) {
    openRecorder();
    EXPECT_EQ(broker_->requests, 1) << "asked once, the panel opened at once";
    broker_->answer(MicPermission::Denied);
    pumpMic();
    click("Recordd.rec_btn");
    EXPECT_FALSE(capture_->sink) << "nothing captures without permission";
    pumpMic();
    click("Recordd.rec_btn");
    // An empty take still plays to its end: no samples, but one completion.
    EXPECT_TRUE(playBack().empty()) << "the take is empty";
    EXPECT_EQ(completions(headless_.log), 1);

    // The learner grants it in the system's settings and opens the panel
    // anew: the launcher asks again, and the answer arrives mid-take.
    click("Recordd.exitt2");
    // Gives the panel time to close, 200 ticks or a little over three seconds, before it is opened
    // again.
    tick(200);
    openRecorder();
    EXPECT_EQ(broker_->requests, 2);
    click("Recordd.rec_btn");
    // Recording has already been started when the permission comes. Only what arrives after this
    // counts, so the take is exactly the 2500 samples delivered below.
    broker_->answer(MicPermission::Granted);
    pumpMic();
    ASSERT_TRUE(capture_->sink) << "capture starts once permission comes";
    capture_->deliver(2500, 0.5f);
    pumpMic();
    click("Recordd.rec_btn");
    EXPECT_EQ(playBack().size(), 2500u);

    click("Recordd.exitt2");
    tick(200);
    click(shell::kRecorderLauncher);
    // The broker's status is now Granted, so opening the panel a third time must leave the count
    // as it was.
    EXPECT_EQ(broker_->requests, 2) << "granted: no further request";
}

// The recorder's note and the terminal's one line come from opening the
// microphone as the panel opens, on every set-up; the toggles work the same
// whatever it gave, and a take without a working microphone is empty.
class MicrophoneSetUp : public faults_test::Run {
protected:
    void TearDown() override { course_.reset(); }
    void open(std::unique_ptr<rt::CaptureDevice> device, MicPermission permission) {
        // The old course is dropped before the objects it was given are replaced. The case loop
        // also resets `mic_` between rounds, so no microphone is left when `said_` is replaced.
        course_.reset();
        said_ = std::make_unique<rt::HeadlessDiagnostics>();
        auto* broker = new AskingBroker;
        broker->now = permission;
        mic_ = std::make_unique<rt::host::DeviceMicrophone>(headless_.events, *said_, std::move(device),
                                                              std::unique_ptr<AskingBroker>(broker));
        rt::Services services;
        services.microphone = mic_.get();
        openHome(services);
    }
    void openRecorder() {
        click(shell::kRecorderLauncher);
        for (int i = 0; i < 100 && clip(practice::kRecorderPanel).isPlaying(); ++i) tick();
        // A fatal assertion returns only from this helper. The caller has to ask
        // `HasFatalFailure()` before going on.
        ASSERT_EQ(clip(practice::kRecorderPanel).currentFrame(), practice::kRecorderOpenFrame);
    }
    std::string note() {
        return object(std::string(practice::kRecorderPanel) + "." + std::string(practice::kRecorderNote))
            .asTextField()
            ->text();
    }
    // Declared before `mic_`, and so destroyed after it, because the microphone is built on these
    // diagnostics.
    std::unique_ptr<rt::HeadlessDiagnostics> said_;
    std::unique_ptr<rt::host::DeviceMicrophone> mic_;
};

TEST_F(MicrophoneSetUp, TheNoteAndTheLineComeFromOpeningTheDevice) {
    const std::string line = "no microphone could be opened; the recorder's takes stay empty\n";
    auto fake = [](bool plugged, bool opens) {
        // Each case holds a factory and not a device: `std::function` and the case table need
        // copyable values, and the device is made only after the driver name is set. The flags are
        // captured by value, as the parameters are gone by the time the factory runs.
        return [=]() -> std::unique_ptr<rt::CaptureDevice> {
            auto capture = std::make_unique<FakeCapture>();
            capture->plugged = plugged;
            capture->opens = opens;
            return capture;
        };
    };
    struct Case {
        const char* what;
        std::function<std::unique_ptr<rt::CaptureDevice>()> device;
        MicPermission permission;
        bool missing;  // the note shows and the terminal has its line
    };
    // The last case differs from the others: the device is there but may not be used, so neither
    // the note nor the line appears, although the take is empty too.
    const Case cases[] = {
        {"listed and opening", fake(true, true), MicPermission::Granted, false},
        {"listed and failing", fake(true, false), MicPermission::Granted, true},
        {"not listed", fake(false, true), MicPermission::Granted, true},
        {"no audio driver", [] { return rt::device::makeSdlCapture(); }, MicPermission::Granted, true},
        {"permission refused", fake(true, true), MicPermission::Denied, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SDL has to be shut down for the new name to count. It matters only to the case with a
        // real SDL capture; the fakes don't look at it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ASSERT_EQ(setenv("SDL_AUDIODRIVER", "no-such-driver", 1), 0);
        open(c.device(), c.permission);
        if (HasFatalFailure()) return;
        // `said_` isn't cleared between the two openings, so the same single line must be its
        // whole text both times, while the note has to show at each opening.
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(testing::Message() << "opening " << opening);
            openRecorder();
            if (HasFatalFailure()) return;
            EXPECT_EQ(note(), c.missing ? std::string(practice::kNoMicrophoneNote) : std::string());
            EXPECT_EQ(said_->text(), c.missing ? line : std::string()) << "one line, at the first opening";
            // The toggles as ever: recording, then a take, empty without a
            // working microphone.
            click("Recordd.rec_btn");
            // The label stands on frame 2 while recording and on frame 1 otherwise, with or
            // without a microphone.
            EXPECT_EQ(clip("Recordd.rec_lab").currentFrame(), 2) << "recording";
            mic_->pump();
            stage().processEvents();
            click("Recordd.rec_btn");
            EXPECT_EQ(clip("Recordd.rec_lab").currentFrame(), 1);
            EXPECT_TRUE(object("Recordd.play_btn").visible());
            if (c.missing || c.permission != MicPermission::Granted)
                EXPECT_EQ(practice::recorderOf(clip(practice::kRecorderPanel))->soundO.bytes(), 0u);
            EXPECT_EQ(said_->text(), c.missing ? line : std::string()) << "nothing more when recording";
            click("Recordd.exitt2");
            tick(200);
        }
        // Course, then microphone, then SDL: each is released before what it depends on.
        course_.reset();
        mic_.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
}

// --- window ----------------------------------------------------------------------

class Window : public faults_test::Run {
protected:
    void SetUp() override {
        openHome();
        router_ = std::make_unique<rt::host::InputRouter>(stage(), headless_.events);
    }
    // A tap at the centre of `path`'s box, in the window's coordinates.
    void tapOn(std::string_view path) {
        rt::DisplayObject& target = object(path);
        rt::Rect box = target.localBounds();
        double x = box.x + box.width / 2, y = box.y + box.height / 2;
        // `apply` changes `x` and `y` in place, so from here on they are stage coordinates.
        stage().worldMatrix(target).apply(x, y);
        double wx, wy;
        router_->fit().toWindow(x, y, wx, wy);
        router_->pointerMove(wx, wy);
        router_->pointerDown(wx, wy);
        router_->pointerUp(wx, wy);
        stage().processEvents();
    }
    std::unique_ptr<rt::host::InputRouter> router_;
};

TEST_F(Window, ResizedRotatedMinimisedAndRestoredTapsStillLandAndTheSoundFollows) {
    struct Step {
        const char* what;
        double width, height;
        bool minimised;
    };
    const Step steps[] = {
        {"the stage's own size", 1280, 720, false},
        {"full HD", 1920, 1080, false},
        {"rotated to portrait", 720, 1280, false},
        {"a narrow strip", 1280, 100, false},
        {"minimised (no size)", 0, 0, true},
        {"restored", 1024, 768, false},
        {"rotated back", 768, 1024, false},
    };
    // Each tap on the clock switches this button's visibility. Keeping the expected state here
    // catches a tap that missed as well as one that counted twice.
    bool shown = object(shell::kNextDelayButton).visible();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        router_->setWindowSize(step.width, step.height);
        // Most steps report the foreground again without having left it, and the sound must simply
        // keep playing.
        router_->foreground(!step.minimised);
        stage().processEvents();
        EXPECT_EQ(clip("soundbackground.soundown").isPlaying(), !step.minimised);
        tick(5);
        // A window without size has no point to tap, so the expected state isn't switched for this
        // step.
        if (step.minimised) continue;
        tapOn(shell::kClock);
        shown = !shown;
        EXPECT_EQ(object(shell::kNextDelayButton).visible(), shown) << "the tap reached clock";
        // Staying on the home frame shows that the tap didn't set off any navigation.
        EXPECT_EQ(root().currentFrame(), faults_test::kHomeFrame);
    }
}

TEST_F(Window, FocusLostAndRegainedAThousandTimesThroughTheRouter) {
    for (int i = 0; i < 1000; ++i) {
        router_->foreground(false);
        // Losing focus twice and regaining it once must bring the sound back, so the calls may not
        // be counted against each other.
        router_->foreground(false);
        stage().processEvents();
        ASSERT_FALSE(clip("soundbackground.soundup").isPlaying()) << i;
        // Alternates between no tick and one tick, so that focus returns both at once and after a
        // frame has passed.
        tick(i % 2);
        router_->foreground(true);
        stage().processEvents();
        ASSERT_TRUE(clip("soundbackground.soundup").isPlaying()) << i;
    }
    EXPECT_TRUE(clip("soundbackground.soundown").isPlaying());
}

// --- web pages -------------------------------------------------------------------

// The opener hands the system's URL opener the address as one argument: a
// stand-in for it records what it got, and shell words in the address stay
// words of the address.
TEST(WebOpener, TheAddressReachesTheSystemAsOneArgumentNeverThroughAShell) {
    std::string pattern = (fs::temp_directory_path() / "course_opener.XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const fs::path dir = pattern;
    const fs::path record = dir / "opened";
    const fs::path opener = dir / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << record.string() << ".part\"\nmv \""
                          << record.string() << ".part\" \"" << record.string() << "\"\n";
    // The script needs its execute permission to be found and started through PATH.
    fs::permissions(opener, fs::perms::owner_all);
    // Copied into a string because the pointer from `getenv` may not survive the `setenv` below,
    // and the old value is needed at the end.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + path).c_str(), 1);

    // The semicolon, `$(`, `|` and the quote would each mean something to a shell. Had one parsed
    // the address, the argument would come out changed or a file called `pwned` might appear in
    // the working directory.
    const std::string address = "https://www.example.org/a;touch${IFS}pwned&b=$(id)|x'y";
    rt::HeadlessDiagnostics said;
    rt::device::DeviceWebOpener web(said);
    web.open(address);
    // The opener runs as a process of its own, so the record can be read only after this wait.
    web.waitForOpeners();
    std::ifstream got(record);
    std::string count, argument;
    std::getline(got, count);
    std::getline(got, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, address);
    EXPECT_FALSE(fs::exists("pwned"));

    // Without this the record of the first address would still be there and the check below could
    // not tell whether a refused one got through.
    fs::remove(record);
    web.open("file:///etc/passwd");
    web.open("--help");
    web.waitForOpeners();
    EXPECT_FALSE(fs::exists(record)) << "refused addresses reach nothing";
    // One message for each refused address; the first address, which was opened, left none.
    EXPECT_EQ(said.messages.size(), 2u) << said.text();
    setenv("PATH", path.c_str(), 1);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

}  // namespace
