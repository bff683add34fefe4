// course-sim's pieces in process: instance paths with wildcards, the script
// reader's checks, and how values compare.

#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/course.h"
#include "app/sim_path.h"
#include "app/sim_runner.h"
#include "app/sim_script.h"
#include "runtime/headless/headless_services.h"

namespace {

using app::sim::Json;

// Checks course-sim's parts in process, from the text of a script to the verdict of a run. The
// path, depth and describe tests use this fixture: it opens the simcheck package headless, with no
// subsystems, and hands its root to findInstance or its course to a Runner. The ScriptReader and
// Values tests need no stage; they pass text to parseScript and the number readers, or JSON to
// sameValue, and compare what comes back. The tests are driven by tables where they can be, so a
// new rule is mostly a new row.
class SimcheckStage : public ::testing::Test {
protected:
    void SetUp() override {
        app::Options options;
        options.subsystems = app::Subsystems::None;
        auto opened = app::Course::open(SIMCHECK_PACKAGE, services_.services(), options);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use course_
        // without a null check.
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        course_ = std::move(opened).value();
    }
    rt::Clip& root() { return course_->stage().root(); }

    // Declared before course_ because members are destroyed in reverse order: the course goes
    // first, while the services it was opened with still exist.
    rt::HeadlessServices services_;
    std::unique_ptr<app::Course> course_;
};

TEST_F(SimcheckStage, PathsFindTheFirstMatchInDisplayOrder) {
    // Each row gives the path of the one instance expected, so a pattern with several matches also
    // pins which of them wins.
    struct Case {
        const char* pattern;
        const char* found;  // the match's path, or null
    };
    // "*" takes exactly one level and "**" any number, none included. Hence "*.*.twin" cannot be
    // other.twin, which has one level above it, while "other.**.twin" finds it with "**" standing
    // for nothing. An empty segment, as in "a..b" or ".box", makes the whole pattern match
    // nothing.
    const Case cases[] = {
        {"root", "root"},
        {"box", "box"},
        {"group.inner.twin", "group.inner.twin"},
        {"*.twin", "other.twin"},         // one level only: group.twin does not exist
        {"**.twin", "group.inner.twin"},  // pre-order: group's subtree comes first
        {"**.inner.*", "group.inner.twin"},
        {"*.*.twin", "group.inner.twin"},
        {"**", "box"},                    // the first named instance
        {"group.**", "group"},            // ** may stand for no level
        {"other.**.twin", "other.twin"},
        {"later", nullptr},               // placed from frame 6 only
        {"twin", nullptr},                // not at the top
        {"group.twin", nullptr},
        {"box.nothing", nullptr},
        {"caption.inner", nullptr},       // a text field holds nothing
        {"", nullptr},
        {"a..b", nullptr},
        {".box", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        rt::DisplayObject* found = app::sim::findInstance(root(), c.pattern);
        if (!c.found) {
            // The streamed text is evaluated only when the expectation fails, and then found is
            // not null, so the call to path() is sound.
            EXPECT_EQ(found, nullptr) << found->path();
        } else {
            // Fatal, because the next line dereferences the pointer.
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->path(), c.found);
        }
    }
}

// Patterns built to be slow: long runs of "**" are one "**", and a pattern
// naming more levels than a package may nest matches nothing at once.
TEST_F(SimcheckStage, LongPatternsStayCheap) {
    // Leaves a dot at the end, so a caller can append the last name: repeated("**", 2) + "twin" is
    // "**.**.twin".
    auto repeated = [](const std::string& segment, int times) {
        std::string pattern;
        for (int i = 0; i < times; ++i) pattern += segment + ".";
        return pattern;
    };
    // Must behave exactly as the short "**.twin" does, with the same first match in pre-order.
    rt::DisplayObject* found = app::sim::findInstance(root(), repeated("**", 100000) + "twin");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->path(), "group.inner.twin");
    // Every "**.*" needs at least one level, so this asks for a twin at least 50000 levels down.
    EXPECT_EQ(app::sim::findInstance(root(), repeated("**.*", 50000) + "twin"), nullptr);
    // Spells "*.**.*.**.twin", at least two levels above the twin. group and inner take the two
    // stars and each "**" takes none; other.twin is too shallow.
    EXPECT_EQ(app::sim::findInstance(root(), repeated("*.**", 2) + "twin")->path(), "group.inner.twin");
}

// A value nested to the limit still compares and prints on a mismatch; a
// deeper one is a malformed line, never read.
TEST_F(SimcheckStage, DeepValuesAreBoundedAndPrintWhole) {
    const int limit = app::sim::kMaxValueDepth;
    // nested(3) is "[[[]]]": lists within lists, the innermost one empty.
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // One level past the limit is the smallest value that must be refused; the same text at
    // exactly the limit is accepted further down, so together they fix the edge.
    app::sim::Script deep = app::sim::parseScript("expect root frame " + nested(limit + 1) + "\n", "deep.sim");
    ASSERT_EQ(deep.errors.size(), 1u);
    EXPECT_EQ(deep.errors[0], "deep.sim:1: VALUE nests lists or objects deeper than the limit of " +
                                  std::to_string(limit) + " levels");
    // This value is both far too deep and unclosed, so just the number of errors is pinned and not
    // the wording.
    EXPECT_EQ(app::sim::parseScript("expect root frame " + std::string(200000, '[') + "\n", "deep.sim").errors.size(), 1u);

    app::sim::Script atLimit = app::sim::parseScript("expect root frame " + nested(limit) + "\n", "deep.sim");
    ASSERT_TRUE(atLimit.errors.empty()) << atLimit.errors.front();
    std::ostringstream out, err;
    app::sim::Runner runner(*course_, services_, out, err, "deep.sim");
    // The root rests on frame 1, and a list is not equal to a number, so the expectation fails in
    // the run rather than in the reader. The message must then print the whole nested value, not a
    // shortened one.
    EXPECT_EQ(runner.run(atLimit.commands), app::sim::kExitExpectFailed);
    EXPECT_NE(err.str().find("expected " + nested(limit) + ", got 1"), std::string::npos) << err.str();
}

TEST_F(SimcheckStage, DescribeShowsEachKind) {
    std::ostringstream out, err;
    app::sim::Runner runner(*course_, services_, out, err, "t.sim");
    Json text = runner.describe("caption");
    EXPECT_EQ(text["text"], "Hello");
    EXPECT_TRUE(text["frame"].is_null());
    // A field that belongs to another kind of object is left out altogether, not written as null.
    EXPECT_FALSE(text.contains("value"));
    Json slider = runner.describe("level");
    EXPECT_EQ(slider["value"], 0.5);
    EXPECT_FALSE(slider.contains("text"));
    Json clip = runner.describe("group.shade");
    EXPECT_EQ(clip["visible"], false);
    // All eight numbers of the transform are given in order, and whole ones print without a
    // fraction: 1, not 1.0.
    EXPECT_EQ(clip["color"].dump(), "[0.5,1,1,1,255,0,0,0]");
    Json missing = runner.describe("**.nothing");
    // Comparing the whole text pins the order of the keys and shows that nothing else is told of
    // an instance that does not exist. The pattern is given back as it was asked.
    EXPECT_EQ(missing.dump(), R"({"tick":0,"path":"**.nothing","exists":false})");
}

// Each line is read as the third of a small script and judged by itself. A bad line must give
// exactly one error, so a reader that reports the same line twice fails here too.
TEST(ScriptReader, ReportsEveryMalformedLineWithItsNumber) {
    struct Case {
        const char* line;
        const char* message;  // part of the message; null when the line is good
    };
    // Rows come in near pairs that mark the edge of a rule: "hold" is taken by tap but not by
    // press, "tick 0" is good and "tick -1" is not, and a mic feed of 16777217 is one sample past
    // the range. Blanks inside a JSON literal do not split it into words.
    const Case cases[] = {
        {"tick", nullptr},
        {"tick 0", nullptr},
        {"  tick 3  ", nullptr},
        {"# a comment", nullptr},
        {"   # an indented comment", nullptr},
        {"run-until txtcon label \"l2\" 500", nullptr},
        {"run-until status exited true", nullptr},
        {"type answer \"  I\\u2019m  \"", nullptr},
        {"expect root color [1, 1, 1, 1, 0, 0, 0, 0]", nullptr},
        {"expect status urls [\"https://a.test/ x\"]", nullptr},
        {"tap 10.5 -3", nullptr},
        {"mic feed 0", nullptr},
        {"frobnicate", "unknown command \"frobnicate\""},
        {"Tick", "unknown command \"Tick\""},
        {"tick -1", "N must be a whole number"},
        {"tick 2x", "N must be a whole number"},
        {"tick 1 2", "unexpected text"},
        {"click", "missing PATH"},
        {"click a..b", "bad path \"a..b\""},
        {"tap 10", "missing Y"},
        {"tap ten 10", "X must be a number"},
        {"tap nan 1", "X must be a number"},
        {"tap 1 2 hold 0", nullptr},
        {"press 1 2", nullptr},
        {"release 1", "missing Y"},
        {"tap 1 2 hold", "missing N"},
        {"tap 1 2 hold -5", "N must be a whole number"},
        {"tap 1 2 for 5", "tap takes X Y, or X Y hold N"},
        {"press 1 2 hold 5", "unexpected text"},
        {"key", "missing key name"},
        {"type answer hello", "TEXT must be a JSON string"},
        {"type answer \"open", "TEXT must be a JSON string"},
        {"type answer 12", "TEXT must be a JSON string"},
        {"drag level loud", "VALUE must be a number"},
        {"mic", "mic takes"},
        {"mic permission maybe", "granted, denied or unknown"},
        {"mic feed 16777217", "N must be a whole number from 0 to 16777216"},
        {"audio push", "audio takes \"pull\""},
        {"expect root frame", "VALUE must be a JSON literal"},
        {"expect root frames 1", "unknown field \"frames\" for print"},
        {"expect status frame 1", "unknown field \"frame\" for status"},
        {"expect root frame one", "VALUE must be a JSON literal"},
        {"expect root color [1,2", "VALUE must be a JSON literal"},
        {"run-until root frame 3 many", "MAX must be a whole number"},
        {"print", "missing PATH"},
        {"status now", "unexpected text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string text = std::string("tick\n\n") + c.line + "\n";
        app::sim::Script script = app::sim::parseScript(text, "case.sim");
        if (!c.message) {
            EXPECT_TRUE(script.errors.empty()) << script.errors.front();
        } else {
            ASSERT_EQ(script.errors.size(), 1u);
            // rfind with position 0 looks at the start alone, so this asks whether the message
            // begins with the script's name and line.
            EXPECT_EQ(script.errors[0].rfind("case.sim:3: ", 0), 0u) << script.errors[0];
            EXPECT_NE(script.errors[0].find(c.message), std::string::npos) << script.errors[0];
        }
    }
}

TEST(ScriptReader, DecodesArguments) {
    app::sim::Script script = app::sim::parseScript(
        "type answer \" I\\u2019m \"\r\nrun-until status exited true\nkey back\nkey volumeUp\n"
        "expect root label null\n",
        "s");
    ASSERT_TRUE(script.errors.empty());
    ASSERT_EQ(script.commands.size(), 5u);
    // The blanks inside the quotes are kept, the escape becomes the three UTF-8 bytes of U+2019,
    // and the carriage return that ends this line is not taken for stray text.
    EXPECT_EQ(script.commands[0].text, " I\xE2\x80\x99m ");
    // The script gave no MAX, so the default applies.
    EXPECT_EQ(script.commands[1].count, app::sim::kDefaultRunUntilTicks);
    // "status" stands where a path would and is kept in the same field.
    EXPECT_EQ(script.commands[1].path, "status");
    EXPECT_EQ(script.commands[2].key, rt::Key::Back);
    // A key name without a value of its own is no error: it becomes Other, and keyName keeps the
    // spelling.
    EXPECT_EQ(script.commands[3].key, rt::Key::Other);
    EXPECT_EQ(script.commands[3].keyName, "volumeUp");
    EXPECT_TRUE(script.commands[4].value.is_null());
    EXPECT_EQ(script.commands[4].line, 5);
}

// One rule for every number of a script: counts in decimal digits only;
// coordinates and a slider's VALUE as decimal numbers, with the forms that
// were always taken (+5, .5, 5., 007) and never hexadecimal.
TEST(ScriptReader, NumbersAreReadByOneRule) {
    struct Case {
        const char* word;
        std::optional<double> decimal;         // as X, Y or drag's VALUE
        std::optional<std::uint64_t> whole;    // as N or MAX
    };
    // Short names for "not a number by this rule", to keep the table readable.
    const std::optional<double> no;
    const std::optional<std::uint64_t> none;
    // The two long rows straddle the largest 64-bit count: 18446744073709551615 fits and the next
    // number does not, though both are good decimals. A decimal too small for a double reads as 0
    // (1e-400), but one too large is refused (1e999).
    const Case cases[] = {
        {"16", 16, 16},
        {"007", 7, 7},
        {"0", 0, 0},
        {"-3", -3, none},
        {"+5", 5, none},
        {"10.5", 10.5, none},
        {".5", 0.5, none},
        {"5.", 5, none},
        {"-.5", -0.5, none},
        {"1e3", 1000, none},
        {"2.5E-1", 0.25, none},
        {"1e-400", 0, none},
        {"18446744073709551615", 18446744073709551615.0, 18446744073709551615ull},
        {"18446744073709551616", 18446744073709551616.0, none},
        {"0x10", no, none},
        {"0X1p4", no, none},
        {"1e999", no, none},
        {"inf", no, none},
        {"nan", no, none},
        {"1e", no, none},
        {".", no, none},
        {"+", no, none},
        {"1,5", no, none},
        {"1_000", no, none},
        {"--1", no, none},
        {"", no, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(app::sim::decimalNumber(c.word), c.decimal);
        EXPECT_EQ(app::sim::wholeNumber(c.word), c.whole);
        // The commands read them so.
        const std::string word = c.word;
        // An empty word would leave a bare "tick", which is a good line, so the command checks
        // below would not hold for it.
        if (word.empty()) continue;
        for (const std::string& line : {"tap " + word + " 1", "move 1 " + word, "drag level " + word}) {
            app::sim::Script script = app::sim::parseScript(line, "s");
            EXPECT_EQ(script.errors.empty(), c.decimal.has_value()) << line;
        }
        for (const std::string& line : {"tick " + word, "run-until root frame 2 " + word, "mic feed " + word}) {
            app::sim::Script script = app::sim::parseScript(line, "s");
            // The letter 'm' picks out "mic feed", which has a limit of its own: the largest
            // 64-bit count is good for tick and refused here.
            const bool inRange = c.whole && (line[0] != 'm' || *c.whole <= app::sim::kMaxFeedSamples);
            EXPECT_EQ(script.errors.empty(), inRange) << line;
        }
    }
}

TEST(ScriptReader, ALineBeyondTheLimitIsMalformed) {
    // The command around the text adds 14 bytes, so the second line is that much over the limit.
    std::string text = "tick\ntype answer \"" + std::string(app::sim::kMaxLineBytes, 'a') + "\"\nstatus\n";
    app::sim::Script script = app::sim::parseScript(text, "s");
    ASSERT_EQ(script.errors.size(), 1u);
    EXPECT_EQ(script.errors[0], "s:2: a line longer than 1048576 bytes, the most a line may hold");
    // The tick before the long line and the status after it are both kept: reading goes on at the
    // next line.
    EXPECT_EQ(script.commands.size(), 2u);
}

TEST(Values, CompareNumbersByValue) {
    struct Case {
        const char* expected;
        const char* actual;
        bool same;
    };
    // Numbers match within a small tolerance, so rounding in the last digits passes and 0.5
    // against 0.5001 does not. Lists must have the same length. Kinds do not mix: a string "1",
    // true and 1 all differ.
    const Case cases[] = {
        {"1", "1.0", true},
        {"0.1", "0.10000000000000003", true},
        {"16711680", "16711680.0", true},
        {"1", "2", false},
        {"0.5", "0.5001", false},
        {"[1,1,1,1,0,0,0,0]", "[1.0,1,1,1,0,0,0,0.0]", true},
        {"[1,1]", "[1,1,1]", false},
        {"\"t2\"", "\"t2\"", true},
        {"\"1\"", "1", false},
        {"null", "null", true},
        {"null", "false", false},
        {"true", "1", false},
        {"{\"a\":1}", "{\"a\":1.0}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expected) + " vs " + c.actual);
        EXPECT_EQ(app::sim::sameValue(Json::parse(c.expected), Json::parse(c.actual)), c.same);
    }
}

TEST(Values, WholeNumbersPrintWithoutFraction) {
    EXPECT_EQ(app::sim::number(1.0).dump(), "1");
    // Negative zero loses its sign, so an expected 0 and a printed 0 look alike.
    EXPECT_EQ(app::sim::number(-0.0).dump(), "0");
    EXPECT_EQ(app::sim::number(16711680.0).dump(), "16711680");
    EXPECT_EQ(app::sim::number(0.5).dump(), "0.5");
    EXPECT_EQ(app::sim::number(1.0 / 16777216).dump(), "5.960464477539063e-08");
    // Whole, but far beyond any 64-bit integer, so it stays a floating-point number.
    EXPECT_EQ(app::sim::number(1e300).dump(), "1e+300");
}

}  // namespace
