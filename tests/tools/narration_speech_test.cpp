// The builder's speech on its own: a request always gives the same samples,
// whichever process speaks it and in whatever order; the text the voices
// read; the trimming and levelling; the cache that keeps it all.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/build_cache.h"
#include "tools/speech.h"
#include "tools/speech_measure.h"

namespace fs = std::filesystem;

namespace {

build::SpeechRequest request(std::string text, std::string voice, double pitch = 0) {
    build::SpeechRequest r;
    r.text = std::move(text);
    r.voice = std::move(voice);
    r.pitch = pitch;
    r.what = "a test line";
    return r;
}

TEST(Speech, TheSameRequestGivesTheSameSamplesWhoeverSpeaksItAndWhen) {
    // Two voices whose excitation draws on the synthesizer's noise source;
    // the one with a pitch also switches its intonation model.
    const std::vector<build::SpeechRequest> batch{request("She said that the office was moving.", "rms", 120),
                                                  request("Did she say anything about parking?", "awb"),
                                                  request("Yes, she told us there wasn't any.", "rms")};
    build::SpeechBank workers({2, build::ProgressStyle::Silent});
    ASSERT_TRUE(workers.prepare(batch));
    EXPECT_EQ(workers.spokenCount(), 3);

    // Here, in another order, with the voices' state left by other requests.
    build::SpeechBank here({1, build::ProgressStyle::Silent});
    for (int i : {2, 0, 1}) {
        SCOPED_TRACE(batch[static_cast<std::size_t>(i)].text);
        auto mine = here.speak(batch[static_cast<std::size_t>(i)]);
        auto theirs = workers.speak(batch[static_cast<std::size_t>(i)]);
        ASSERT_TRUE(mine && theirs);
        EXPECT_FALSE(mine.value()->samples.empty());
        EXPECT_EQ(mine.value()->samples, theirs.value()->samples);
    }
}

TEST(Speech, AnUnknownVoiceIsNamedWithWhatAskedForIt) {
    build::SpeechBank bank({2, build::ProgressStyle::Silent});
    auto prepared = bank.prepare({request("Hello.", "bob")});
    ASSERT_FALSE(prepared);
    EXPECT_EQ(prepared.error().message, "speech: a test line: unknown voice \"bob\"");
    auto spoken = bank.speak(request("Hello.", ""));
    ASSERT_FALSE(spoken);
    EXPECT_EQ(spoken.error().message, "speech: a test line: unknown voice \"\"");
}

TEST(Speech, TheVoicesReadPlainText) {
    const struct {
        std::string written, read;
    } cases[] = {
        {"Tell her we\xe2\x80\x99re near the Oak Tree Caf\xc3\xa9.", "Tell her we're near the Oak Tree Cafe."},
        {"\xe2\x80\x9cI\xe2\x80\x99m tired,\xe2\x80\x9d she said \xe2\x80\x94 twice.", "\"I'm tired,\" she said , twice."},
        {"one\n  two\tthree  ", "one two three"},
        {"Wait\xe2\x80\xa6 what?", "Wait... what?"},
        {"a broken \xc3 byte", "a broken byte"},
        {"\xe6\x97\xa5 only", "only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(build::speakableText(c.written), c.read);
    }
    // What is read is what is cached: the same words in other typography
    // are one speech.
    EXPECT_EQ(build::speechKey(request("we\xe2\x80\x99re\nhere", "slt")), build::speechKey(request("we're here", "slt")));
    EXPECT_NE(build::speechKey(request("we're here", "slt")), build::speechKey(request("we're here", "slt", 180)));
}

TEST(Speech, FinishingTrimsTheSilenceAndLevelsTheSpeech) {
    // Half a second of silence, a quiet tone, half a second of silence.
    std::vector<std::int16_t> raw(8000, 0);
    for (int i = 0; i < 16000; ++i) raw.push_back(static_cast<std::int16_t>(1500 * std::sin(i * 0.2)));
    raw.insert(raw.end(), 8000, 0);
    const build::Speech speech = build::finishSpeech(raw, 16000);
    // The second of tone with its short margins.
    EXPECT_NEAR(speech.seconds(), 1.07, 0.01);
    double energy = 0, peak = 0;
    for (float s : speech.samples) {
        energy += double(s) * s;
        peak = std::max(peak, double(std::fabs(s)));
    }
    EXPECT_NEAR(std::sqrt(energy / speech.samples.size()), 0.1, 0.01);
    EXPECT_LT(peak, 0.9);
    EXPECT_EQ(speech.samples.front(), 0.0f);
    EXPECT_EQ(speech.samples.back(), 0.0f);

    EXPECT_TRUE(build::finishSpeech(std::vector<std::int16_t>(16000, 3), 16000).samples.empty());
    // Another rate is brought to the package's.
    EXPECT_NEAR(build::finishSpeech(std::vector<std::int16_t>(raw.begin(), raw.end()), 8000).seconds(), 2.1, 0.05);
}

// The measures the speech report and the package tests count with.
TEST(SpeechMeasure, WordsAreCountedAndComparedAsARecognizerWritesThem) {
    namespace M = build::measure;
    EXPECT_EQ(M::wordCount("OK, I'll call you \xe2\x86\x92 later."), 5);
    EXPECT_EQ(M::words("OK, I'll call. Don't!"), (std::vector<std::string>{"okay", "i", "will", "call", "do", "not"}));
    EXPECT_EQ(M::words("won't can't she's"), (std::vector<std::string>{"will", "not", "can", "not", "she's"}));
    EXPECT_EQ(M::words("Number 12, at 100 or 45"), (std::vector<std::string>{"number", "twelve", "at", "one", "hundred",
                                                                             "or", "forty", "five"}));
    const struct {
        const char *meant, *heard;
        int errors;
    } cases[] = {
        {"I'll call you back", "i will call you back", 0},
        {"Ok then", "okay then", 0},
        {"the engine sounds strange", "the engine sound strange", 1},  // one substitution
        {"she's your cousin too", "she's your cars and two", 3},      // two substitutions, one insertion
        {"a long hour", "", 3},                                       // every word deleted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meant);
        const M::WordErrors e = M::wordErrors(M::words(c.meant), M::words(c.heard));
        EXPECT_EQ(e.errors, c.errors);
        EXPECT_EQ(e.words, static_cast<int>(M::words(c.meant).size()));
    }
    EXPECT_NEAR(M::semitones(100, 200), 12, 1e-9);
    EXPECT_NEAR(M::semitones(120, 100), -3.16, 0.01);
    // A second of silence between two tenths of a tone.
    std::vector<float> sound(1600, 0.5f);
    for (std::size_t i = 0; i < sound.size(); ++i) sound[i] = i % 2 ? 0.5f : -0.5f;
    sound.insert(sound.end(), 16000, 0.0f);
    sound.insert(sound.end(), 1600, 0.5f);
    EXPECT_NEAR(M::longestSilence(sound, 16000), 1.0, 0.02);
    EXPECT_NEAR(M::soundSpan(sound, 16000).seconds(), 1.2, 0.02);
}

TEST(BuildCache, KeepsBytesUnderTheirKeyAndTrustsNoDamagedFile) {
    const fs::path dir = fs::temp_directory_path() / ("narration_cache_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const build::BuildCache cache(dir);
    EXPECT_FALSE(cache.read("speech", "a"));
    cache.write("speech", "a", std::string("\0\1bytes", 7));
    EXPECT_EQ(cache.read("speech", "a").value_or(""), std::string("\0\1bytes", 7));
    EXPECT_FALSE(cache.read("sound", "a"));
    EXPECT_FALSE(cache.read("speech", "b"));

    // Cut short, or garbled: recomputed, never used.
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(dir)) {
        if (!file.is_regular_file()) continue;
        const auto size = fs::file_size(file.path());
        fs::resize_file(file.path(), size - 3);
        EXPECT_FALSE(cache.read("speech", "a"));
        std::ofstream(file.path(), std::ios::binary) << "garbage";
        EXPECT_FALSE(cache.read("speech", "a"));
    }
    EXPECT_FALSE(build::BuildCache().enabled());
    fs::remove_all(dir);
}

}  // namespace
