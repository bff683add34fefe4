// Deck 1 and the grammar narration on the default package: the slide table
// stepped both ways, the narration turning the slides on its own, steps that
// cut a segment short, and closing the part in the middle of a segment.

#include <optional>

#include "tests/grammar/grammar_fixture.h"

namespace grammar_test {
namespace {

using namespace grammar;

class GrammarDeck : public GrammarSection {
protected:
    void SetUp() override {
        GrammarSection::SetUp();
        openPartOne();
    }

    // The frame a slide starts its clip from: frame 2 or a segment label.
    int startFrame(std::string_view clipName, std::string_view label) {
        rt::Clip& c = narration(clipName);
        if (label.empty()) return 2;
        const int frame = c.frameOfLabel(label);
        EXPECT_GT(frame, 0) << clipName << " lacks label " << label;
        return frame;
    }
    void next() { click(deckControl(kNextControl)); }
    void goToSlide(int slide) {
        click(deckControl(kStartControl));
        while (deck().currentFrame() < slide) next();
    }
};

enum class Move { Start, Next, Back };

struct SlideCase {
    Move move;
    int slide;              // the deck then rests on this slide
    const char* speaks;     // the only clip playing, from its start
    const char* from;       // "" = frame 2, else a segment label
    std::optional<std::pair<const char*, int>> rests;  // a clip the slide stopped, and its frame
};

// Forward from slide 1 to 14 and past the end, back to 2, forward once more.
const SlideCase kSlideCases[] = {
    {Move::Start, 2, "l1", "", {}},
    {Move::Next, 3, "l1", "l1", {{"l2", 1}}},
    {Move::Next, 4, "l2", "l1", {{"l1", 1}}},
    {Move::Next, 5, "l2", "l2", {{"l3", 1}}},
    {Move::Next, 6, "l3", "l1", {{"l2", 1}}},
    {Move::Next, 7, "l3", "l2", {}},
    {Move::Next, 8, "l3", "l3", {{"l4p1", 1}}},
    {Move::Next, 9, "l4p1", "l1", {{"l3", 1}}},
    {Move::Next, 10, "l4p1", "l2", {{"l4p2", 2}}},
    {Move::Next, 11, "l4p2", "l1", {{"l4p1", 2}}},
    {Move::Next, 12, "l4p2", "l2", {}},
    {Move::Next, 13, "l4p2", "l3", {}},
    {Move::Next, 14, "l4p2", "l4", {}},
    {Move::Back, 13, "l4p2", "l3", {}},
    {Move::Back, 12, "l4p2", "l2", {}},
    {Move::Back, 11, "l4p2", "l1", {{"l4p1", 2}}},
    {Move::Back, 10, "l4p1", "l2", {{"l4p2", 2}}},
    {Move::Back, 9, "l4p1", "l1", {{"l3", 1}}},
    {Move::Back, 8, "l3", "l3", {{"l4p1", 1}}},
    {Move::Back, 7, "l3", "l2", {}},
    {Move::Back, 6, "l3", "l1", {{"l2", 1}}},
    {Move::Back, 5, "l2", "l2", {{"l3", 1}}},
    {Move::Back, 4, "l2", "l1", {{"l1", 1}}},
    {Move::Back, 3, "l1", "l1", {{"l2", 1}}},
    {Move::Back, 2, "l1", "", {}},
    // Slide 2 gave nextgarmar6 its handler a second time: still one step.
    {Move::Next, 3, "l1", "l1", {{"l2", 1}}},
};

TEST_F(GrammarDeck, EachSlideSpeaksItsOwnSegmentFromItsStart) {
    for (const SlideCase& c : kSlideCases) {
        SCOPED_TRACE("to slide " + std::to_string(c.slide));
        tick(7);  // into the segment, so that a restart shows
        const std::string_view control = c.move == Move::Start  ? kStartControl
                                         : c.move == Move::Next ? kNextControl
                                                                : kPreviousControl;
        click(deckControl(control));
        EXPECT_TRUE(restsOn(deck(), c.slide));
        EXPECT_EQ(narration(c.speaks).currentFrame(), startFrame(c.speaks, c.from));
        EXPECT_EQ(speaking(), std::vector<std::string>{c.speaks});
        if (c.rests) {
            EXPECT_TRUE(restsOn(narration(c.rests->first), c.rests->second)) << c.rests->first;
        }
        if (c.slide == 14) {
            // The last slide: a step forward changes nothing.
            tick(3);
            const int frame = narration("l4p2").currentFrame();
            next();
            EXPECT_TRUE(restsOn(deck(), 14));
            EXPECT_EQ(narration("l4p2").currentFrame(), frame);
            EXPECT_TRUE(narration("l4p2").isPlaying());
        }
        EXPECT_EQ(find(deckControl(kPreviousControl)) != nullptr, c.slide >= 3) << "no step back on slides 1 and 2";
    }
}

// The segments of deck 1 in order: the clip, its start, and the frame that
// ends the segment and turns the slide.
struct Segment {
    int slide;
    const char* clip;
    const char* from;
    int end;
};

const Segment kDeckOneSegments[] = {
    {2, "l1", "", 11803},    {3, "l1", "l1", 16749},  {4, "l2", "l1", 7059},   {5, "l2", "l2", 12261},
    {6, "l3", "l1", 4298},   {7, "l3", "l2", 11131},  {8, "l3", "l3", 16186},  {9, "l4p1", "l1", 2466},
    {10, "l4p1", "l2", 7023}, {11, "l4p2", "l1", 3975}, {12, "l4p2", "l2", 8030}, {13, "l4p2", "l3", 13863},
    {14, "l4p2", "l4", 19450},
};

TEST_F(GrammarDeck, TheNarrationAloneCarriesTheDeckToSlideFourteen) {
    click(deckControl(kStartControl));
    std::uint64_t segmentStart = now();
    const Segment* previous = nullptr;
    for (const Segment& s : kDeckOneSegments) {
        SCOPED_TRACE("slide " + std::to_string(s.slide));
        ASSERT_TRUE(restsOn(deck(), s.slide));
        const int from = startFrame(s.clip, s.from);
        ASSERT_EQ(narration(s.clip).currentFrame(), from);
        EXPECT_EQ(speaking(), std::vector<std::string>{s.clip});
        if (previous && std::string_view(previous->clip) != s.clip) {
            EXPECT_FALSE(narration(previous->clip).isPlaying()) << previous->clip << " rests";
        }
        EXPECT_EQ(grammarAudible(), 1);

        // The segment's end frame comes exactly (end - from) ticks later.
        const std::uint64_t due = segmentStart + static_cast<std::uint64_t>(s.end - from);
        if (s.slide < 14) {
            tickUntil([&] { return deck().currentFrame() != s.slide; }, s.end - from + 1);
            EXPECT_EQ(now(), due);
        } else {
            tickUntil([&] { return !narration(s.clip).isPlaying(); }, s.end - from + 1);
            EXPECT_EQ(now(), due);
            EXPECT_EQ(narration(s.clip).currentFrame(), 19450);
        }
        segmentStart = now();
        previous = &s;
    }
    tick(200);
    EXPECT_TRUE(restsOn(deck(), 14));
    EXPECT_TRUE(restsOn(narration("l4p2"), 19450));
    EXPECT_TRUE(speaking().empty());
    for (const char* name : {"l1", "l2", "l3"}) EXPECT_TRUE(restsOn(narration(name), 1)) << name;
    EXPECT_TRUE(restsOn(narration("l4p1"), 2)) << "slide 11 left it on frame 2";
}

TEST_F(GrammarDeck, AStepCutsTheSegmentShortAndItsTurnFrameNeverComes) {
    // Within one clip: l1 jumps past its turn frame to "l1".
    goToSlide(2);
    tickUntil([&] { return narration("l1").currentFrame() == 11803 - 40; }, 12000);
    next();
    EXPECT_EQ(narration("l1").currentFrame(), startFrame("l1", "l1"));
    tick(80);
    EXPECT_TRUE(restsOn(deck(), 3));

    // Across clips: l4p1 rests on frame 2 before its final frame 7023.
    while (deck().currentFrame() < 10) next();
    tickUntil([&] { return narration("l4p1").currentFrame() == 7023 - 100; }, 5000);
    next();
    EXPECT_TRUE(restsOn(deck(), 11));
    EXPECT_TRUE(restsOn(narration("l4p1"), 2));
    const int from = startFrame("l4p2", "l1");
    tick(200);
    EXPECT_TRUE(restsOn(deck(), 11)) << "l4p1's 7023 would have come 100 ticks in";
    EXPECT_EQ(narration("l4p2").currentFrame(), from + 200);
    EXPECT_EQ(speaking(), std::vector<std::string>{"l4p2"});
}

TEST_F(GrammarDeck, ClosingThePartMidSegmentSilencesEveryClip) {
    goToSlide(6);
    tick(100);
    ASSERT_EQ(speaking(), std::vector<std::string>{"l3"});
    click(kCloseControlPath);
    tick();
    expectAllRewound();
    EXPECT_TRUE(restsOn(deck(), 1));
    EXPECT_EQ(grammarAudible(), 0);

    // l3's later turn frames step nothing.
    tick(4300);
    expectAllRewound();
    EXPECT_TRUE(restsOn(deck(), 1));

    openPart();
    EXPECT_TRUE(restsOn(deck(), 1));
    tick(60);
    EXPECT_TRUE(speaking().empty()) << "silence until startg";
    EXPECT_EQ(grammarAudible(), 0);
}

}  // namespace
}  // namespace grammar_test
