// The quiz: the panel's states with its launcher and exit, the check and
// show-answer of the items, and stepping through the thirty items.

#include <map>
#include <vector>

#include "practice/quiz.h"
#include "practice_fixture.h"

namespace {

using practice::isQuizItem;

// The expected answers as the package gives them to levelqiz's frames.
std::map<int, std::string> packageAnswers() {
    const rt::Library& library = practice_test::defaultLibrary();
    // Stays null unless a placement named levelqiz is found inside the quiz panel, two levels
    // below the root.
    const rt::ClipDef* quiz = nullptr;
    for (const rt::Placement& p : library.find(library.rootSymbol)->clip().children)
        if (p.instanceName == practice::kQuizPanel)
            for (const rt::Placement& q : library.find(p.symbol)->clip().children)
                if (q.instanceName == "levelqiz") quiz = &library.find(q.symbol)->clip();
    std::map<int, std::string> answers;
    // A missing quiz gives an empty map, which the count of 30 in the fixture's SetUp then
    // reports.
    if (!quiz) return answers;
    // The frame number serves as the item number. Actions without an "answer" argument are passed
    // over, so frames without an item get no entry.
    for (const auto& [frame, action] : quiz->actions)
        if (auto it = action.args.find("answer"); it != action.args.end()) answers[frame] = it->second;
    return answers;
}

// The same text with every ASCII apostrophe made typographic (U+2019).
std::string typographic(const std::string& text) {
    std::string out;
    // Going byte by byte is sound for UTF-8, where an ASCII apostrophe is never part of a longer
    // character. The new mark takes three bytes: "couldn't" grows from 8 bytes to 10.
    for (char c : text) out += c == '\'' ? std::string("\u2019") : std::string(1, c);
    return out;
}

class Quiz : public practice_test::Run {
protected:
    void SetUp() override {
        Run::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it must be asked
        // for here before going on.
        if (HasFatalFailure()) return;
        answers_ = packageAnswers();
        ASSERT_EQ(answers_.size(), 30u);
        // Comes last, so each test starts with the panel open and the quiz on item 1.
        openPanel();
    }

    rt::Clip& panel() { return clip(practice::kQuizPanel); }
    // The accessors look the object up by its path at each call, so the tests hold no reference to
    // an object across a change of frame.
    rt::Clip& quiz() { return clip("quizehome.levelqiz"); }
    std::string verdict() { return labelOf(practice::kVerdictPath); }
    // Builds the path of a control of item n: "input_txt" and 7 give
    // "quizehome.levelqiz.input_txt7".
    std::string item(const char* control, int n) { return "quizehome.levelqiz." + std::string(control) + std::to_string(n); }

    void openPanel() {
        click(shell::kQuizLauncher);
        tickUntilStopped(practice::kQuizPanel);
        // The opening run has to stop on the open frame; the tests press the quiz's controls only
        // after that.
        ASSERT_EQ(panel().currentFrame(), 15);
    }
    void next() { click("quizehome.levelqiz.nextp"); }
    void previous() { click("quizehome.levelqiz.prevp"); }
    // Steps with nextp or prevp until the quiz stands on `frame`.
    void goTo(int frame) {
        // The longest way, from 1 to 32, is 31 steps, so 64 is enough; the bound ends the loop if
        // a press does not move the quiz.
        for (int guard = 0; guard < 64 && quiz().currentFrame() != frame; ++guard)
            quiz().currentFrame() < frame ? next() : previous();
        ASSERT_EQ(quiz().currentFrame(), frame);
    }
    void answer(int n, const std::string& text) { type(item("input_txt", n), text); }
    void check(int n) { click(item("s", n)); }
    void showAnswer(int n) { click(item("ca", n)); }

    std::map<int, std::string> answers_;
};

TEST_F(Quiz, OpensUsableOnItemOne) {
    EXPECT_EQ(quiz().currentFrame(), 1);
    EXPECT_FALSE(quiz().isPlaying());
    EXPECT_TRUE(quiz().visible());
    // The verdict's labels: "n" while nothing is judged, "c" for a right answer, "w" for a wrong
    // one.
    EXPECT_EQ(verdict(), "n");
    EXPECT_TRUE(clip("quizehome.exitt3").buttonMode());
    EXPECT_TRUE(field(item("input_txt", 1)).editable());
}

// One table of typed answers against each verdict, on several items.
TEST_F(Quiz, CheckComparesTheWholeTextExactly) {
    struct Case {
        int item;
        std::string typed;
        std::string expected;
    };
    std::vector<Case> cases;
    for (int n : {1, 14, 25, 27, 32}) {
        const std::string& right = answers_[n];
        std::string capital = right;
        // Needs an answer that starts with a small ASCII letter: 'w' (119) becomes 119 - 97 + 65 =
        // 87, 'W'.
        capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
        cases.push_back({n, right, "c"});
        cases.push_back({n, "", "w"});
        cases.push_back({n, capital, "w"});
        cases.push_back({n, right + ".", "w"});
        cases.push_back({n, " " + right, "w"});
        cases.push_back({n, right + " ", "w"});
        // The answer without its last character, so a mere beginning of it must not pass.
        cases.push_back({n, right.substr(0, right.size() - 1), "w"});
    }
    for (int n : {25, 27}) {
        // Without an apostrophe typographic() would return the right answer unchanged, and the "w"
        // expected below would be wrong.
        ASSERT_NE(answers_[n].find('\''), std::string::npos) << "item " << n;
        cases.push_back({n, typographic(answers_[n]), "w"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.item) + " typed \"" + c.typed + "\"");
        goTo(c.item);
        answer(c.item, c.typed);
        // Cases for one item follow each other without leaving it, so typing has to replace the
        // earlier text. This makes sure of it before the check judges the field.
        ASSERT_EQ(field(item("input_txt", c.item)).text(), c.typed);
        check(c.item);
        EXPECT_EQ(verdict(), c.expected);
        check(c.item);  // the same text, the same verdict
        EXPECT_EQ(verdict(), c.expected);
        EXPECT_EQ(field(item("input_txt", c.item)).text(), c.typed);
    }
}

// Beside a wrong verdict, one line says what is off in a near miss and only
// invites another try otherwise; the exact answer gets none.
TEST_F(Quiz, AWrongVerdictComesWithALineThatNeverGivesTheAnswerAway) {
    const std::string lived = answers_[1];  // where I lived
    // The near misses in the table are written out by hand against this answer, so it is pinned
    // down first.
    ASSERT_EQ(lived, "where I lived");
    const std::string couldnt = answers_[25];
    const struct {
        int item;
        std::string typed, verdict, hint;
    } cases[] = {
        {1, lived, "c", ""},
        {1, "where I lived.", "w", "Nearly: no full stop at the end."},
        {1, "Where I lived", "w", "Nearly: check the capital letters."},
        {1, "where i lived", "w", "Nearly: check the capital letters."},
        {1, " where I lived", "w", "Nearly: no spaces at either end, and one between words."},
        {1, "where I lived  ", "w", "Nearly: no spaces at either end, and one between words."},
        {1, "where  I lived", "w", "Nearly: no spaces at either end, and one between words."},
        {1, "Where I lived.", "w", "Nearly: no full stop at the end; check the capital letters."},
        {25, typographic(couldnt), "w", "Nearly: type the straight apostrophe (')."},
        {25, "that she couldn\u02bct find her phone", "w", "Nearly: type the straight apostrophe (')."},
        {25, couldnt, "c", ""},
        {1, "where I live", "w", std::string(practice::kTryAgainHint)},
        {1, "", "w", std::string(practice::kTryAgainHint)},
        {1, "where did I live.", "w", std::string(practice::kTryAgainHint)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.item) + " typed \"" + c.typed + "\"");
        goTo(c.item);
        answer(c.item, c.typed);
        check(c.item);
        EXPECT_EQ(verdict(), c.verdict);
        EXPECT_EQ(field(item("hint", c.item)).text(), c.hint);
        // The field was compared with this same line just above, so looking through the expected
        // text covers what the learner sees.
        EXPECT_EQ(c.hint.find(answers_[c.item]), std::string::npos);
    }
    // The show-answer, and the next visit, leave no line behind.
    goTo(1);
    answer(1, "where I lived.");
    check(1);
    showAnswer(1);
    EXPECT_EQ(field(item("hint", 1)).text(), "");
    // Brings the line back, since the typed text is still there. Otherwise the return to the item
    // would have nothing to clear.
    check(1);
    next();
    previous();
    EXPECT_EQ(field(item("hint", 1)).text(), "");
}

// Enter in an item's field is a press on its check control; with the focus
// elsewhere, Enter judges nothing.
TEST_F(Quiz, EnterInTheFieldChecksAsTheCheckControlDoes) {
    struct Case {
        const char* what;
        int item;
        bool right;
        // False sends a click elsewhere between the typing and the key, so the field no longer has
        // the focus.
        bool focusedThere;
        std::string expected;
    };
    const Case cases[] = {
        {"the right answer", 1, true, true, "c"},
        {"a wrong answer", 1, false, true, "w"},
        {"on a later item", 14, true, true, "c"},
        {"the focus taken away by a tap elsewhere", 14, true, false, "n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        goTo(c.item);
        // Needed where a case stays on the same item: the third leaves "c" on item 14, and the
        // fourth could not then show that Enter judged nothing.
        showAnswer(c.item);  // the verdict back to "n"
        std::string typed = c.right ? answers_[c.item] : answers_[c.item] + "s";
        answer(c.item, typed);
        if (!c.focusedThere) click(item("c", c.item));  // a tap on the answer shown
        key("Return");
        EXPECT_EQ(verdict(), c.expected);
        // Enter must leave the text as typed, with no line break added.
        EXPECT_EQ(field(item("input_txt", c.item)).text(), typed);
    }
}

TEST_F(Quiz, ShowAnswerRevealsAndALaterCheckStillJudgesTheTypedText) {
    goTo(5);
    // What the answer's field shows before anything is revealed, kept to compare with after the
    // return to the item.
    const std::string drawn = field(item("c", 5)).text();
    answer(5, "why they laughed");
    check(5);
    ASSERT_EQ(verdict(), "w");

    showAnswer(5);
    EXPECT_EQ(field(item("c", 5)).text(), answers_[5]);
    EXPECT_EQ(verdict(), "n");
    EXPECT_EQ(field(item("input_txt", 5)).text(), "why they laughed");
    // The revealed answer must not count as typed: the field still holds the wrong text, so the
    // verdict is "w" again.
    check(5);
    EXPECT_EQ(verdict(), "w");

    answer(5, answers_[5]);
    check(5);
    EXPECT_EQ(verdict(), "c");
    EXPECT_EQ(field(item("c", 5)).text(), answers_[5]);

    // Away and back: the item shows afresh.
    next();
    previous();
    EXPECT_EQ(field(item("c", 5)).text(), drawn);
    EXPECT_EQ(field(item("input_txt", 5)).text(), "");
    EXPECT_EQ(verdict(), "n");
    // The field came back empty, so the check finds it wrong although the right answer stood there
    // on the last visit.
    check(5);
    EXPECT_EQ(verdict(), "w");
}

TEST_F(Quiz, SteppingCrossesTheDividersWithoutItems) {
    goTo(10);
    answer(10, answers_[10]);
    // Puts the verdict on "c", so that the "n" found on frame 11 shows that stepping reset it.
    check(10);
    ASSERT_EQ(verdict(), "c");
    next();
    EXPECT_EQ(quiz().currentFrame(), 11);
    EXPECT_EQ(verdict(), "n");
    EXPECT_FALSE(quiz().isPlaying());
    EXPECT_FALSE(exists(item("input_txt", 10)));
    EXPECT_FALSE(exists(item("input_txt", 11)));
    next();
    EXPECT_EQ(quiz().currentFrame(), 12);
    EXPECT_TRUE(exists(item("input_txt", 12)));
    previous();
    EXPECT_EQ(quiz().currentFrame(), 11);

    // Every frame visited once on the way to the end, each item usable.
    for (int frame = 12; frame <= 32; ++frame) {
        // The walk starts on 11, so each pass makes one step and must land on its own frame
        // number; a skipped or doubled step fails at once.
        SCOPED_TRACE("frame " + std::to_string(frame));
        next();
        ASSERT_EQ(quiz().currentFrame(), frame);
        EXPECT_EQ(verdict(), "n");
        // A frame without an item still has to be reached with the verdict on "n", but has no
        // field to fill.
        if (!isQuizItem(frame)) continue;
        answer(frame, answers_[frame]);
        check(frame);
        EXPECT_EQ(verdict(), "c");
    }
}

TEST_F(Quiz, TheEndsDoNotMove) {
    // Item 1 before frame 2 was ever entered: prevp holds nothing yet.
    answer(1, answers_[1]);
    // Entering a frame sets the verdict to "n", so a "c" still there after the press shows that
    // item 1 was not entered again.
    check(1);
    previous();
    EXPECT_EQ(quiz().currentFrame(), 1);
    EXPECT_EQ(verdict(), "c");

    goTo(32);
    answer(32, answers_[32]);
    check(32);
    next();
    EXPECT_EQ(quiz().currentFrame(), 32);
    EXPECT_EQ(verdict(), "c");
    EXPECT_EQ(field(item("input_txt", 32)).text(), answers_[32]);

    goTo(1);
    // Item 1 is fresh and its field empty, so the check gives "w", which a new entry would wipe
    // out. By now frame 2 has been visited, unlike at the first press above.
    check(1);
    previous();
    EXPECT_EQ(quiz().currentFrame(), 1);
    EXPECT_EQ(verdict(), "w");
}

TEST_F(Quiz, OnePressIsOneStepAfterReturningToItemOne) {
    // Each round starts and ends on item 1, so handlers added at each visit would pile up over the
    // rounds and make one press take several steps.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        next();
        next();
        EXPECT_EQ(quiz().currentFrame(), 3);
        previous();
        previous();
        ASSERT_EQ(quiz().currentFrame(), 1);
        next();
        EXPECT_EQ(quiz().currentFrame(), 2);
        previous();
        // The count catches a doubled handler even where a second step would not show, as with
        // prevp on item 1.
        EXPECT_EQ(object("quizehome.levelqiz.nextp").handlerCount(rt::EventType::Click), 1u);
        EXPECT_EQ(object("quizehome.levelqiz.prevp").handlerCount(rt::EventType::Click), 1u);
    }
}

// The quiz survives the panel's closing and is hidden while the panel is not
// open; the closed panel draws nothing of it.
TEST_F(Quiz, ClosingKeepsTheLearnersPlace) {
    goTo(13);
    answer(13, "not to be late");
    check(13);

    click("quizehome.exitt3");
    // Hidden at the press itself, before the closing run from frame 17 has played.
    EXPECT_FALSE(quiz().visible());
    EXPECT_EQ(panel().currentFrame(), 17);
    EXPECT_TRUE(panel().isPlaying());
    tickUntilStopped(practice::kQuizPanel);
    EXPECT_EQ(panel().currentFrame(), 2);
    EXPECT_FALSE(quiz().visible());
    // The hidden quiz must not take presses either, or the learner's place could change while the
    // panel is closed.
    EXPECT_FALSE(stage().canTakeInput(object("quizehome.levelqiz.nextp")));

    openPanel();
    EXPECT_TRUE(quiz().visible());
    // The same instance has to live through the closing; a new one would stand on item 1 with an
    // empty field.
    EXPECT_EQ(quiz().currentFrame(), 13);
    EXPECT_EQ(field(item("input_txt", 13)).text(), "not to be late");
    EXPECT_EQ(verdict(), "c");
}

TEST_F(Quiz, LauncherWhileOpenClosesAtOnce) {
    goTo(3);
    click(shell::kQuizLauncher);
    // Goes straight to the closed frame, without the closing run that exitt3 starts on frame 17.
    EXPECT_EQ(panel().currentFrame(), 2);
    EXPECT_FALSE(panel().isPlaying());
    EXPECT_FALSE(quiz().visible());
    // Time enough to show that the panel stays closed and no run goes on behind it.
    tick(20);
    EXPECT_EQ(panel().currentFrame(), 2);

    // During the opening run too; a further press opens it again.
    click(shell::kQuizLauncher);
    // Four ticks leave the panel on its way to frame 15, so the next press meets an opening not
    // yet finished.
    tick(4);
    click(shell::kQuizLauncher);
    EXPECT_EQ(panel().currentFrame(), 2);
    EXPECT_FALSE(panel().isPlaying());
    openPanel();
    // The place chosen at the start outlasts both ways of closing by the launcher.
    EXPECT_EQ(quiz().currentFrame(), 3);
}

}  // namespace
