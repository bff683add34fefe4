// The monkey soak: the default package run headless for a long time under a
// seeded random stream of everything the application takes from outside
// (taps on every live control, pointer moves over and off them, raw taps and
// moves anywhere, the back key and other keys, losing and regaining the
// foreground, typing into editable fields, slider drags, microphone
// permission answers and blocks, the output asking for generated sound, and
// lesson jumps in the middle of delays and narration). After every tick and
// every event it checks what must hold whatever the learner does:
//
//  - once the root timeline reaches the home frame 203 it stays there,
//    stopped;
//  - `delaytime` is one and the same clip throughout;
//  - `txtcon` plays only on the tick after a delay ended, and for that one
//    tick: the end of a delay is the only advance, and it is never pending
//    twice;
//  - what is alive stays bounded: after each full cycle, which opens and
//    closes every panel and the grammar section, the number of live display
//    objects and of wired handlers does not grow;
//  - the web opener is handed only the two addresses of the settings;
//  - nothing is written to storage: the run's working folder, HOME and
//    TMPDIR are fresh empty folders and stay empty, and the process holds no
//    file open for writing and no socket.
//
// The exit button is left out of the targeted taps; should a raw tap land on
// it, the application exits and the soak opens it anew and goes on.
//
//   course_soak [--ticks N] [--seed S] [--content DIR] [--quiet]
//
// Exit status 0 when every check held; 1 with one message per broken check
// (the tick, the seed and the event that broke it); 2 for a bad command line;
// 3 when the package does not open.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/course.h"
#include "grammar/names.h"
#include "lessons/names.h"
#include "practice/names.h"
#include "shell/names.h"
#include "runtime/frame.h"
#include "runtime/button.h"
#include "runtime/clip.h"
#include "runtime/headless/headless_services.h"
#include "runtime/slider.h"
#include "runtime/stage.h"
#include "runtime/text_editing.h"
#include "runtime/text_field.h"

#ifndef COURSE_DEFAULT_PACKAGE
#define COURSE_DEFAULT_PACKAGE ""
#endif

namespace {

namespace fs = std::filesystem;

constexpr int kHomeFrame = 203;
constexpr std::array<int, 4> kDelayEndFrames = {25, 97, 215, 385};
constexpr std::string_view kExitPath = shell::kExitButton;

// A panel or section: how it is opened, what stands still once it is open,
// and the control that closes it.
struct Panel {
    const char* name;
    std::string_view launcher;
    std::string_view clip;  // stops when the panel is open and again when closed
    std::string_view exit;
};
constexpr std::array<Panel, 5> kPanels{{
    {"about panel", shell::kAboutLauncher, shell::kAboutPanel, shell::kAboutExitPath},
    {"vocabulary panel", shell::kVocabularyLauncher, practice::kVocabularyPanel, "voc.exitt"},
    {"quiz", shell::kQuizLauncher, practice::kQuizPanel, "quizehome.exitt3"},
    {"voice recorder", shell::kRecorderLauncher, practice::kRecorderPanel, "Recordd.exitt2"},
    {"grammar section", shell::kGrammarLauncher, grammar::kSectionPath, grammar::kExitPath},
}};

// How long a panel may take to open or close, in ticks.
constexpr int kSettleTicks = 3000;
// Cycles sampled before the bound on what is alive is taken.
constexpr std::size_t kWarmCycles = 3;
// Objects a closed home screen may differ by between cycles: the line shown,
// the speaker picture, the page of `lessonmovie`.
constexpr std::size_t kObjectSlack = 64;

struct Options {
    std::uint64_t ticks = 100'000;
    std::uint64_t seed = 1;
    std::string package;
    bool quiet = false;
};

const char* kUsage =
    "usage: course_soak [--ticks N] [--seed S] [--content DIR] [--quiet]\n"
    "  runs the default package headless for N ticks (default 100000) under a\n"
    "  random stream of input seeded with S (default 1), checking after every\n"
    "  tick and event that the application keeps its invariants.\n";

bool parseCount(const char* text, std::uint64_t& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (errno || *end || text[0] == '-') return false;
    out = value;
    return true;
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--ticks" && parseCount(next, options.ticks)) {
            ++i;
        } else if (arg == "--seed" && parseCount(next, options.seed)) {
            ++i;
        } else if (arg == "--content" && next) {
            options.package = next;
            ++i;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else {
            std::cerr << "course_soak: bad argument '" << arg << "'\n" << kUsage;
            return std::nullopt;
        }
    }
    if (options.package.empty()) {
        const char* chosen = std::getenv("COURSE_PACKAGE");
        options.package = chosen && *chosen ? chosen : COURSE_DEFAULT_PACKAGE;
    }
    return options;
}

// --- storage -----------------------------------------------------------------

// A fresh folder that the run works in; the soak checks it stays empty.
class Sandbox {
public:
    Sandbox() {
        std::string pattern = (fs::temp_directory_path() / "course_soak.XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("course_soak: cannot make a scratch folder");
            std::exit(3);
        }
        dir_ = pattern;
        fs::create_directory(dir_ / "cwd");
        fs::create_directory(dir_ / "home");
        fs::create_directory(dir_ / "tmp");
        fs::current_path(dir_ / "cwd");
        setenv("HOME", (dir_ / "home").c_str(), 1);
        setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir_ / "home" / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir_ / "home" / ".local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (dir_ / "home" / ".cache").c_str(), 1);
    }
    ~Sandbox() {
        std::error_code ignored;
        fs::current_path(fs::temp_directory_path(), ignored);
        fs::remove_all(dir_, ignored);
    }

    // Every file or folder found in the sandbox.
    std::vector<std::string> written() const {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(dir_, ec)) {
            fs::path relative = fs::relative(entry.path(), dir_, ec);
            if (relative == "cwd" || relative == "home" || relative == "tmp") continue;
            found.push_back(relative.string());
        }
        return found;
    }

private:
    fs::path dir_;
};

// Sockets this process holds open (the run uses no network at all).
std::vector<std::string> openSockets() {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        fs::path target = fs::read_symlink(entry.path(), ec);
        if (!ec && target.string().rfind("socket:", 0) == 0) found.push_back(target.string());
    }
    return found;
}

// Regular files this process holds open for writing, by path, leaving out
// those it was started with (a test runner's log, a redirection).
std::vector<std::string> filesOpenForWriting(const std::vector<std::string>& inherited = {}) {
    std::vector<std::string> found;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return found;
    while (dirent* entry = readdir(fds)) {
        int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] == '.' || fd <= 2 || fd == dirfd(fds)) continue;
        int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) continue;
        std::error_code ec;
        fs::path target = fs::read_symlink(fs::path("/proc/self/fd") / entry->d_name, ec);
        if (ec || !fs::is_regular_file(target, ec)) continue;
        if (std::find(inherited.begin(), inherited.end(), target.string()) != inherited.end()) continue;
        found.push_back(target.string());
    }
    closedir(fds);
    return found;
}

// --- the run -------------------------------------------------------------------

struct Counts {
    std::map<std::string, std::uint64_t> events;
    std::uint64_t delayEnds = 0;
    std::uint64_t jumpsDuringDelay = 0;
    std::uint64_t jumpsDuringNarration = 0;
    std::uint64_t restarts = 0;
    std::uint64_t cycles = 0;
};

template <class Visit>
void forEachOnStage(rt::DisplayObject& object, Visit&& visit) {
    visit(object);
    if (rt::Clip* clip = object.asClip()) {
        for (const auto& child : clip->children()) {
            if (!child->removed()) forEachOnStage(*child, visit);
        }
    }
}

bool isDelayEnd(int frame) {
    return std::find(kDelayEndFrames.begin(), kDelayEndFrames.end(), frame) != kDelayEndFrames.end();
}

class Soak {
public:
    explicit Soak(const Options& options) : options_(options), random_(options.seed) {}

    // Runs to the number of ticks; the number of broken checks.
    int run() {
        if (!open()) return -1;
        std::uint64_t nextCycle = kCycleTicks;
        while (totalTicks_ < options_.ticks && failures_ == 0) {
            if (totalTicks_ >= nextCycle) {
                fullCycle();
                nextCycle = totalTicks_ + kCycleTicks;
                continue;
            }
            randomStep();
            if (exited()) restart();
        }
        if (failures_ == 0) fullCycle();
        checkBounded();
        return failures_;
    }

    const Counts& counts() const { return counts_; }
    std::uint64_t ticks() const { return totalTicks_; }
    const std::vector<std::size_t>& objectSamples() const { return objectSamples_; }
    const std::vector<std::size_t>& handlerSamples() const { return handlerSamples_; }

    void fail(const std::string& what) {
        ++failures_;
        std::cerr << "course_soak: seed " << options_.seed << ", tick " << totalTicks_ << " (stage tick "
                  << (course_ ? course_->stage().tickCount() : 0) << "), after " << lastEvent_ << ": " << what
                  << '\n';
    }

private:
    static constexpr std::uint64_t kCycleTicks = 6000;

    bool open() {
        course_.reset();
        services_ = std::make_unique<rt::HeadlessServices>();
        auto opened = app::Course::open(options_.package, services_->services());
        if (!opened) {
            std::cerr << opened.error().message << '\n';
            return false;
        }
        course_ = std::move(opened).value();
        reachedHome_ = false;
        delayId_ = 0;
        txtconPlayingTicks_ = 0;
        checkedUrls_ = 0;
        lastEvent_ = "the start";
        check(After::Event);
        return true;
    }

    void restart() {
        ++counts_.restarts;
        if (!open()) fail("the package no longer opens");
    }

    bool exited() const { return course_->stage().exited() || services_->platform.exited; }
    rt::Stage& stage() { return course_->stage(); }
    rt::Clip& root() { return stage().root(); }

    std::uint64_t below(std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(random_); }
    double between(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }

    // --- checks --------------------------------------------------------------

    enum class After { Tick, Event };

    void check(After after) {
        rt::Clip& top = root();
        if (reachedHome_ && (top.currentFrame() != kHomeFrame || top.isPlaying())) {
            fail("the root timeline left the home frame: frame " + std::to_string(top.currentFrame()) +
                 (top.isPlaying() ? ", playing" : ", stopped"));
        }
        if (top.currentFrame() == kHomeFrame) reachedHome_ = true;

        rt::Clip* delay = top.findClip(lessons::kDelayPath);
        if (delay) {
            if (delayId_ == 0) delayId_ = delay->id();
            if (delay->id() != delayId_) fail("delaytime is another clip than before");
        } else if (delayId_ != 0) {
            fail("delaytime is gone");
        }

        rt::Clip* lines = top.findClip(lessons::kLinesPath);
        bool linesPlaying = lines && lines->isPlaying();
        bool delayEnded = delay && !delay->isPlaying() && isDelayEnd(delay->currentFrame());
        if (after == After::Event) {
            if (linesPlaying && txtconPlayingTicks_ == 0) fail("an event set txtcon playing");
        } else if (linesPlaying) {
            ++txtconPlayingTicks_;
            if (txtconPlayingTicks_ > 1) {
                fail("txtcon has played for " + std::to_string(txtconPlayingTicks_) + " ticks running");
            } else if (!delayEnded) {
                fail("txtcon plays without a delay having ended (delaytime on frame " +
                     std::to_string(delay ? delay->currentFrame() : 0) + ")");
            } else {
                ++counts_.delayEnds;
            }
        } else {
            txtconPlayingTicks_ = 0;
        }
        if (linesPlaying && delay && delay->isPlaying()) {
            fail("two advances pending: txtcon plays on and a delay runs");
        }
        for (std::size_t i = checkedUrls_; i < services_->web.opened.size(); ++i) {
            const std::string& url = services_->web.opened[i];
            if (url != app::kDefaultSocialPageUrl && url != app::kDefaultWebsiteUrl)
                fail("the web opener was handed \"" + url + "\", not one of the two addresses");
        }
        checkedUrls_ = services_->web.opened.size();
    }

    void tickOnce() {
        rt::runFrame(stage());
        ++totalTicks_;
        check(After::Tick);
    }

    void ticks(std::uint64_t n) {
        for (std::uint64_t i = 0; i < n && totalTicks_ < options_.ticks && !exited() && failures_ == 0; ++i) tickOnce();
    }

    void afterEvent(std::string what) {
        stage().processEvents();
        lastEvent_ = std::move(what);
        ++counts_.events[lastEvent_.substr(0, lastEvent_.find(' '))];
        if (!exited()) check(After::Event);
    }

    // --- what the monkey can reach ---------------------------------------------

    bool isExit(const rt::DisplayObject& object) const {
        for (const rt::DisplayObject* at = &object; at; at = at->parent()) {
            if (at->path() == kExitPath) return true;
        }
        return false;
    }

    // Controls that take input now and react to something.
    std::vector<rt::DisplayObject*> liveControls() {
        std::vector<rt::DisplayObject*> found;
        forEachOnStage(root(), [&](rt::DisplayObject& object) {
            bool reacts = object.hasHandlers(rt::EventType::Click) || object.hasHandlers(rt::EventType::RollOver) ||
                          object.hasHandlers(rt::EventType::PointerOver) || object.asButton() || object.asSlider() ||
                          (object.asTextField() && object.asTextField()->editable());
            if (reacts && stage().canTakeInput(object) && !isExit(object)) found.push_back(&object);
        });
        return found;
    }

    template <class T>
    std::vector<T*> onStage(T* (rt::DisplayObject::*as)()) {
        std::vector<T*> found;
        forEachOnStage(root(), [&](rt::DisplayObject& object) {
            if (T* typed = (object.*as)(); typed && stage().canTakeInput(object)) found.push_back(typed);
        });
        return found;
    }

    bool delayRunning() {
        rt::Clip* delay = root().findClip(lessons::kDelayPath);
        return delay && delay->isPlaying();
    }
    bool narrationPlaying() {
        for (std::string_view track : std::initializer_list<std::string_view>{lessons::kTrackNames[0], lessons::kTrackNames[1], lessons::kTrackNames[2], lessons::kTrackNames[3]}) {
            if (rt::Clip* clip = root().findClip(track); clip && clip->isPlaying()) return true;
        }
        return false;
    }

    std::string randomText() {
        static const std::array<const char*, 10> words = {
            "", "I was", "were", " whether ", "That evening", "\xe2\x80\x99", "zzzz", "Was", "  ", "\xc3\xa9t\xc3\xa9"};
        std::string text = words[below(words.size())];
        if (chance(0.1)) text.append(below(300), 'x');
        if (chance(0.05)) text += std::string("\xff\xfe", 2);  // not UTF-8: must not upset anything
        return text;
    }

    // --- one random step ---------------------------------------------------------

    void randomStep() {
        double roll = between(0, 100);
        if (roll < 38) {
            static const std::array<std::uint64_t, 5> bursts = {1, 2, 10, 60, 400};
            ticks(1 + below(bursts[below(bursts.size())]));
            return;
        }
        if (roll < 58) return tapControl();
        if (roll < 64) return lessonJump();
        if (roll < 71) return hover();
        if (roll < 75) return rawPointer();
        if (roll < 78) return key();
        if (roll < 81) return foreground();
        if (roll < 86) return typeText();
        if (roll < 89) return dragSlider();
        return microphoneAndOutput();
    }

    void tapControl() {
        std::vector<rt::DisplayObject*> controls = liveControls();
        if (controls.empty()) return;
        rt::DisplayObject* target = controls[below(controls.size())];
        std::string path = target->path();
        stage().clickObject(*target);
        afterEvent("click " + path);
    }

    void lessonJump() {
        std::string path = "lessonmenu.lesson" + std::to_string(1 + below(10));
        rt::DisplayObject* button = root().find(path);
        if (!button || !stage().canTakeInput(*button)) return;
        if (delayRunning()) ++counts_.jumpsDuringDelay;
        if (narrationPlaying()) ++counts_.jumpsDuringNarration;
        stage().clickObject(*button);
        afterEvent("jump " + path);
    }

    void hover() {
        std::vector<rt::DisplayObject*> controls = liveControls();
        if (controls.empty()) return;
        rt::DisplayObject* target = controls[below(controls.size())];
        std::string path = target->path();
        bool onto = chance(0.5);
        if (onto) {
            stage().pointerOnto(*target);
        } else {
            stage().pointerOffOf(*target);
        }
        afterEvent(std::string(onto ? "over " : "out ") + path);
    }

    void rawPointer() {
        const rt::Library& library = course_->library();
        double x = between(-20, library.stageWidth + 20), y = between(-20, library.stageHeight + 20);
        rt::PlatformEvent event;
        event.x = x;
        event.y = y;
        event.type = rt::PlatformEvent::Type::PointerMove;
        services_->events.push(event);
        bool tap = chance(0.5);
        if (tap) {
            rt::DisplayObject* hit = stage().hitTest(x, y);
            if (hit && isExit(*hit)) tap = false;
        }
        if (tap) {
            event.type = rt::PlatformEvent::Type::PointerDown;
            services_->events.push(event);
            event.type = rt::PlatformEvent::Type::PointerUp;
            services_->events.push(event);
        }
        std::ostringstream what;
        what << (tap ? "tap " : "move ") << x << ' ' << y;
        afterEvent(what.str());
    }

    void key() {
        rt::PlatformEvent event;
        event.type = rt::PlatformEvent::Type::KeyDown;
        bool back = chance(0.7);
        event.key = back ? rt::Key::Back : rt::Key::Other;
        services_->events.push(event);
        afterEvent(back ? "key back" : "key a");
    }

    void foreground() {
        rt::PlatformEvent event;
        bool activate = chance(0.5);
        event.type = activate ? rt::PlatformEvent::Type::Activate : rt::PlatformEvent::Type::Deactivate;
        services_->events.push(event);
        afterEvent(activate ? "activate" : "deactivate");
    }

    void typeText() {
        std::vector<rt::TextField*> fields;
        for (rt::TextField* field : onStage(&rt::DisplayObject::asTextField)) {
            if (field->editable()) fields.push_back(field);
        }
        if (fields.empty()) return;
        rt::TextField* field = fields[below(fields.size())];
        std::string path = field->path();
        if (chance(0.5)) {
            rt::replaceAllText(*field, randomText());  // as course-sim's `type`
        } else {
            // As the device types: a tap gives the focus, then the text arrives.
            stage().clickObject(*field);
            rt::PlatformEvent event;
            event.type = rt::PlatformEvent::Type::TextInput;
            event.text = randomText();
            services_->events.push(event);
        }
        afterEvent("type " + path);
    }

    void dragSlider() {
        std::vector<rt::Slider*> sliders = onStage(&rt::DisplayObject::asSlider);
        if (sliders.empty()) return;
        rt::Slider* slider = sliders[below(sliders.size())];
        const rt::SliderDef& def = slider->def();
        double span = def.maximum - def.minimum;
        slider->dragTo(between(def.minimum - span * 0.1, def.maximum + span * 0.1));
        afterEvent("drag " + slider->path());
    }

    void microphoneAndOutput() {
        double roll = between(0, 10);
        if (roll < 2) {
            static const std::array<rt::MicPermission, 3> answers = {
                rt::MicPermission::Granted, rt::MicPermission::Denied, rt::MicPermission::Unknown};
            rt::MicPermission answer = answers[below(answers.size())];
            services_->microphone.setPermission(answer);
            rt::PlatformEvent event;
            event.type = rt::PlatformEvent::Type::MicPermission;
            event.permission = answer;
            services_->events.push(event);
            afterEvent("mic permission");
        } else if (roll < 6) {
            services_->microphone.feed(below(chance(0.1) ? 200'000 : 9000));
            afterEvent("mic feed");
        } else {
            services_->audio.pull();
            afterEvent("audio pull");
        }
    }

    // --- the full cycle ----------------------------------------------------------

    // Ticks until the clip stands still; false when it does not in time.
    bool settle(std::string_view path) {
        for (int i = 0; i < kSettleTicks && !exited() && failures_ == 0; ++i) {
            rt::Clip* clip = root().findClip(path);
            if (!clip || !clip->isPlaying()) return true;
            tickOnce();
        }
        rt::Clip* clip = root().findClip(path);
        return !clip || !clip->isPlaying();
    }

    // A control that takes input now and has its click wired.
    bool live(std::string_view path) {
        rt::DisplayObject* object = root().find(path);
        return object && stage().canTakeInput(*object) && object->hasHandlers(rt::EventType::Click);
    }

    // Ticks until the control is live; false when it is not in time.
    bool becomesLive(std::string_view path) {
        for (int i = 0; i < kSettleTicks && !exited() && failures_ == 0; ++i) {
            if (live(path)) return true;
            tickOnce();
        }
        return false;
    }

    void click(std::string_view path) {
        if (rt::DisplayObject* object = root().find(path)) stage().clickObject(*object);
        afterEvent("cycle click " + std::string(path));
    }

    int frameOf(std::string_view path) {
        rt::Clip* clip = root().findClip(path);
        return clip ? clip->currentFrame() : 0;
    }

    // Opens and closes every panel and the grammar section in turn, then
    // counts what is alive on the closed home screen.
    void fullCycle() {
        for (const Panel& panel : kPanels) {
            if (failures_ || exited()) return;
            std::string name = panel.name;
            // Whatever the monkey left: let it come to rest, and close it if
            // it rests open.
            if (!settle(panel.clip)) return fail(name + " never comes to rest");
            if (live(panel.exit)) {
                click(panel.exit);
                if (!settle(panel.clip)) return fail(name + " does not come to rest closed");
            }
            int rest = frameOf(panel.clip);
            if (!becomesLive(panel.launcher)) return fail(name + ": its launcher never takes input");
            click(panel.launcher);
            if (!settle(panel.clip)) return fail(name + " does not come to rest open");
            if (!becomesLive(panel.exit)) return fail(name + ": its exit never comes alive");
            click(panel.exit);
            if (!settle(panel.clip)) return fail(name + " does not come to rest closed");
            if (frameOf(panel.clip) != rest) {
                return fail(name + " closed on frame " + std::to_string(frameOf(panel.clip)) + ", not on its rest frame " +
                            std::to_string(rest));
            }
        }
        if (failures_ || exited()) return;
        ++counts_.cycles;
        std::size_t objects = 0, handlers = 0;
        forEachOnStage(root(), [&](rt::DisplayObject& object) {
            ++objects;
            for (rt::EventType type : {rt::EventType::Click, rt::EventType::RollOver, rt::EventType::RollOut,
                                       rt::EventType::PointerOver, rt::EventType::PointerOut,
                                       rt::EventType::ThumbDrag}) {
                handlers += object.handlerCount(type);
            }
        });
        objectSamples_.push_back(objects);
        handlerSamples_.push_back(handlers);
    }

    // What is alive after the first cycles bounds what is alive after every
    // later one.
    void checkBounded() {
        if (objectSamples_.size() <= kWarmCycles) return;
        std::size_t objectBound = *std::max_element(objectSamples_.begin(), objectSamples_.begin() + kWarmCycles);
        std::size_t handlerBound = *std::max_element(handlerSamples_.begin(), handlerSamples_.begin() + kWarmCycles);
        for (std::size_t i = kWarmCycles; i < objectSamples_.size(); ++i) {
            if (objectSamples_[i] > objectBound + kObjectSlack) {
                fail("live display objects grew to " + std::to_string(objectSamples_[i]) + " after cycle " +
                     std::to_string(i + 1) + " (at most " + std::to_string(objectBound) + " in the first cycles)");
                return;
            }
            if (handlerSamples_[i] > handlerBound + kObjectSlack) {
                fail("wired handlers grew to " + std::to_string(handlerSamples_[i]) + " after cycle " +
                     std::to_string(i + 1) + " (at most " + std::to_string(handlerBound) + " in the first cycles)");
                return;
            }
        }
    }

    Options options_;
    std::mt19937_64 random_;
    std::unique_ptr<rt::HeadlessServices> services_;
    std::unique_ptr<app::Course> course_;
    std::uint64_t totalTicks_ = 0;
    int failures_ = 0;
    std::string lastEvent_ = "the start";
    bool reachedHome_ = false;
    std::uint64_t delayId_ = 0;
    int txtconPlayingTicks_ = 0;
    std::size_t checkedUrls_ = 0;
    Counts counts_;
    std::vector<std::size_t> objectSamples_;
    std::vector<std::size_t> handlerSamples_;
};

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> options = parseOptions(argc, argv);
    if (!options) return 2;
    options->package = fs::absolute(options->package).string();

    const std::vector<std::string> inherited = filesOpenForWriting();
    Sandbox sandbox;
    Soak soak(*options);
    int failures = soak.run();
    if (failures < 0) return 3;

    for (const std::string& path : sandbox.written()) {
        soak.fail("something was written to storage: " + path);
        ++failures;
    }
    for (const std::string& socket : openSockets()) {
        soak.fail("a socket is open: " + socket);
        ++failures;
    }
    for (const std::string& path : filesOpenForWriting(inherited)) {
        soak.fail("a file is held open for writing: " + path);
        ++failures;
    }

    if (!options->quiet || failures) {
        const Counts& counts = soak.counts();
        std::cout << "course_soak: seed " << options->seed << ", " << soak.ticks() << " ticks, " << counts.cycles
                  << " full cycles, " << counts.delayEnds << " delay ends, " << counts.jumpsDuringDelay
                  << " lesson jumps during a delay, " << counts.jumpsDuringNarration
                  << " during narration, " << counts.restarts << " restarts\n";
        std::cout << "course_soak: events:";
        for (const auto& [kind, n] : counts.events) std::cout << ' ' << kind << '=' << n;
        std::cout << '\n';
        if (!soak.objectSamples().empty()) {
            auto [lo, hi] = std::minmax_element(soak.objectSamples().begin(), soak.objectSamples().end());
            auto [hlo, hhi] = std::minmax_element(soak.handlerSamples().begin(), soak.handlerSamples().end());
            std::cout << "course_soak: live objects after each cycle " << *lo << ".." << *hi << ", handlers " << *hlo
                      << ".." << *hhi << '\n';
        }
    }
    std::cout << (failures ? "course_soak: FAILED\n" : "course_soak: every check held\n");
    return failures ? 1 : 0;
}
