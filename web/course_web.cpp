// The web edition's entry points, called by the page's script
// (web/site/page.js): course-sim in the page (`?test`) and the course
// itself on the browser backends (runtime/web/). Both run the same course
// assembly as the desktop; only the services differ.
//
// COURSE_WEB_TEST_MODE 0 (the site built for publishing) leaves course-sim,
// the settings' overrides and the tests' inspection out of the module.

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "app/course.h"
#include "app/sim_path.h"
#include "app/sim_runner.h"
#include "app/sim_script.h"
#include "runtime/button.h"
#include "runtime/clip.h"
#include "runtime/headless/headless_services.h"
#include "runtime/slider.h"
#include "runtime/text_field.h"
#include "runtime/web/web_drawing.h"
#include "runtime/web/web_events.h"
#include "web/live_course.h"
#include "web/page_asset_decoder.h"

#if COURSE_WEB_TEST_MODE

namespace {

using namespace app::sim;

// The page's side of course-sim's input commands (web/site/course.js): each
// becomes the browser's own event, whose listener queues it as a learner's
// would be. Returns 1 when the event comes later (a back navigation).
EM_JS(int, pageSimInput, (int kind, double x, double y, const char* text), {
    return Module.page.simInput(kind, x, y, UTF8ToString(text));
});

enum SimInputKind { kSimMove = 0, kSimTap = 1, kSimType = 2, kSimKey = 3, kSimPress = 4, kSimRelease = 5 };

// One course-sim run in the page. The page draws its stage after every
// command, so the frame shown is the one the script has reached.
struct SimRun {
    std::ostringstream out, err;
    Script script;
    rt::HeadlessServices services;
    std::unique_ptr<app::Course> course;
    std::unique_ptr<Runner> runner;
    std::unique_ptr<rt::web::WebDrawing> drawing;  // of its stage, once drawn
};

std::unique_ptr<SimRun> simRun;
std::string simOut, simErr;

// The smallest and the largest size, in stage units, that the shown texts of
// `o` and what it holds are drawn at (none shown: an empty answer).
void shownTextSizes(const rt::Stage& stage, const rt::DisplayObject& o, double& least, double& most) {
    if (!o.visible()) return;
    if (const rt::TextField* field = const_cast<rt::DisplayObject&>(o).asTextField(); field && !field->text().empty()) {
        const rt::Stage::Matrix m = stage.worldMatrix(o);
        const double size = field->def().size * std::hypot(m.c, m.d);
        least = std::min(least, size);
        most = std::max(most, size);
    }
    if (const rt::Clip* clip = o.asClip())
        for (const auto& child : clip->children()) shownTextSizes(stage, *child, least, most);
    if (const rt::Button* button = const_cast<rt::DisplayObject&>(o).asButton(); button && button->look())
        shownTextSizes(stage, *button->look(), least, most);
}

// A fault of the settings or the package, as course-sim says it: each of its
// lines after the program's name.
void fault(std::ostream& err, std::string_view message) {
    do {
        const std::size_t end = message.find('\n');
        err << "course-sim: " << message.substr(0, end) << '\n';
        message = end == std::string_view::npos ? std::string_view() : message.substr(end + 1);
    } while (!message.empty());
}

int finish(int code) {
    if (code == Runner::kPaused) return code;
    simOut = simRun->out.str();
    simErr = simRun->err.str();
    return code;
}

Runner::Delivery simInput(const Command& command) {
    switch (command.kind) {
    case CommandKind::Move: pageSimInput(kSimMove, command.x, command.y, ""); return Runner::Delivery::Queued;
    case CommandKind::Tap: pageSimInput(kSimTap, command.x, command.y, ""); return Runner::Delivery::Queued;
    case CommandKind::Press: pageSimInput(kSimPress, command.x, command.y, ""); return Runner::Delivery::Queued;
    case CommandKind::Release: pageSimInput(kSimRelease, command.x, command.y, ""); return Runner::Delivery::Queued;
    case CommandKind::Type:
        // The text goes through the page's hidden input; the field then holds
        // it exactly as course-sim's `type` leaves it.
        pageSimInput(kSimType, 0, 0, command.text.c_str());
        return Runner::Delivery::Default;
    case CommandKind::Key: {
        const char* name = command.key == rt::Key::Back ? "" : command.keyName.c_str();
        return pageSimInput(kSimKey, 0, 0, name) ? Runner::Delivery::Later : Runner::Delivery::Queued;
    }
    default: return Runner::Delivery::Default;
    }
}

// An instance's box on the stage: [x, y, width, height] round its corners.
Json stageBox(rt::Stage& stage, const rt::DisplayObject& object) {
    rt::Rect box = object.localBounds();
    rt::Stage::Matrix m = stage.worldMatrix(object);
    double xs[4] = {box.x, box.x + box.width, box.x, box.x + box.width};
    double ys[4] = {box.y, box.y, box.y + box.height, box.y + box.height};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        m.apply(xs[i], ys[i]);
        x0 = std::min(x0, xs[i]), y0 = std::min(y0, ys[i]), x1 = std::max(x1, xs[i]), y1 = std::max(y1, ys[i]);
    }
    return Json::array({x0, y0, x1 - x0, y1 - y0});
}

}  // namespace

extern "C" {

// Starts a course-sim run of `script` on the package in `content` (empty:
// the default one). Gives the exit code, or -1 when the run waits for the
// page (call course_sim_resume once it has queued the event).
EMSCRIPTEN_KEEPALIVE int course_sim_begin(const char* scriptText, const char* scriptName, const char* content,
                                          int bare) {
    rt::web::stopCourse();
    // The last run's stage and events go with it: a run refused at load
    // shows nothing, and the page draws the shown stage after every run.
    rt::web::showStage(nullptr);
    rt::web::setEventQueue(nullptr);
    simRun = std::make_unique<SimRun>();
    SimRun& run = *simRun;
    run.script = parseScript(scriptText, scriptName);
    if (!run.script.errors.empty()) {
        for (const std::string& error : run.script.errors) run.err << error << '\n';
        return finish(kExitMalformedScript);
    }
    rt::Result<shell::Settings> settings = app::settingsFromEnvironment();
    if (!settings) {
        fault(run.err, settings.error().message);
        return finish(kExitLoadFailed);
    }
    app::Options options;
    options.subsystems = bare ? app::Subsystems::None : app::Subsystems::All;
    options.settings = std::move(settings).value();
    static const web::PageAssetDecoder decoder;
    options.decoder = &decoder;
    const std::string dir = *content ? std::string(content) : app::defaultPackageDir();
    rt::web::setEventQueue(&run.services.events);
    auto course = app::Course::open(dir, run.services.services(), options);
    if (!course) {
        fault(run.err, course.error().message);
        return finish(kExitLoadFailed);
    }
    run.course = std::move(course).value();
    rt::web::showStage(&run.course->stage());
    run.runner = std::make_unique<Runner>(*run.course, run.services, run.out, run.err, scriptName);
    run.runner->input = simInput;
    return finish(run.runner->run(run.script.commands));
}

EMSCRIPTEN_KEEPALIVE int course_sim_resume() {
    if (!simRun || !simRun->runner) return kExitOk;
    return finish(simRun->runner->resume());
}

// Draws the run's stage onto the page's canvas of width x height pixels,
// through the same draw list as the live course.
EMSCRIPTEN_KEEPALIVE void course_draw(int width, int height) {
    if (!simRun || !simRun->course || rt::web::shownStage() != &simRun->course->stage()) return;
    if (!simRun->drawing) simRun->drawing = std::make_unique<rt::web::WebDrawing>();
    simRun->drawing->setSize(width, height);
    simRun->drawing->draw(simRun->course->stage());
}

// What the last drawing was (tests/web/draw_bench.mjs): the numbers in its
// command buffer and its crossings into JavaScript.
EMSCRIPTEN_KEEPALIVE int course_draw_commands() {
    return simRun && simRun->drawing ? static_cast<int>(simRun->drawing->canvas().commands()) : 0;
}
EMSCRIPTEN_KEEPALIVE int course_draw_crossings() {
    return simRun && simRun->drawing ? simRun->drawing->canvas().crossings() : 0;
}

EMSCRIPTEN_KEEPALIVE const char* course_sim_out() { return simOut.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* course_sim_err() { return simErr.c_str(); }

// What the page's tests look at in the course on show: an instance's state
// as course-sim's `print` has it, plus its box on the stage
// ("box":[x,y,width,height]) and the smallest and largest size its shown
// texts are drawn at ("texts":[least,most], stage units). JSON, valid until
// the next call.
EMSCRIPTEN_KEEPALIVE const char* course_inspect(const char* path) {
    static std::string shown;
    rt::Stage* stage = rt::web::shownStage();
    Json answer;
    rt::DisplayObject* object = stage ? findInstance(stage->root(), path) : nullptr;
    answer["path"] = path;
    answer["exists"] = object != nullptr;
    if (object) {
        answer["tick"] = stage->tickCount();
        answer["speed"] = stage->speed();
        if (const rt::Clip* clip = object->asClip()) {
            answer["frame"] = clip->currentFrame();
            const std::string* label = clip->currentLabel();
            answer["label"] = label ? Json(*label) : Json(nullptr);
            answer["playing"] = clip->isPlaying();
        }
        answer["visible"] = object->visible();
        if (const rt::TextField* field = object->asTextField()) answer["text"] = field->text();
        if (const rt::Slider* slider = object->asSlider()) answer["value"] = slider->value();
        answer["box"] = stageBox(*stage, *object);
        double least = 1e9, most = 0;
        shownTextSizes(*stage, *object, least, most);
        answer["texts"] = most > 0 ? Json::array({least, most}) : Json::array();
    }
    shown = answer.dump(-1, ' ', false, Json::error_handler_t::replace);
    return shown.c_str();
}

// The box on the stage of every text field on show ([x, y, width, height]
// each): where the browser tests compare the page's text with the
// desktop's by a looser rule, since their fonts differ. JSON, valid until
// the next call.
EMSCRIPTEN_KEEPALIVE const char* course_text_boxes() {
    static std::string shown;
    Json boxes = Json::array();
    if (rt::Stage* stage = rt::web::shownStage()) {
        auto visit = [&](auto& self, rt::DisplayObject& object) -> void {
            if (!object.visible()) return;
            switch (object.kind()) {
            case rt::SymbolKind::Clip:
                for (const auto& child : object.asClip()->children()) self(self, *child);
                break;
            case rt::SymbolKind::Button:
                if (const rt::DisplayObject* look = object.asButton()->look())
                    self(self, const_cast<rt::DisplayObject&>(*look));
                break;
            case rt::SymbolKind::Text: boxes.push_back(stageBox(*stage, object)); break;
            default: break;
            }
        };
        visit(visit, stage->root());
    }
    shown = boxes.dump();
    return shown.c_str();
}

EMSCRIPTEN_KEEPALIVE void course_setenv(const char* name, const char* value) {
    if (*value) setenv(name, value, 1);
    else unsetenv(name);
}

}  // extern "C"

#endif  // COURSE_WEB_TEST_MODE

int main() { return 0; }
