// course-sim end to end, through its binary.
//
// Every NAME.sim below this folder is a scenario. Its first comment lines may
// say how to run it:
//   # content: simcheck     a package: "default" (the built default package),
//                           a folder under tests/sim/, or one under
//                           tests/fixtures/packages/ (default: "default")
//   # args: --bare          more command-line arguments
//   # env: NAME=VALUE       an environment variable for the run (repeatable)
//   # exit: 1               the expected exit code (default 0)
//   # stderr: TEXT          standard error must contain TEXT (repeatable)
// NAME.out beside it, when present, is the exact expected standard output.
// Without it the scenario checks itself with expect lines.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Runs the course-sim binary through a shell and judges it by its exit code, standard output and
// standard error. Scenario files found on disk become parameterized tests: the comment header of
// each is read into a Scenario, turned into a command line and run, and the results are compared
// with what the header and an optional .out file expect. The tests after them keep their cases in
// tables in the code and cover option faults, limits on input, the environment and screenshots.
// Runs talk to the tests only through scratch files, whose names carry the process id so that test
// processes running side by side do not collide.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes one shell word of any text. Inside single quotes only the quote itself is special, so it
// closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

struct SimRun {
    // Stays -1 unless the run ended normally, and no case expects -1.
    int exitCode = -1;
    std::string out, err;
};

// Runs course-sim with `arguments` (already quoted), standard input from
// `input`, in a clean environment plus `environment` (NAME=VALUE words).
SimRun runSim(const std::string& arguments, const std::string& input,
           const std::vector<std::string>& environment = {}) {
    // Counts the runs within this process, so a test that calls runSim several times gets new file
    // names each time.
    static int counter = 0;
    const fs::path base = fs::path(::testing::TempDir()) / ("course_sim_" + std::to_string(::getpid()) + "_" +
                                                            std::to_string(++counter));
    {
        // The block closes the stream, and so flushes the input to disk, before the shell opens
        // the file for reading.
        std::ofstream in(base.string() + ".in", std::ios::binary);
        in << input;
    }
    // Drops the three settings a developer may have exported, while other variables pass through.
    // The words from `environment` come after the -u options, so a test can set one of the three
    // again.
    std::string command = "env -u COURSE_PACKAGE -u COURSE_SOCIAL_URL -u COURSE_WEBSITE_URL";
    for (const std::string& variable : environment) command += " " + quote(variable);
    command += " " + quote(COURSE_SIM) + " " + arguments + " < " + quote(base.string() + ".in") + " > " +
               quote(base.string() + ".out") + " 2> " + quote(base.string() + ".err");
    int status = std::system(command.c_str());
    SimRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(base.string() + ".out");
    run.err = readFile(base.string() + ".err");
    for (const char* suffix : {".in", ".out", ".err"}) fs::remove(base.string() + suffix);
    return run;
}

// A folder beside the scenarios wins over a fixture of the same name. The last path is returned
// without checking that it exists, so a mistyped name shows up as a load failure of course-sim.
std::string packageDir(const std::string& name) {
    if (name == "default") return DEFAULT_PACKAGE;
    fs::path local = fs::path(SIM_SCENARIOS) / name;
    if (fs::is_directory(local)) return local.string();
    return (fs::path(FIXTURE_PACKAGES) / name).string();
}

// --- scenarios ------------------------------------------------------------------

struct Scenario {
    fs::path script;
    std::string content = "default";
    // Goes to the shell as written, so a value with spaces must carry its own quotes in the
    // header.
    std::string arguments;
    std::vector<std::string> environment;
    int exitCode = 0;
    std::vector<std::string> stderrHas;
};

Scenario readScenario(const fs::path& script) {
    Scenario scenario;
    scenario.script = script;
    std::istringstream lines(readFile(script));
    std::string line;
    while (std::getline(lines, line)) {
        // The header ends at the first line that does not begin with #, even a blank one; comments
        // further down are never read as settings.
        if (line.rfind("#", 0) != 0) break;
        auto value = [&](const char* key) -> std::optional<std::string> {
            // The key must follow # and exactly one space, and the colon must touch it; a header
            // line in any other form is passed over as plain comment.
            std::string prefix = std::string("# ") + key + ":";
            if (line.rfind(prefix, 0) != 0) return std::nullopt;
            std::string rest = line.substr(prefix.size());
            // Strips the spaces after the colon. If nothing else follows, the search gives npos
            // and the whole rest is erased, leaving an empty value.
            rest.erase(0, rest.find_first_not_of(' '));
            return rest;
        };
        if (auto v = value("content")) scenario.content = *v;
        // Repeated args lines add up, each with a leading space, which also parts them from the
        // quoted package in the command. A repeated content or exit line replaces the earlier one
        // instead.
        if (auto v = value("args")) scenario.arguments += " " + *v;
        if (auto v = value("env")) scenario.environment.push_back(*v);
        if (auto v = value("exit")) scenario.exitCode = std::stoi(*v);
        if (auto v = value("stderr")) scenario.stderrHas.push_back(*v);
    }
    return scenario;
}

std::vector<fs::path> scenarioFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(SIM_SCENARIOS)) {
        if (entry.is_regular_file() && entry.path().extension() == ".sim") files.push_back(entry.path());
    }
    // Directory iteration has no set order; sorting keeps the order of the tests the same from run
    // to run.
    std::sort(files.begin(), files.end());
    return files;
}

class ScenarioTest : public ::testing::TestWithParam<fs::path> {};

TEST_P(ScenarioTest, Runs) {
    const Scenario scenario = readScenario(GetParam());
    const std::string package = packageDir(scenario.content);
    if (scenario.content == "default") {
        // Stops here with a hint on what to build, where course-sim would only report a package it
        // cannot load.
        ASSERT_TRUE(fs::exists(fs::path(package) / "manifest.json"))
            << "the default package is not built at " << package << " (build the default_package target)";
    }
    SimRun run = runSim("--content " + quote(package) + scenario.arguments + " " + quote(scenario.script.string()), "",
                     scenario.environment);
    EXPECT_EQ(run.exitCode, scenario.exitCode) << "stderr:\n" << run.err << "stdout:\n" << run.out;
    for (const std::string& part : scenario.stderrHas) {
        EXPECT_NE(run.err.find(part), std::string::npos) << "stderr lacks: " << part << "\nstderr:\n" << run.err;
    }
    fs::path expected = scenario.script;
    expected.replace_extension(".out");
    // A scenario without an .out file may print anything; its expect lines then decide through the
    // exit code.
    if (fs::exists(expected)) {
        EXPECT_EQ(run.out, readFile(expected)) << "stderr:\n" << run.err;
    }
}

// Builds the test name from the path below the scenario folder, as in a/b-c.sim giving a_b_c.
// GoogleTest refuses duplicate names, so two paths must differ in more than punctuation.
std::string scenarioName(const ::testing::TestParamInfo<fs::path>& info) {
    std::string name = fs::relative(info.param, SIM_SCENARIOS).replace_extension().string();
    for (char& c : name) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold for bytes outside ASCII.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

// The folder is listed when the tests are registered, so a new .sim file becomes a test without a
// change here.
INSTANTIATE_TEST_SUITE_P(Scripts, ScenarioTest, ::testing::ValuesIn(scenarioFiles()), scenarioName);

// --- the command line and the exit codes ----------------------------------------------

TEST(CommandLine, ExitCodesAndMessages) {
    const std::string simcheck = "--bare --content " + quote(packageDir("simcheck"));
    struct Case {
        const char* what;
        std::string arguments;
        std::string input;
        int exitCode;
        std::string out;      // exact standard output
        std::string errHas;   // part of standard error ("" checks it is empty)
    };
    // Frames count from 1, so two ticks put box on frame 3. The failed expect keeps the output
    // printed before it and lacks the print after it. The script with two malformed lines appears
    // twice because a case holds a single piece of expected error text.
    const Case cases[] = {
        {"script on standard input", simcheck, "tick 2\nprint box\n", 0,
         "{\"tick\":2,\"path\":\"box\",\"exists\":true,\"frame\":3,\"label\":\"c\",\"playing\":true,"
         "\"visible\":true,\"color\":[1,1,1,1,0,0,0,0]}\n",
         ""},
        {"empty script", simcheck, "", 0, "", ""},
        {"failed expect stops the run", simcheck, "print root\nexpect box frame 2\nprint box\n", 1,
         "{\"tick\":0,\"path\":\"root\",\"exists\":true,\"frame\":1,\"label\":\"begin\",\"playing\":true,"
         "\"visible\":true,\"color\":[1,1,1,1,0,0,0,0]}\n",
         "<stdin>:2: expect box frame: expected 2, got 1"},
        {"expect on a field the instance lacks", simcheck, "expect box text \"x\"\n", 1, "",
         "<stdin>:1: expect box text: expected \"x\", got no \"text\" field"},
        {"malformed lines: every one reported, nothing run", simcheck, "print root\njump 3\n\ntick x\n", 2, "",
         "<stdin>:2: unknown command \"jump\""},
        {"second malformed line", simcheck, "print root\njump 3\n\ntick x\n", 2, "", "<stdin>:4: N must be"},
        {"malformed script beats a broken package", "--content /nonexistent/pkg", "bogus\n", 2, "",
         "<stdin>:1: unknown command"},
        {"missing package", "--content /nonexistent/pkg", "status\n", 3, "", "/nonexistent/pkg"},
        {"broken manifest: the loader's message", "--bare --content " + quote(packageDir("packages/broken")),
         "status\n", 3, "", "manifest.json:"},
        {"unbound action fails the start-up checks", "--bare --content " + quote(packageDir("packages/unbound")),
         "status\n", 3, "", "sim.unknown"},
        {"a course needs the course's pieces", "--content " + quote(packageDir("simcheck")), "status\n", 3, "",
         "timerr"},
        {"unknown option", simcheck + " --fast", "status\n", 2, "", "unknown option \"--fast\""},
        {"--content without a folder", "--content", "", 2, "", "--content needs a folder"},
        {"two scripts", simcheck + " a.sim b.sim", "", 2, "", "only one script"},
        {"unreadable script", simcheck + " /nonexistent/script.sim", "", 2, "",
         "cannot read the script /nonexistent/script.sim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimRun run = runSim(c.arguments, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // Compared whole: for the malformed scripts, which begin with a valid print, empty output
        // shows that nothing ran before the script was refused.
        EXPECT_EQ(run.out, c.out);
        if (c.errHas.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(c.errHas), std::string::npos) << run.err;
        }
    }
}

TEST(CommandLine, BadSettingIsALoadFailure) {
    // The setting is checked even with --bare, and the status command must not run, hence the
    // empty output below.
    SimRun run = runSim("--bare --content " + quote(packageDir("simcheck")), "status\n",
                     {"COURSE_WEBSITE_URL=javascript:alert(1)"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("COURSE_WEBSITE_URL"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// The script read from whatever a shell hands over, within the limits of a
// line and of the whole: `shell` is a bash command line in which SIM stands
// for the course-sim command.
TEST(CommandLine, AScriptIsReadFromAnyStreamWithinItsLimits) {
    const std::string sim = "env -u COURSE_PACKAGE " + quote(COURSE_SIM) + " --bare --content " +
                            quote(packageDir("simcheck"));
    const fs::path scratch = fs::path(::testing::TempDir()) / ("course_sim_streams_" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    {
        // The temporary stream is destroyed at the end of the statement, so the file is complete
        // before any case reads it.
        std::ofstream(scratch / "script.sim") << "tick 2\nprint box\n";
    }
    struct Case {
        const char* what;
        std::string shell;
        int exitCode;
        std::string outHas;  // part of standard output ("" checks it is empty)
        std::string errHas;  // part of standard error ("" checks it is empty)
    };
    const std::string box = "{\"tick\":2,\"path\":\"box\"";
    const std::string file = quote((scratch / "script.sim").string());
    const Case cases[] = {
        {"a file", "SIM " + file, 0, box, ""},
        {"a pipe", "cat " + file + " | SIM", 0, box, ""},
        {"/dev/stdin", "SIM /dev/stdin < " + file, 0, box, ""},
        {"a process substitution", "SIM <(cat " + file + ")", 0, box, ""},
        {"/dev/null", "SIM /dev/null", 0, "", ""},
        {"a folder", "SIM " + quote(scratch.string()), 2, "",
         "course-sim: the script " + scratch.string() + " is a folder, not a file\n"},
        {"a folder on standard input", "SIM < " + quote(scratch.string()), 2, "",
         "course-sim: the script <stdin> is a folder, not a file\n"},
        {"/dev/zero", "SIM /dev/zero", 2, "",
         "course-sim: /dev/zero:1: a line longer than 1048576 bytes, the most a line may hold\n"},
        {"/dev/zero on standard input", "SIM < /dev/zero", 2, "",
         "course-sim: <stdin>:1: a line longer than 1048576 bytes"},
        {"a long line without end", "{ printf 'tick\\n\\n'; yes | tr -d '\\n'; } | SIM", 2, "",
         "<stdin>:3: a line longer than 1048576 bytes"},
        // "tick", blanks, "x": read to its end, and refused for the "x".
        {"a line at the limit", "{ printf tick; head -c 1048571 /dev/zero | tr '\\0' ' '; printf 'x\\r\\n'; } | SIM",
         2, "", "<stdin>:1: N must be a whole number"},
        {"a line past the limit", "{ printf tick; head -c 1048572 /dev/zero | tr '\\0' ' '; printf 'x\\n'; } | SIM",
         2, "", "<stdin>:1: a line longer than 1048576 bytes"},
        {"a script past the whole limit", "yes status | head -c 67108866 | SIM", 2, "",
         "course-sim: the script <stdin> is longer than 67108864 bytes, the most a script may hold\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string shell = c.shell;
        // Only the first SIM is replaced, so a case may name it once. This comes before the
        // quoting below, which then covers the quotes inside `sim` as well.
        shell.replace(shell.find("SIM"), 3, sim);
        const std::string out = (scratch / "out").string(), err = (scratch / "err").string();
        // Names bash because std::system uses sh, which need not know process substitution. In the
        // piped cases bash returns the status of the last command, which is course-sim, so a `yes`
        // cut off by the closed pipe does not count.
        const std::string command = "bash -c " + quote(shell) + " > " + quote(out) + " 2> " + quote(err);
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        const std::string printed = readFile(out), said = readFile(err);
        // What is shown of a failure is cut short: a fault here can print a megabyte.
        if (c.outHas.empty()) {
            EXPECT_EQ(printed.substr(0, 400), "");
        } else {
            EXPECT_NE(printed.find(c.outHas), std::string::npos) << printed.substr(0, 400);
        }
        if (c.errHas.empty()) {
            EXPECT_EQ(said.substr(0, 400), "");
        } else {
            EXPECT_NE(said.find(c.errHas), std::string::npos) << said.substr(0, 400);
        }
    }
    // With an error code the removal does not throw, so a failed clean-up cannot fail the test.
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
}

// With no --content option the folder comes from COURSE_PACKAGE; the label begin is that of the
// simcheck root.
TEST(CommandLine, DefaultContentComesFromTheEnvironment) {
    SimRun run = runSim("--bare", "print root\n", {"COURSE_PACKAGE=" + packageDir("simcheck")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"label\":\"begin\""), std::string::npos) << run.out;
}

TEST(CommandLine, ScreenshotAfterTicks) {
    // The help text tells whether this build has the screenshot option, so a build without it
    // skips the test and does not fail.
    if (runSim("--help", "").out.find("--screenshot") == std::string::npos) {
        GTEST_SKIP() << "course-sim was built without the device backends";
    }
    const fs::path picture = fs::path(::testing::TempDir()) / ("course_sim_shot_" + std::to_string(::getpid()) + ".png");
    const std::string simcheck = "--bare --content " + quote(packageDir("simcheck"));
    // The script stops at tick 1; the picture waits for tick 4.
    SimRun run = runSim(simcheck + " --screenshot " + quote(picture.string()) + " --after-ticks 4 --size 64x48",
                        "tick\nstatus\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The output must start with tick 1, showing that status answered before the extra ticks run
    // for the picture.
    EXPECT_EQ(run.out.find("{\"tick\":1,"), 0u) << run.out;
    // The first eight bytes of a PNG file are its fixed signature. A missing picture reads as
    // empty text and fails the comparison.
    EXPECT_EQ(readFile(picture).substr(0, 8), "\x89PNG\r\n\x1a\n");
    fs::remove(picture);

    struct Case {
        std::string arguments;
        int exitCode;
        std::string errHas;
    };
    // A picture that cannot be written gives 4, apart from the 2 for a bad command line. The two
    // options are refused when either comes alone.
    const Case faults[] = {
        {" --screenshot /nonexistent/dir/shot.png --after-ticks 0", 4, "/nonexistent/dir/shot.png"},
        {" --screenshot x.png", 2, "go together"},
        {" --after-ticks 3", 2, "go together"},
        {" --screenshot x.png --after-ticks soon", 2, "whole number"},
        {" --screenshot x.png --after-ticks 1 --size big", 2, "--size takes WxH"},
    };
    for (const Case& c : faults) {
        SCOPED_TRACE(c.arguments);
        SimRun failed = runSim(simcheck + c.arguments, "");
        EXPECT_EQ(failed.exitCode, c.exitCode) << failed.err;
        EXPECT_NE(failed.err.find(c.errHas), std::string::npos) << failed.err;
    }
}

}  // namespace
