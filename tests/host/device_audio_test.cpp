// The sound output with SDL's audio drivers: a device that plays (the dummy
// driver, which takes buffers at the real pace) and no device at all.

#include "runtime/host/device_audio.h"
#include "runtime/device/sdl_sound_driver.h"
#include "runtime/device/sndfile_source.h"
#include "runtime/soundtouch/soundtouch_stretch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/host/steady_clock.h"
#include "runtime/headless/headless_services.h"

namespace {

// Runs the main loop's part until the generated sound completes or `limit`
// seconds pass; returns whether it completed.
bool playsOut(rt::host::DeviceAudio& audio, rt::EventQueue& events, double limit) {
    double start = rt::host::steadySeconds();
    while (rt::host::steadySeconds() - start < limit) {
        audio.pump(rt::host::steadySeconds());
        while (!events.empty())
            if (events.pop().type == rt::PlatformEvent::Type::SoundComplete) return true;
        SDL_Delay(2);
    }
    return false;
}

rt::SampleFeeder shortTake(int& handed) {
    return [&handed](std::vector<float>& block) {
        if (handed >= 4410) return;  // a tenth of a second, then dry
        block.assign(2 * 4410, 0.25f);
        handed += 4410;
    };
}

TEST(DeviceAudio, PlaysOnADeviceAndReportsTheGeneratedSoundComplete) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    rt::EventQueue events;
    rt::HeadlessDiagnostics said;
    rt::host::DeviceAudio audio(events, said, rt::device::makeSdlSoundDriver(), rt::device::openSoundFile,
                                rt::soundtouch::makeSoundTouchStretch);
    ASSERT_TRUE(audio.open()) << SDL_GetError();
    int handed = 0;
    audio.startGenerated(shortTake(handed));
    EXPECT_TRUE(playsOut(audio, events, 5));
    EXPECT_GT(audio.mixer().framesRendered(), 4410u);
    audio.close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(DeviceAudio, WithoutAnOutputDeviceTheRunGoesOnSilent) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "no-such-driver", 1), 0);
    rt::EventQueue events;
    rt::HeadlessDiagnostics said;
    rt::host::DeviceAudio audio(events, said, rt::device::makeSdlSoundDriver(), rt::device::openSoundFile,
                                rt::soundtouch::makeSoundTouchStretch);
    EXPECT_FALSE(audio.open());
    EXPECT_FALSE(audio.open());
    ASSERT_EQ(said.messages.size(), 1u) << "said once: " << said.text();
    EXPECT_NE(said.text().find("running silent"), std::string::npos);
    EXPECT_FALSE(audio.deviceOpen());
    // The recorder's playback still plays out (into nothing) and completes.
    int handed = 0;
    audio.startGenerated(shortTake(handed));
    EXPECT_TRUE(playsOut(audio, events, 5));
    EXPECT_FALSE(audio.clockSeconds(rt::host::steadySeconds())) << "the frame clock keeps to the wall clock";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(DeviceAudio, ADeviceGoneInUseLeavesTheRunSilentAndGoingOn) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    rt::EventQueue events;
    rt::HeadlessDiagnostics said;
    rt::host::DeviceAudio audio(events, said, rt::device::makeSdlSoundDriver(), rt::device::openSoundFile,
                                rt::soundtouch::makeSoundTouchStretch);
    ASSERT_TRUE(audio.open());
    int handed = 0;
    audio.startGenerated(shortTake(handed));
    audio.pump(rt::host::steadySeconds());
    // SDL names the device in its removal notice; the dummy device is 2 or
    // so, but any id other than ours changes nothing.
    audio.deviceRemoved(999);
    EXPECT_TRUE(audio.deviceOpen());
    for (std::uint32_t id = 1; id < 16 && audio.deviceOpen(); ++id) audio.deviceRemoved(id);
    EXPECT_NE(said.text().find("went away"), std::string::npos);
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_TRUE(playsOut(audio, events, 5));
    audio.deviceAdded();
    EXPECT_TRUE(audio.deviceOpen()) << "a device that comes back is taken up";
    audio.close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
