// The course's recordings: every piece of speech in a Piper voice has its
// current recording kept with the course source; a changed line is found
// stale and recorded again alone; the bank speaks a piece without its
// recording with Flite (or, strict, refuses to); the thinking time a
// grammar pause leaves.

#include <gtest/gtest.h>

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tools/course_source.h"
#include "tools/course_speech.h"
#include "tools/recordings.h"
#include "tools/speech.h"

namespace fs = std::filesystem;

namespace {

// This runs on the real course folder, not a scratch one, so editing a spoken line there without
// recording it again makes it fail. The course and its index must both load before anything is
// compared.
TEST(Recordings, EveryPieceOfTheCourseHasItsCurrentRecording) {
    auto course = build::loadCourseSource(COURSE_SOURCE_DIR);
    ASSERT_TRUE(course) << course.error().message;
    auto recordings = build::Recordings::load(fs::path(COURSE_SOURCE_DIR) / "recordings");
    ASSERT_TRUE(recordings) << recordings.error().message;
    // A set, so that pieces sharing one recording id count once when the index's size is compared
    // below.
    std::set<std::string> used;
    int missing = 0;
    for (const build::SpeechRequest& request : build::courseSpeech(course.value())) {
        ASSERT_TRUE(build::isRecordedVoice(request.voice)) << request.what << " is in the Flite voice " << request.voice;
        used.insert(build::recordingId(request));
        if (recordings.value().holds(request)) continue;
        // Every missing piece is counted, but only the first 20 are spelled out; with 25 missing,
        // the log has 20 named failures and the total from the check after the loop.
        if (++missing <= 20) ADD_FAILURE() << request.what << " " << recordings.value().whyNot(request);
    }
    EXPECT_EQ(missing, 0) << "run ./scripts/record";
    // The sizes prove there are no leftovers only when nothing is missing. One changed line gives
    // a new id in `used` while its old one stays in the index, so the sizes still agree and only
    // the missing count shows it.
    EXPECT_EQ(recordings.value().size(), used.size()) << "the index lists recordings nothing speaks";
}

// A folder for one test, removed after it.
class Scratch {
public:
    // The process id keeps test processes running side by side apart, and clearing first drops
    // what an earlier process with the same id left. Two Scratch objects alive at once in one
    // process would share the folder, and the second would wipe the first's files.
    Scratch() : dir_(fs::temp_directory_path() / ("recordings_test_" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "spoken");
    }
    ~Scratch() { fs::remove_all(dir_); }
    const fs::path& dir() const { return dir_; }

    // What the recorder would have said for `request`: a voiced tone at its
    // voice's own rate.
    void speak(const build::SpeechRequest& request, double seconds = 0.8) const {
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        // The file is named by the request's id, which is how the import finds it. A request whose
        // words change gets another id, so it needs its own call to speak.
        const std::string path = (dir_ / "spoken" / (build::recordingId(request) + ".wav")).string();
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        // A failed ASSERT returns from this function only; the calling test carries on without the
        // file.
        ASSERT_NE(file, nullptr);
        // 0.8 s at 22050 samples a second is 17640 samples.
        std::vector<short> samples(static_cast<std::size_t>(seconds * info.samplerate));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<short>(8000 * std::sin(2 * 3.14159265358979 * 180.0 * i / info.samplerate));
        // The count is in samples, which equals frames here because the file has one channel.
        sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(file);
    }

private:
    fs::path dir_;
};

// Voice and rate are fixed, so two pieces differ only in what they are called, their text and
// their pitch.
build::SpeechRequest piece(std::string what, std::string text, double pitch = 0) {
    build::SpeechRequest request;
    request.what = std::move(what);
    request.text = std::move(text);
    request.voice = "en_US-john-medium";
    request.pitch = pitch;
    request.rate = 0.9;
    return request;
}

// The steps build on one another: import both lines, change one, fail an import, then import
// again. The counts at the end depend on the files the earlier steps left in `dir`.
TEST(Recordings, AChangedLineIsStaleAndIsTheOnlyOneRecordedAgain) {
    Scratch scratch;
    const fs::path dir = scratch.dir() / "recordings";
    std::vector<build::SpeechRequest> course{piece("lesson 1, line 1", "Hi, Dan."),
                                             piece("lesson 1, line 2", "Hello, Tom.", 125)};
    for (const build::SpeechRequest& r : course) scratch.speak(r);
    auto first = build::importRecordings(course, scratch.dir() / "spoken", dir);
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_EQ(first.value().added, 2);

    auto recordings = build::Recordings::load(dir);
    ASSERT_TRUE(recordings);
    for (const build::SpeechRequest& r : course) {
        SCOPED_TRACE(r.what);
        EXPECT_TRUE(recordings.value().holds(r));
        auto speech = recordings.value().read(r);
        ASSERT_TRUE(speech) << speech.error().message;
        // The bound sits well below the tone's 0.8 s, since the pitched line plays shorter.
        EXPECT_GT(speech.value().seconds(), 0.5);
    }
    // The pitch moved by playing the recording faster: line 2 is shorter.
    EXPECT_LT(recordings.value().read(course[1]).value().seconds(), recordings.value().read(course[0]).value().seconds());
    EXPECT_EQ(build::recordingPlan(course, recordings.value()), "");

    // An author changes line 2's words: it alone is to record.
    course[1].text = "Hello, Tom. Welcome back.";
    EXPECT_FALSE(recordings.value().holds(course[1]));
    EXPECT_EQ(recordings.value().whyNot(course[1]), "has a stale recording (its words or settings changed)");
    EXPECT_EQ(recordings.value().whyNot(piece("lesson 9, line 1", "New.")), "has no recording");
    const std::string plan = build::recordingPlan(course, recordings.value());
    EXPECT_NE(plan.find("\"what\":\"lesson 1, line 2\""), std::string::npos) << plan;
    EXPECT_EQ(plan.find("line 1\""), std::string::npos) << plan;

    // Importing without its recording names it; with it, the old one goes.
    auto unrecorded = build::importRecordings(course, scratch.dir() / "none", dir);
    ASSERT_FALSE(unrecorded);
    EXPECT_NE(unrecorded.error().message.find("record: lesson 1, line 2: not recorded"), std::string::npos);
    scratch.speak(course[1]);
    auto second = build::importRecordings(course, scratch.dir() / "spoken", dir);
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_EQ(second.value().added, 1);
    EXPECT_EQ(second.value().kept, 1);
    EXPECT_EQ(second.value().removed, 0);  // the stale file went when the first import failed
    auto after = build::Recordings::load(dir);
    ASSERT_TRUE(after);
    EXPECT_EQ(after.value().size(), 2u);
    int files = 0;
    // Each comparison adds 0 or 1. Counting only .ogg files leaves out the index and checks the
    // disk itself, where size() speaks for the index.
    for (const auto& entry : fs::directory_iterator(dir)) files += entry.path().extension() == ".ogg";
    EXPECT_EQ(files, 2);
}

TEST(Recordings, AMalformedIndexIsNamedWithItsLine) {
    Scratch scratch;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load. The comment counts as a line, which puts the bad one at 3.
    std::ofstream(scratch.dir() / "index.txt") << "# a comment\n0123456789abcdef lesson 1, line 1\nnot a line\n";
    auto loaded = build::Recordings::load(scratch.dir());
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message, (scratch.dir() / "index.txt").string() +
                                          ":3: not a recording's line (an id of 16 hex digits, then what it speaks)");
}

TEST(Recordings, WithoutItsRecordingAPieceIsSpokenByFliteOrRefusedWhenStrict) {
    Scratch scratch;
    const build::SpeechRequest recorded = piece("lesson 1, line 1", "Hi, Dan.");
    const build::SpeechRequest changed = piece("lesson 1, line 2", "Hello, Tom.");
    scratch.speak(recorded);
    // Only the first piece is imported, so `changed` has no entry at all and is reported as having
    // no recording, not as stale.
    ASSERT_TRUE(build::importRecordings({recorded}, scratch.dir() / "spoken", scratch.dir() / "recordings"));
    // One loaded set, shared read-only by the lenient and the strict bank.
    auto recordings = std::make_shared<const build::Recordings>(build::Recordings::load(scratch.dir() / "recordings").value());

    build::SpeechBank bank({1, build::ProgressStyle::Silent});
    bank.setRecordings(recordings);
    ASSERT_TRUE(bank.prepare({recorded}));
    EXPECT_EQ(bank.recordedCount(), 1);
    // Checked before the second prepare, since that one brings in Flite for the piece without a
    // recording.
    EXPECT_FALSE(bank.usedFlite());
    ASSERT_TRUE(bank.prepare({recorded, changed}));
    EXPECT_TRUE(bank.usedFlite());
    ASSERT_EQ(bank.standIns().size(), 1u);
    EXPECT_EQ(bank.standIns()[0], "lesson 1, line 2 has no recording");
    // Speaking the piece after preparing it must not list it a second time, which the count below
    // checks.
    auto spoken = bank.speak(changed);
    ASSERT_TRUE(spoken);
    EXPECT_GT(spoken.value()->seconds(), 0.3);
    EXPECT_EQ(bank.standIns().size(), 1u) << "each piece is named once";

    // The same pieces and recordings as above; only the rule differs, and the refusal already
    // comes from prepare, before anything is spoken.
    build::SpeechBank strict({1, build::ProgressStyle::Silent, build::RecordingRule::Strict});
    strict.setRecordings(recordings);
    auto refused = strict.prepare({recorded, changed});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "speech: lesson 1, line 2 has no recording; run ./scripts/record");
}

// The first three answers fit 3 s plus half a second a word: 6 words give 6.0, 7 give 6.5 and 1
// gives 3.5. The last has 13 words after the colon, which would make 9.5, and is held at 6.9.
TEST(Recordings, APlainPauseLeavesTimeToThinkOfTheAnswerAndSayIt) {
    const struct {
        const char* answer;
        double seconds;
    } cases[] = {
        {"The answer is: Ben said that he was cold.", 6.0},  // 6 words after the colon
        {"Kim told Joe that she was hungry.", 6.5},
        {"Yes.", 3.5},
        {"The answer is: Lisa said that she lived near the station, and that she liked it.", 6.9},  // under 7 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_DOUBLE_EQ(build::thinkingPause(c.answer), c.seconds);
    }
    // Each sentence becomes a part, five in all, and a pause mark is not a part but sets the
    // pauseAfter of the sentence before it.
    auto parts = build::splitNarration("Try it. Ben says: I'm cold. [pause] The answer is: Ben said that he was cold. "
                                       "Then a rest. [pause 2] And on.");
    ASSERT_TRUE(parts) << parts.error().message;
    ASSERT_EQ(parts.value().size(), 5u);
    // The length comes from the one sentence after the mark, 6 words after its colon. Counting
    // "Then a rest." as well would make 9 words and reach the 6.9 limit.
    EXPECT_DOUBLE_EQ(parts.value()[1].pauseAfter, 6.0);
    EXPECT_DOUBLE_EQ(parts.value()[3].pauseAfter, 2.0);  // a mark with its seconds keeps them
    EXPECT_DOUBLE_EQ(parts.value()[0].pauseAfter, 0.0);
}

}  // namespace
