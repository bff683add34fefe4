// The desktop's decoders at load time: a sound decoded to its end or to the
// bound it is given, a picture row by row, the jobs side by side.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "runtime/device/asset_decoding.h"
#include "tests/content/damaged_assets.h"
#include "tests/content/temp_dir.h"

namespace {

using content_test::TempDir;

TEST(DesktopAssetDecoder, ASoundIsDecodedToItsEndOrToTheBound) {
    TempDir dir;
    const std::string file = dir.write("ten.wav", content_test::wavFile(8000, 80000)).string();  // 10 s
    const rt::device::DesktopAssetDecoder decoder;

    auto whole = decoder.decodeSound(file, 20);
    // The bound is in seconds and lies beyond the sound's 10, so decoding stops at the end of the
    // file and nothing more is left.
    ASSERT_TRUE(whole) << whole.error().message;
    EXPECT_EQ(whole.value().rate, 8000);
    EXPECT_EQ(whole.value().channels, 1);
    EXPECT_EQ(whole.value().frames, 80000);
    EXPECT_FALSE(whole.value().more);

    auto second = decoder.decodeSound(file, 1);
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_TRUE(second.value().more);
    // One second at 8000 Hz is 8000 frames. The decoder may finish the read that crosses the
    // bound, so the count is a range and callers can't rely on exactly 8000.
    EXPECT_GE(second.value().frames, 8000);
    EXPECT_LT(second.value().frames, 8000 + 16384);  // one read past the bound at most

    auto none = decoder.decodeSound(dir.write("text.wav", "not a sound").string(), 1);
    ASSERT_FALSE(none);
    EXPECT_FALSE(none.error().message.empty());
}

TEST(DesktopAssetDecoder, APictureIsDecodedWholeOrNamedAsDamaged) {
    TempDir dir;
    const rt::device::DesktopAssetDecoder decoder;
    auto whole = decoder.decodePicture(dir.write("whole.png", content_test::wholePng()).string());
    ASSERT_TRUE(whole) << whole.error().message;
    EXPECT_EQ(whole.value().width, 8);
    EXPECT_EQ(whole.value().height, 8);
    auto damaged = decoder.decodePicture(dir.write("bad.png", content_test::damagedPngs().front().bytes).string());
    ASSERT_FALSE(damaged);
    // The whole message is compared, so a change in the decoder's wording fails here even if the
    // damage is still noticed.
    EXPECT_EQ(damaged.error().message, "IDAT: CRC error");
}

TEST(DesktopAssetDecoder, EveryJobRunsOnceAndOffTheThreadThatAsks) {
    const rt::device::DesktopAssetDecoder decoder;
    constexpr std::size_t kJobs = 100;
    // One counter for each job shows both a skipped job and one run twice, which a single total
    // could miss. They are atomic because jobs may run at the same time; the set of thread ids
    // needs the mutex for the same reason.
    std::atomic<int> runs[kJobs] = {};
    std::mutex lock;
    std::set<std::thread::id> threads;
    decoder.forEach(kJobs, [&](std::size_t i) {
        ++runs[i];
        std::lock_guard<std::mutex> held(lock);
        threads.insert(std::this_thread::get_id());
    });
    // The counters are read straight after forEach, and the jobs hold references to locals, so
    // forEach must not return before the last job has ended.
    for (std::size_t i = 0; i < kJobs; ++i) EXPECT_EQ(runs[i], 1) << i;
    // The calling thread must not appear in the set: it waits and takes no job itself.
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    decoder.forEach(0, [](std::size_t) { ADD_FAILURE() << "no job to run"; });
}

}  // namespace
