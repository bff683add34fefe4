// What the practice tools need of a package: the default package meets it
// and carries the course's own words, and broken copies of it are reported
// at start-up, one message naming the piece and where it should be.

#include <functional>
#include <stdexcept>

#include "practice/quiz.h"
#include "practice/vocabulary_panel.h"
#include "practice_fixture.h"
#include "tools/course_source.h"

namespace {

using practice_test::defaultLibrary;

// The symbol that the dotted instance path reaches (the first placement of
// each name on the way).
rt::SymbolDef& symbolAt(rt::Library& library, std::string_view path) {
    // The walk starts at the root clip's definition and hands back a reference into `library`, so
    // what a caller changes through it changes that library itself.
    rt::SymbolDef* at = &library.symbols.at(library.rootSymbol);
    std::size_t begin = 0;
    // The last name has no dot after it, so `dot` is capped at the path's length and the next
    // `begin` passes the end. For "quizehome.levelqiz", 18 characters long, `begin` goes 0, 10, 19
    // and the loop stops after two names.
    while (begin <= path.size()) {
        const std::size_t dot = std::min(path.find('.', begin), path.size());
        const std::string_view name = path.substr(begin, dot - begin);
        rt::SymbolDef* next = nullptr;
        // Only a clip has children: `std::get` throws if the path tries to go on below a text or
        // any other kind of symbol.
        for (const rt::Placement& p : std::get<rt::ClipDef>(at->body).children)
            if (p.instanceName == name) {
                next = &library.symbols.at(p.symbol);
                break;
            }
        // Throwing fails the test at once, so a mistyped path can't leave a copy unbroken without
        // notice.
        if (!next) throw std::runtime_error("no instance " + std::string(path));
        at = next;
        begin = dot + 1;
    }
    return *at;
}
// For paths that end on a clip; any other kind of symbol makes `std::get` throw.
rt::ClipDef& clipAt(rt::Library& library, std::string_view path) {
    return std::get<rt::ClipDef>(symbolAt(library, path).body);
}
rt::Placement& placementIn(rt::ClipDef& parent, std::string_view name) {
    // This gives the placement, which holds the frames and flags of one instance, where `symbolAt`
    // gives the definition it draws. With several placements of one name, the first is taken.
    for (rt::Placement& p : parent.children)
        if (p.instanceName == name) return p;
    throw std::runtime_error("no placement " + std::string(name));
}

// Registry and needs are built afresh for each call, so no fault carries over from one library to
// the next.
rt::ErrorList practiceFaults(const rt::Library& library) {
    rt::ActionRegistry actions;
    rt::Requirements needs;
    practice_test::installAll(actions, needs);
    return needs.check(library, actions);
}

TEST(PracticeNeeds, TheDefaultPackageMeetsThem) {
    // Comparing the joined messages with an empty string makes a failure print every fault found.
    EXPECT_EQ(practiceFaults(defaultLibrary()).joined(), "");
}

TEST(PracticeNeeds, BrokenCopiesAreReportedWithWhatAndWhere) {
    struct Case {
        const char* what;
        std::function<void(rt::Library&)> breakIt;
        std::string message;  // a part of the message expected
    };
    // Each case makes one kind of break and quotes enough of the message to pin down both the
    // piece and its place, such as the path and the frame number.
    const Case cases[] = {
        {"open frame without its action", [](rt::Library& l) { clipAt(l, practice::kVocabularyPanel).actions.erase(98); },
         "\"voc\" has no action \"practice.vocOpen\" on frame 98"},
        {"an action in an opening run",
         [](rt::Library& l) { clipAt(l, practice::kVocabularyPanel).actions[90] = rt::FrameAction{std::string(practice::kVocRestAction), {}}; },
         "clip \"voc\" has action \"practice.vocRest\" on frame 90, which must carry none"},
        {"a section label moved", [](rt::Library& l) { clipAt(l, practice::kVocabularyPanel).labels["textls4"] = 84; },
         "\"textls4\" on frame 84, needs frame 83"},
        {"exitt missing from an open frame",
         [](rt::Library& l) {
             // Only a placement that starts on frame 266 goes; those of the same name that start
             // on other frames stay, so the fault expected is about that frame alone.
             auto& children = clipAt(l, practice::kVocabularyPanel).children;
             std::erase_if(children, [](const rt::Placement& p) { return p.instanceName == "exitt" && p.firstFrame == 266; });
         },
         "\"voc.exitt\" is not placed on frame 266 of \"voc\""},
        {"an item without its answer",
         [](rt::Library& l) { clipAt(l, "quizehome.levelqiz").actions.at(25).args.clear(); },
         "item 25 of \"quizehome.levelqiz\" has no \"answer\""},
        {"an item control on two frames",
         [](rt::Library& l) { placementIn(clipAt(l, "quizehome.levelqiz"), "input_txt7").lastFrame = 8; },
         "\"quizehome.levelqiz.input_txt7\" stands on frames 7..8, needs frame 7 alone"},
        {"an answer field that takes no typing",
         [](rt::Library& l) {
             // Whether a field can be edited belongs to the text's definition, so this goes
             // through `symbolAt` and not `placementIn`.
             std::get<rt::TextDef>(symbolAt(l, "quizehome.levelqiz.input_txt3").body).editable = false;
         },
         "\"quizehome.levelqiz.input_txt3\" is not an editable text field"},
        {"the quiz only on the open frame",
         [](rt::Library& l) {
             // First and last frame are both set to 15, which leaves the quiz standing on that
             // single frame of its panel.
             rt::Placement& quiz = placementIn(clipAt(l, practice::kQuizPanel), "levelqiz");
             quiz.firstFrame = quiz.lastFrame = 15;
         },
         "\"quizehome.levelqiz\" must be one instance on all"},
        {"a verdict without its label",
         [](rt::Library& l) { clipAt(l, practice::kVerdictPath).labels.erase("w"); },
         "\"quizehome.levelqiz.ansewer\" has no label \"w\""},
        {"a recorder control missing",
         [](rt::Library& l) { std::erase_if(clipAt(l, practice::kRecorderPanel).children, [](const rt::Placement& p) { return p.instanceName == "play_mesg"; }); },
         "\"Recordd.play_mesg\": no such instance"},
        {"a label created playing",
         [](rt::Library& l) { placementIn(clipAt(l, practice::kRecorderPanel), "rec_lab").createdStopped = false; },
         "\"Recordd.rec_lab\" is not created stopped"},
        {"the closing frame without its action", [](rt::Library& l) { clipAt(l, practice::kRecorderPanel).actions.erase(19); },
         "\"Recordd\" has no action \"practice.recordClose\" on frame 19"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case breaks its own copy, so the breaks don't add up and the shared library stays
        // whole for the other tests.
        rt::Library broken = defaultLibrary();
        c.breakIt(broken);
        const std::string messages = practiceFaults(broken).joined();
        // A part of the text is enough, since one break may bring further messages with it.
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    }
}

// --- the course's own words in the package ------------------------------------------

class PracticeContent : public ::testing::Test {
protected:
    void SetUp() override {
        auto loaded = build::loadCourseSource(COURSE_SOURCE_DIR);
        ASSERT_TRUE(loaded.ok()) << loaded.error().message;
        source_ = std::move(loaded).value();
        // A copy of its own, because `clipAt` takes a library it may change and the shared one is
        // const.
        library_ = defaultLibrary();
    }
    // Every text drawn by `clip` on `frame`, directly or one clip down.
    std::vector<std::string> textsOn(const rt::ClipDef& clip, int frame) {
        std::vector<std::string> texts;
        for (const rt::Placement& p : clip.children) {
            // Both ends count: a placement on frames 7 to 8 is found on 7 and on 8, but not on 6
            // or 9.
            if (p.firstFrame > frame || p.lastFrame < frame) continue;
            const rt::SymbolDef& symbol = library_.symbols.at(p.symbol);
            // Only the symbol's kind is asked, not the placement's `visible` flag, so a hidden
            // text is listed too.
            if (symbol.kind == rt::SymbolKind::Text) texts.push_back(symbol.text().text);
        }
        return texts;
    }
    static bool holds(const std::vector<std::string>& texts, const std::string& wanted) {
        return std::find(texts.begin(), texts.end(), wanted) != texts.end();
    }
    build::CourseSource source_;
    rt::Library library_;
};

TEST_F(PracticeContent, EachItemCarriesItsAnswerAndShowsItsWholePrompt) {
    const rt::ClipDef& quiz = clipAt(library_, "quizehome.levelqiz");
    ASSERT_EQ(source_.quiz.size(), 30u);
    for (const build::QuizItem& item : source_.quiz) {
        SCOPED_TRACE("item " + std::to_string(item.number));
        // Stops the test before the frame lookup below, where `at` would throw on a frame that has
        // no action.
        ASSERT_TRUE(practice::isQuizItem(item.number));
        EXPECT_EQ(quiz.actions.at(item.number).args.at("answer"), item.answer);
        EXPECT_TRUE(holds(textsOn(quiz, item.number), item.prompt));
        // Two lines, the second ending with the lead words and "…".
        EXPECT_NE(item.prompt.find('\n'), std::string::npos);
        // The ellipsis is one character but three bytes in UTF-8, hence the last three. A prompt
        // shorter than that would make `substr` throw.
        EXPECT_EQ(item.prompt.substr(item.prompt.size() - 3), "…");
    }
}

TEST_F(PracticeContent, EachOpenFrameShowsItsLessonsWords) {
    const rt::ClipDef& voc = clipAt(library_, practice::kVocabularyPanel);
    for (const practice::VocabularySection& section : practice::kVocabularyTable) {
        SCOPED_TRACE("lesson " + std::to_string(section.lesson));
        // Lessons count from 1 and the list from 0, so lesson 1 is read at index 0.
        const build::Lesson& lesson = source_.lessons.at(static_cast<std::size_t>(section.lesson - 1));
        // With no words the loop below would check nothing and still pass.
        ASSERT_FALSE(lesson.vocabulary.empty());
        const std::vector<std::string> open = textsOn(voc, section.openFrame);
        for (const build::VocabularyItem& word : lesson.vocabulary) {
            // Shown with the typographic apostrophe ("I\u2019m afraid").
            std::string shown;
            // The curly apostrophe takes several bytes in UTF-8, so each character is added as a
            // string. Going byte by byte is sound, as the plain apostrophe never occurs inside a
            // longer UTF-8 sequence.
            for (char c : word.word) shown += c == '\'' ? std::string("\u2019") : std::string(1, c);
            EXPECT_TRUE(holds(open, shown)) << word.word;
        }
        // At rest not even a hidden text may be placed directly on the panel.
        EXPECT_TRUE(textsOn(voc, section.restFrame).empty());
    }
}

// A closed panel draws nothing: its rest frame holds nothing that shows.
TEST_F(PracticeContent, ClosedPanelsHoldNothingVisible) {
    struct Rest {
        std::string_view panel;
        int frame;
    };
    for (const Rest& rest : {Rest{practice::kVocabularyPanel, 1}, Rest{practice::kVocabularyPanel, 252}, Rest{practice::kQuizPanel, 1}, Rest{practice::kQuizPanel, 2},
                             Rest{practice::kRecorderPanel, 1}}) {
        SCOPED_TRACE(std::string(rest.panel) + " frame " + std::to_string(rest.frame));
        for (const rt::Placement& p : clipAt(library_, rest.panel).children) {
            if (p.firstFrame > rest.frame || p.lastFrame < rest.frame) continue;
            // Something may still be placed on a rest frame, provided its placement is marked not
            // visible.
            EXPECT_FALSE(p.visible) << p.instanceName << " (" << p.symbol << ") shows";
        }
    }
}

}  // namespace
