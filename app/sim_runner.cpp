#include "app/sim_runner.h"

#include <algorithm>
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
        if (expected.size() != actual.size()) return false;
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            auto other = actual.find(it.key());
            if (other == actual.end() || !sameValue(it.value(), *other)) return false;
        }
        return true;
    }
    return expected == actual;
}

Runner::Runner(Course& course, rt::HeadlessServices& services, std::ostream& out, std::ostream& err,
               std::string scriptName)
    : course_(course), services_(services), out_(out), err_(err), scriptName_(std::move(scriptName)) {}

bool Runner::exited() const { return course_.stage().exited() || services_.platform.exited; }

namespace {
// Text from the content or the learner is UTF-8; should a byte sequence not
// be, it prints replaced rather than stopping the run.
std::string oneLine(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }
}  // namespace

void Runner::emit(const Json& object) { out_ << oneLine(object) << '\n'; }

bool Runner::tickOnce() {
    if (exited()) return false;
    rt::Stage& stage = course_.stage();
    rt::runFrame(stage);
    if (afterTick) afterTick(stage);
    return !exited();
}

void Runner::deliver(rt::PlatformEvent event) {
    services_.events.push(std::move(event));
    course_.stage().processEvents();
}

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

Json Runner::observed(const Command& command) {
    return command.path == "status" ? status() : describe(command.path);
}

Runner::Outcome Runner::execute(const Command& command, int& exitCode) {
    rt::Stage& stage = course_.stage();
    auto target = [&]() { return findInstance(stage.root(), command.path); };
    using K = CommandKind;
    const bool isInput =
        command.kind == K::Tap || command.kind == K::Move || command.kind == K::Type || command.kind == K::Key;
    if (isInput && input) {
        switch (input(command)) {
        case Delivery::Queued: stage.processEvents(); return Outcome::Continue;
        case Delivery::Later: paused_ = true; return Outcome::Stop;
        case Delivery::Default: break;
        }
    }
    switch (command.kind) {
    case K::Tick:
        for (std::uint64_t i = 0; i < command.count && tickOnce(); ++i) {
        }
        break;
    case K::RunUntil: {
        auto met = [&]() {
            Json shown = observed(command);
            auto field = shown.find(command.field);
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
        if (exited()) break;
        Json shown;
        shown["tick"] = stage.tickCount();
        shown["ticks"] = ran;
        shown["met"] = reached;
        emit(shown);
        break;
    }
    case K::Click:
        if (rt::DisplayObject* object = target()) stage.clickObject(*object);
        stage.processEvents();
        break;
    case K::Over:
        if (rt::DisplayObject* object = target()) stage.pointerOnto(*object);
        stage.processEvents();
        break;
    case K::Out:
        if (rt::DisplayObject* object = target()) stage.pointerOffOf(*object);
        stage.processEvents();
        break;
    case K::Tap:
    case K::Move: {
        rt::PlatformEvent event;
        event.x = command.x;
        event.y = command.y;
        event.type = rt::PlatformEvent::Type::PointerMove;
        services_.events.push(event);
        if (command.kind == K::Tap) {
            event.type = rt::PlatformEvent::Type::PointerDown;
            services_.events.push(event);
            event.type = rt::PlatformEvent::Type::PointerUp;
            services_.events.push(event);
        }
        stage.processEvents();
        break;
    }
    case K::Key: {
        rt::PlatformEvent event;
        event.type = rt::PlatformEvent::Type::KeyDown;
        event.key = command.key;
        deliver(std::move(event));
        break;
    }
    case K::Deactivate:
    case K::Activate: {
        rt::PlatformEvent event;
        event.type = command.kind == K::Activate ? rt::PlatformEvent::Type::Activate
                                                 : rt::PlatformEvent::Type::Deactivate;
        deliver(std::move(event));
        break;
    }
    case K::Type:
        if (rt::DisplayObject* object = target()) {
            rt::TextField* field = object->asTextField();
            if (field && field->editable()) {
                stage.focus(field);
                rt::replaceAllText(*field, command.text);
            }
        }
        stage.processEvents();
        break;
    case K::Drag:
        if (rt::DisplayObject* object = target()) {
            if (rt::Slider* slider = object->asSlider()) slider->dragTo(command.x);
        }
        stage.processEvents();
        break;
    case K::MicPermission: {
        services_.microphone.setPermission(command.permission);
        rt::PlatformEvent event;
        event.type = rt::PlatformEvent::Type::MicPermission;
        event.permission = command.permission;
        deliver(std::move(event));
        break;
    }
    case K::MicFeed:
        // A microphone whose use was refused delivers nothing, as on a device.
        if (services_.microphone.permission() != rt::MicPermission::Denied)
            services_.microphone.feed(command.count);
        stage.processEvents();
        break;
    case K::AudioPull: {
        std::vector<float> block = services_.audio.pull();
        stage.processEvents();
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
        break;
    }
    case K::Print:
        emit(describe(command.path));
        break;
    case K::Status:
        emit(status());
        break;
    case K::Sounds: {
        // In display-list order, whatever order the runtime handed them over in.
        const std::vector<rt::FrameSoundPlay>& playing = services_.audio.audible;
        Json audible = Json::array();
        forEachObject(stage.root(), [&](rt::DisplayObject& object) {
            const rt::Clip* clip = object.asClip();
            if (!clip) return;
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
        break;
    }
    case K::Log: {
        Json shown;
        shown["tick"] = stage.tickCount();
        shown["log"] = services_.log.lines;
        emit(shown);
        break;
    }
    case K::Expect: {
        Json shown = observed(command);
        auto field = shown.find(command.field);
        if (field == shown.end() || !sameValue(command.value, *field)) {
            std::string actual = field == shown.end() ? "no \"" + command.field + "\" field" : oneLine(*field);
            err_ << scriptName_ << ":" << command.line << ": expect " << command.path << " " << command.field
                 << ": expected " << oneLine(command.value) << ", got " << actual << '\n';
            exitCode = kExitExpectFailed;
            return Outcome::Stop;
        }
        break;
    }
    }
    return Outcome::Continue;
}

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

int Runner::run(const std::vector<Command>& commands) {
    commands_ = &commands;
    next_ = 0;
    paused_ = false;
    if (finishedByExit()) return kExitOk;
    return resume();
}

int Runner::resume() {
    if (!commands_) return kExitOk;
    if (paused_) {
        paused_ = false;
        course_.stage().processEvents();
        if (finishedByExit()) return kExitOk;
    }
    while (next_ < commands_->size()) {
        const Command& command = (*commands_)[next_++];
        int exitCode = kExitOk;
        if (execute(command, exitCode) == Outcome::Stop) return paused_ ? kPaused : exitCode;
        if (finishedByExit()) return kExitOk;
    }
    return kExitOk;
}

}  // namespace app::sim
