/*
 * Plays parsed commands one after another against a Course's stage and the headless services, and
 * writes what they show as single-line JSON. run() sets the position to the start and resume()
 * holds the loop: each command goes through a handler table, and after it the loop checks whether
 * the application has exited. Handlers for input either put events on the service queue or act on
 * an object directly, then have the stage process events, so the next command sees the result. An
 * input hook may take over some of them and pause the loop, which then goes on from the saved
 * position at the next resume().
 */
#include "app/sim_runner.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "app/sim_path.h"
#include "runtime/frame.h"
#include "runtime/slider.h"
#include "runtime/text_editing.h"
#include "runtime/text_field.h"

namespace app::sim {

namespace {

// Beyond this a double no longer holds every whole number exactly.
constexpr double kLargestExactWhole = 9007199254740992.0;

}  // namespace

// The finite test has to come first, since casting an infinity or NaN to an integer is undefined.
// So 3.0 prints as 3 and 2.5 stays 2.5, while a whole value at or past the limit stays a double.
Json number(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < kLargestExactWhole) {
        return Json(static_cast<std::int64_t>(value));
    }
    return Json(value);
}

bool sameValue(const Json& expected, const Json& actual) {
    if (expected.is_number() && actual.is_number()) {
        double a = expected.get<double>(), b = actual.get<double>();
        if (a == b) return true;
        // The scale never drops below 1, so values near zero get a fixed tolerance of 1e-9 and
        // larger ones a relative tolerance. For 2000000 against 2000000.001 the allowance is about
        // 0.002, so they count as equal.
        double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
        return std::fabs(a - b) <= 1e-9 * scale;
    }
    if (expected.is_array() && actual.is_array()) {
        if (expected.size() != actual.size()) return false;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (!sameValue(expected[i], actual[i])) return false;
        }
        return true;
    }
    if (expected.is_object() && actual.is_object()) {
        // With equal sizes it is enough to look up the expected keys in the other object. The
        // order of the keys plays no part, although the JSON type keeps one.
        if (expected.size() != actual.size()) return false;
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            auto other = actual.find(it.key());
            if (other == actual.end() || !sameValue(it.value(), *other)) return false;
        }
        return true;
    }
    // Strings, booleans, nulls and values of different types end here, so the number 1 and the
    // string "1" differ.
    return expected == actual;
}

// The course, the services and both streams are held by reference and must outlive the runner.
Runner::Runner(Course& course, rt::HeadlessServices& services, std::ostream& out, std::ostream& err,
               std::string scriptName)
    : course_(course), services_(services), out_(out), err_(err), scriptName_(std::move(scriptName)) {}

// The application can end through the stage or through the platform. Where an exit code is shown,
// the stage's own code wins if the stage has exited.
bool Runner::exited() const { return course_.stage().exited() || services_.platform.exited; }

namespace {
// Text from the content or the learner is UTF-8; should a byte sequence not
// be, it prints replaced rather than stopping the run.
std::string oneLine(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }
}  // namespace

void Runner::emit(const Json& object) { out_ << oneLine(object) << '\n'; }

// The afterTick callback also runs for the frame in which the application exits, because the exit
// is tested again only afterwards. Once it has exited, no further frame runs.
bool Runner::tickOnce() {
    if (exited()) return false;
    rt::Stage& stage = course_.stage();
    rt::runFrame(stage);
    if (afterTick) afterTick(stage);
    return !exited();
}

// Queues one event and processes the queue at once, for commands that amount to a single event.
// queuePointer() only queues, so that several events can be handled together.
void Runner::deliver(rt::PlatformEvent event) {
    services_.events.push(std::move(event));
    course_.stage().processEvents();
}

// A path that finds nothing is an answer and not an error: the result then holds just tick, path
// and exists. A script can therefore expect exists to be false, while expecting any other field,
// such as visible, fails as a missing field.
Json Runner::describe(const std::string& path) {
    rt::Stage& stage = course_.stage();
    Json shown;
    shown["tick"] = stage.tickCount();
    rt::DisplayObject* object = findInstance(stage.root(), path);
    if (!object) {
        shown["path"] = path;
        shown["exists"] = false;
        return shown;
    }
    shown["path"] = object->path();
    shown["exists"] = true;
    if (const rt::Clip* clip = object->asClip()) {
        shown["frame"] = clip->currentFrame();
        const std::string* label = clip->currentLabel();
        shown["label"] = label ? Json(*label) : Json(nullptr);
        shown["playing"] = clip->isPlaying();
    } else {
        // Objects that are not clips carry these keys with null, so a comparison with null
        // succeeds. The text and value keys differ: they are left out altogether unless the object
        // is a text field or a slider.
        shown["frame"] = nullptr;
        shown["label"] = nullptr;
        shown["playing"] = nullptr;
    }
    shown["visible"] = object->visible();
    Json color = Json::array();
    for (double n : object->colorTransform().numbers()) color.push_back(number(n));
    shown["color"] = std::move(color);
    if (const rt::TextField* field = object->asTextField()) shown["text"] = field->text();
    if (const rt::Slider* slider = object->asSlider()) shown["value"] = number(slider->value());
    return shown;
}

Json Runner::status() {
    rt::Stage& stage = course_.stage();
    const rt::HeadlessPlatform& platform = services_.platform;
    bool hasExited = exited();
    Json shown;
    shown["tick"] = stage.tickCount();
    shown["exited"] = hasExited;
    // Null while the application runs, so that an exit code of 0 can be told from not having
    // exited.
    shown["exit_code"] = hasExited ? Json(stage.exited() ? stage.exitCode() : platform.exitCode) : Json(nullptr);
    shown["volume"] = number(services_.audio.volume());
    shown["urls"] = services_.web.opened;
    shown["mic_requests"] = services_.microphone.requests;
    shown["fullscreen"] = platform.displayState == rt::DisplayState::FullScreenInteractive;
    shown["keep_awake"] = platform.keepAwake;
    // The platform knows one scale mode and one alignment; null until the
    // application has chosen them.
    shown["scale"] = platform.scaleSet ? Json("exactFit") : Json(nullptr);
    shown["align"] = platform.alignSet ? Json("topLeft") : Json(nullptr);
    shown["cancelled_keys"] = stage.cancelledKeys();
    return shown;
}

// Serves run-until and expect, where the path "status" means the run's status. The print command
// calls describe() directly, so there the same word is looked up as an object.
Json Runner::observed(const Command& command) {
    return command.path == "status" ? status() : describe(command.path);
}

// --- the commands, one handler each --------------------------------------------

const Runner::Handler& Runner::handlerFor(CommandKind kind) {
    using K = CommandKind;
    struct Entry {
        CommandKind kind;
        Handler handler;
    };
    // Several kinds share a handler, which then reads command.kind to tell them apart. The table
    // is static because the function returns a reference into it. A new command kind needs a row
    // here.
    static constexpr Entry kHandlers[] = {
        {K::Tick, &Runner::tick},
        {K::RunUntil, &Runner::runUntil},
        {K::Click, &Runner::clickPath},
        {K::Over, &Runner::overPath},
        {K::Out, &Runner::outOfPath},
        {K::Tap, &Runner::tap},
        {K::Move, &Runner::pointerAt},
        {K::Press, &Runner::pointerAt},
        {K::Release, &Runner::pointerAt},
        {K::Key, &Runner::key},
        {K::Deactivate, &Runner::lifecycle},
        {K::Activate, &Runner::lifecycle},
        {K::Type, &Runner::type},
        {K::Drag, &Runner::drag},
        {K::MicPermission, &Runner::micPermission},
        {K::MicFeed, &Runner::micFeed},
        {K::AudioPull, &Runner::audioPull},
        {K::Print, &Runner::print},
        {K::Status, &Runner::printStatus},
        {K::Sounds, &Runner::sounds},
        {K::Log, &Runner::log},
        {K::Expect, &Runner::expect},
    };
    for (const Entry& entry : kHandlers)
        if (entry.kind == kind) return entry.handler;
    // Reached only by a kind without a row. Where asserts are compiled out, the command runs as
    // the table's first entry, a tick.
    assert(false && "every command kind has a handler");
    return kHandlers[0].handler;
}

Runner::Outcome Runner::execute(const Command& command) { return (this->*handlerFor(command.kind))(command); }

// An empty result tells the calling handler to queue the events itself, which is also the case
// when no hook is set. For Later, paused_ must be set along with Stop, since resume() uses it to
// tell a pause from a failed expect.
std::optional<Runner::Outcome> Runner::hooked(const Command& command) {
    if (!input) return std::nullopt;
    switch (input(command)) {
    case Delivery::Queued: course_.stage().processEvents(); return Outcome::Continue;
    case Delivery::Later: paused_ = true; return Outcome::Stop;
    case Delivery::Default: break;
    }
    return std::nullopt;
}

// Looks the object up afresh for each command, as the display list may have changed since the last
// one. The result is null when nothing matches; callers then skip their action but still process
// events.
rt::DisplayObject* Runner::target(const Command& command) {
    return findInstance(course_.stage().root(), command.path);
}

Runner::Outcome Runner::tick(const Command& command) {
    // The count is tested before tickOnce(), so a count of 0 runs no frame. The loop ends early
    // when the application exits.
    for (std::uint64_t i = 0; i < command.count && tickOnce(); ++i) {
    }
    return Outcome::Continue;
}

// The condition is tested before the first tick, so one that already holds reports 0 ticks. With a
// limit of 5, a condition that comes true on the second tick gives ticks 2 and met true, and one
// that never does gives ticks 5 and met false. Running out of ticks does not stop the script.
Runner::Outcome Runner::runUntil(const Command& command) {
    auto met = [&]() {
        Json shown = observed(command);
        auto field = shown.find(command.field);
        // A field that is absent counts as not met, so a script can wait for an object that does
        // not exist yet.
        return field != shown.end() && sameValue(command.value, *field);
    };
    std::uint64_t ran = 0;
    bool reached = met();
    while (!reached && ran < command.count && !exited()) {
        bool running = tickOnce();
        ++ran;
        if (!running) break;
        reached = met();
    }
    // After an exit nothing is printed here, because resume() prints the closing exit line itself
    // and the output would otherwise hold two.
    if (exited()) return Outcome::Continue;
    Json shown;
    shown["tick"] = course_.stage().tickCount();
    shown["ticks"] = ran;
    shown["met"] = reached;
    emit(shown);
    return Outcome::Continue;
}

// Acts on the object found by path, without coordinates and without the input hook, unlike tap.
Runner::Outcome Runner::clickPath(const Command& command) {
    if (rt::DisplayObject* object = target(command)) course_.stage().clickObject(*object);
    course_.stage().processEvents();
    return Outcome::Continue;
}

Runner::Outcome Runner::overPath(const Command& command) {
    if (rt::DisplayObject* object = target(command)) course_.stage().pointerOnto(*object);
    course_.stage().processEvents();
    return Outcome::Continue;
}

Runner::Outcome Runner::outOfPath(const Command& command) {
    if (rt::DisplayObject* object = target(command)) course_.stage().pointerOffOf(*object);
    course_.stage().processEvents();
    return Outcome::Continue;
}

// `tap X Y` queues the move, the press and the release together; with
// `hold N` the press and the release are two inputs with N ticks between.
Runner::Outcome Runner::tap(const Command& command) {
    if (command.hold) {
        Command part = command;
        part.kind = CommandKind::Press;
        if (pointerAt(part) == Outcome::Stop) return Outcome::Stop;
        // If the application exits during the hold, the release is not sent. Continue lets
        // resume() notice the exit and report it.
        for (std::uint64_t i = 0; i < *command.hold; ++i)
            if (!tickOnce()) return Outcome::Continue;
        // The copied command is reused with only its kind changed, so the release lands on the
        // same point and passes through the hook as an input of its own.
        part.kind = CommandKind::Release;
        return pointerAt(part);
    }
    if (std::optional<Outcome> done = hooked(command)) return *done;
    // All three events are on the queue before the stage processes any, so no tick falls between
    // press and release.
    queuePointer(rt::PlatformEvent::Type::PointerMove, command);
    queuePointer(rt::PlatformEvent::Type::PointerDown, command);
    queuePointer(rt::PlatformEvent::Type::PointerUp, command);
    course_.stage().processEvents();
    return Outcome::Continue;
}

// `move`, `press` and `release`: the pointer goes to the point, then is
// pressed or let go there.
Runner::Outcome Runner::pointerAt(const Command& command) {
    if (std::optional<Outcome> done = hooked(command)) return *done;
    queuePointer(rt::PlatformEvent::Type::PointerMove, command);
    if (command.kind == CommandKind::Press) queuePointer(rt::PlatformEvent::Type::PointerDown, command);
    if (command.kind == CommandKind::Release) queuePointer(rt::PlatformEvent::Type::PointerUp, command);
    course_.stage().processEvents();
    return Outcome::Continue;
}

void Runner::queuePointer(rt::PlatformEvent::Type type, const Command& command) {
    rt::PlatformEvent event;
    event.type = type;
    event.x = command.x;
    event.y = command.y;
    services_.events.push(std::move(event));
}

// Sends a key-down event alone; no key-up follows it.
Runner::Outcome Runner::key(const Command& command) {
    if (std::optional<Outcome> done = hooked(command)) return *done;
    rt::PlatformEvent event;
    event.type = rt::PlatformEvent::Type::KeyDown;
    event.key = command.key;
    deliver(std::move(event));
    return Outcome::Continue;
}

Runner::Outcome Runner::lifecycle(const Command& command) {
    rt::PlatformEvent event;
    event.type = command.kind == CommandKind::Activate ? rt::PlatformEvent::Type::Activate
                                                       : rt::PlatformEvent::Type::Deactivate;
    deliver(std::move(event));
    return Outcome::Continue;
}

Runner::Outcome Runner::type(const Command& command) {
    if (std::optional<Outcome> done = hooked(command)) return *done;
    rt::Stage& stage = course_.stage();
    if (rt::DisplayObject* object = target(command)) {
        rt::TextField* field = object->asTextField();
        // A missing object, one that is not a text field, or a field that is not editable leaves
        // the command without effect and without an error. Otherwise the field gets the focus
        // before its whole text is replaced.
        if (field && field->editable()) {
            stage.focus(field);
            rt::replaceAllText(*field, command.text);
        }
    }
    stage.processEvents();
    return Outcome::Continue;
}

Runner::Outcome Runner::drag(const Command& command) {
    if (rt::DisplayObject* object = target(command)) {
        // Here x holds the slider value read from the script, not a pointer position.
        if (rt::Slider* slider = object->asSlider()) slider->dragTo(command.x);
    }
    course_.stage().processEvents();
    return Outcome::Continue;
}

Runner::Outcome Runner::micPermission(const Command& command) {
    // The microphone takes the new state before the event goes out, so code that reacts to the
    // event and asks the microphone finds the two in agreement.
    services_.microphone.setPermission(command.permission);
    rt::PlatformEvent event;
    event.type = rt::PlatformEvent::Type::MicPermission;
    event.permission = command.permission;
    deliver(std::move(event));
    return Outcome::Continue;
}

Runner::Outcome Runner::micFeed(const Command& command) {
    // A microphone whose use was refused delivers nothing, as on a device.
    if (services_.microphone.permission() != rt::MicPermission::Denied) services_.microphone.feed(command.count);
    course_.stage().processEvents();
    return Outcome::Continue;
}

Runner::Outcome Runner::audioPull(const Command&) {
    rt::Stage& stage = course_.stage();
    std::vector<float> block = services_.audio.pull();
    stage.processEvents();
    // Samples come in pairs, so a block of 4 floats is 2 frames: first shows elements 0 and 1,
    // last shows elements 2 and 3. An empty block gives null for both, which also keeps the
    // indexing below within bounds.
    std::size_t frames = block.size() / 2;
    Json shown;
    shown["tick"] = stage.tickCount();
    shown["frames"] = frames;
    if (frames == 0) {
        shown["first"] = nullptr;
        shown["last"] = nullptr;
    } else {
        shown["first"] = Json::array({number(block[0]), number(block[1])});
        shown["last"] = Json::array({number(block[2 * frames - 2]), number(block[2 * frames - 1])});
    }
    emit(shown);
    return Outcome::Continue;
}

Runner::Outcome Runner::print(const Command& command) {
    emit(describe(command.path));
    return Outcome::Continue;
}

Runner::Outcome Runner::printStatus(const Command&) {
    emit(status());
    return Outcome::Continue;
}

// In display-list order, whatever order the runtime handed them over in.
Runner::Outcome Runner::sounds(const Command&) {
    rt::Stage& stage = course_.stage();
    const std::vector<rt::FrameSoundPlay>& playing = services_.audio.audible;
    Json audible = Json::array();
    forEachObject(stage.root(), [&](rt::DisplayObject& object) {
        const rt::Clip* clip = object.asClip();
        if (!clip) return;
        // Matching by clip id lists a clip once even when several of its sounds are playing. A
        // sound whose clip is not found in the walk from the root is left out.
        bool heard = std::any_of(playing.begin(), playing.end(),
                                 [&](const rt::FrameSoundPlay& play) { return play.clipId == clip->id(); });
        if (!heard) return;
        Json entry;
        entry["path"] = clip->path();
        entry["frame"] = clip->currentFrame();
        audible.push_back(std::move(entry));
    });
    Json shown;
    shown["tick"] = stage.tickCount();
    shown["audible"] = std::move(audible);
    emit(shown);
    return Outcome::Continue;
}

Runner::Outcome Runner::log(const Command&) {
    Json shown;
    shown["tick"] = course_.stage().tickCount();
    shown["log"] = services_.log.lines;
    emit(shown);
    return Outcome::Continue;
}

Runner::Outcome Runner::expect(const Command& command) {
    Json shown = observed(command);
    auto field = shown.find(command.field);
    // An absent field fails even when the expected value is null; the message then says that there
    // is no such field.
    if (field != shown.end() && sameValue(command.value, *field)) return Outcome::Continue;
    std::string actual = field == shown.end() ? "no \"" + command.field + "\" field" : oneLine(*field);
    err_ << scriptName_ << ":" << command.line << ": expect " << command.path << " " << command.field
         << ": expected " << oneLine(command.value) << ", got " << actual << '\n';
    exitCode_ = kExitExpectFailed;
    return Outcome::Stop;
}

// Prints the closing line if the application has exited. The application's own exit code appears
// only in that JSON: the callers return kExitOk whatever it was.
bool Runner::finishedByExit() {
    if (!exited()) return false;
    rt::Stage& stage = course_.stage();
    Json shown;
    shown["tick"] = stage.tickCount();
    shown["exited"] = true;
    shown["exit_code"] = stage.exited() ? stage.exitCode() : services_.platform.exitCode;
    emit(shown);
    return true;
}

// Keeps a pointer to the list and starts from its first command. The exit test here covers an
// application that ended before the script began, in which case no command runs.
int Runner::run(const std::vector<Command>& commands) {
    commands_ = &commands;
    next_ = 0;
    paused_ = false;
    if (finishedByExit()) return kExitOk;
    return resume();
}

int Runner::resume() {
    if (!commands_) return kExitOk;
    // Events queued during the pause are processed before the next command, and they may
    // themselves end the application.
    if (paused_) {
        paused_ = false;
        course_.stage().processEvents();
        if (finishedByExit()) return kExitOk;
    }
    while (next_ < commands_->size()) {
        // The position moves on before the command runs, so after a pause the loop takes the
        // following command and does not repeat the one that paused.
        const Command& command = (*commands_)[next_++];
        exitCode_ = kExitOk;
        // Stop comes from either a pause or a failed expect, and paused_ decides which value the
        // caller gets. A failed expect returns before the exit test below, so its code is not
        // replaced by kExitOk.
        if (execute(command) == Outcome::Stop) return paused_ ? kPaused : exitCode_;
        if (finishedByExit()) return kExitOk;
    }
    return kExitOk;
}

}  // namespace app::sim
