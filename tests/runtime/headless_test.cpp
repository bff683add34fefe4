// The headless services: generated sound and the microphone, as tests and
// course-sim rely on them.

#include <gtest/gtest.h>

#include "runtime/headless/headless_services.h"

namespace {

using Type = rt::PlatformEvent::Type;

// Leaves the queue empty, so that a later check sees new events only.
std::vector<rt::PlatformEvent> drain(rt::EventQueue& q) {
    std::vector<rt::PlatformEvent> all;
    while (!q.empty()) all.push_back(q.pop());
    return all;
}

// A feeder handing out `blocks` blocks of one stereo frame (k, -k), then
// nothing.
rt::SampleFeeder counting(int blocks, int& asked) {
    // The count is kept by reference and must outlive the feeder. It includes the calls that yield
    // nothing, so it tells how often the channel was asked.
    return [blocks, &asked](std::vector<float>& out) {
        ++asked;
        // Leaving the block empty is how a feeder says that it has ended.
        if (asked > blocks) return;
        out = {float(asked), -float(asked)};
    };
}

TEST(HeadlessAudio, PullAsksTheNewestRunningChannelAndCompletesItOnce) {
    rt::HeadlessServices h;
    EXPECT_TRUE(h.audio.pull().empty()) << "no channel";
    EXPECT_TRUE(h.events.empty());

    int askedOld = 0, askedNew = 0;
    rt::ChannelId old = h.audio.startGenerated(counting(5, askedOld));
    rt::ChannelId young = h.audio.startGenerated(counting(2, askedNew));
    EXPECT_NE(old, young);
    EXPECT_EQ(h.audio.pull(), (std::vector<float>{1, -1}));
    EXPECT_EQ(h.audio.pull(), (std::vector<float>{2, -2}));
    EXPECT_TRUE(h.events.empty());
    // The third request to a feeder of two blocks: nothing comes back, and that same pull reports
    // the channel as complete.
    EXPECT_TRUE(h.audio.pull().empty());  // young runs dry
    auto events = drain(h.events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, Type::SoundComplete);
    EXPECT_EQ(events[0].channel, young);
    EXPECT_FALSE(h.audio.running(young));
    // The older channel was not asked while the newer one ran; the two are not mixed.
    EXPECT_EQ(askedOld, 0);

    // It begins with its own first block, having missed nothing while it waited.
    EXPECT_EQ(h.audio.pull(), (std::vector<float>{1, -1})) << "the older one is next";
    h.audio.stopChannel(old);
    EXPECT_TRUE(h.audio.pull().empty());
    EXPECT_TRUE(h.events.empty()) << "a stopped channel does not complete";
    EXPECT_EQ(h.audio.stoppedChannels, (std::vector<rt::ChannelId>{old}));
    // Two blocks and the one empty answer. A completed channel is not asked again.
    EXPECT_EQ(askedNew, 3);
}

TEST(HeadlessMicrophone, FeedsCountedSamplesOnlyWhileCapturing) {
    rt::HeadlessServices h;
    h.microphone.feed(4);
    EXPECT_TRUE(h.events.empty()) << "not capturing";
    h.microphone.start();
    h.microphone.feed(2);
    h.microphone.feed(3);
    h.microphone.stop();
    h.microphone.feed(3);
    h.microphone.start();  // counting starts again
    h.microphone.feed(1);
    auto events = drain(h.events);
    ASSERT_EQ(events.size(), 3u);
    // Sample number n is n / 2^24. Scaling a small whole number by a power of two is exact in a
    // float, so the blocks can be compared for equality.
    const float k = 1.0f / 16777216.0f;
    EXPECT_EQ(events[0].type, Type::MicBlock);
    EXPECT_EQ(events[0].samples, (std::vector<float>{1 * k, 2 * k}));
    // The count runs on from one block to the next: 1 and 2 came before, so this one starts at 3.
    EXPECT_EQ(events[1].samples, (std::vector<float>{3 * k, 4 * k, 5 * k}));
    EXPECT_EQ(events[2].samples, (std::vector<float>{1 * k}));

    h.microphone.present = false;
    // The capture begun above is still running and has to end first, or the check could not tell
    // whether start was refused.
    h.microphone.stop();
    h.microphone.start();
    EXPECT_FALSE(h.microphone.capturing()) << "no microphone, no capture";
}

}  // namespace
