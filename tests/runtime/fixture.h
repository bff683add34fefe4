/*
 * Builds a library of symbols in memory and runs it on a stage without window or sound. A test
 * fills the library first, then calls start, which makes the stage from it, and from there on
 * finds objects by path, runs frames and reads the marks. Everything that reaches the stage goes
 * through a pointer that is null before start, so that order is required. Symbols refer to one
 * another by name, and the names are not checked while the library is being built.
 */
#pragma once
// Small libraries built in code, and a headless stage to run them on.
//
//   fixture::Scene run;
//   run.lib.clip("main", 5).labels["end"] = 5;
//   run.lib.place("main", "kid", "kidSym", 2, 4);
//   run.start();
//
// The action "mark" records "path@frame" in run.marks whenever a frame that
// carries it is entered; "stop" and "play" are the standard ones.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/frame.h"
#include "runtime/action_registry.h"
#include "runtime/button.h"
#include "runtime/clip.h"
#include "runtime/headless/headless_services.h"
#include "runtime/library.h"
#include "runtime/stage.h"
#include "runtime/standard_actions.h"
#include "runtime/text_field.h"

namespace fixture {

// Adding a symbol under a name already in use replaces the earlier definition.
struct LibraryBuilder {
    rt::Library library;

    explicit LibraryBuilder(std::string root = "main") { library.rootSymbol = std::move(root); }

    // The definition starts fresh, so a second call for the same name loses the labels, placements
    // and actions given before. Use the returned reference to set labels.
    rt::ClipDef& clip(const std::string& name, int frames) {
        rt::SymbolDef& s = library.symbols[name];
        s.name = name;
        s.kind = rt::SymbolKind::Clip;
        rt::ClipDef def;
        def.frameCount = frames;
        s.body = std::move(def);
        return std::get<rt::ClipDef>(s.body);
    }
    // Throws for an unknown name and for a symbol that is not a clip, so a parent must be added
    // before place or action uses it.
    rt::ClipDef& clipDef(const std::string& name) { return std::get<rt::ClipDef>(library.symbols.at(name).body); }

    // A filled rectangle of w x h at the origin.
    void shape(const std::string& name, double w = 10, double h = 10) {
        rt::SymbolDef& s = library.symbols[name];
        s.name = name;
        s.kind = rt::SymbolKind::Shape;
        rt::ShapeDef def;
        rt::ShapeItem item;
        item.rect = rt::Rect{0, 0, w, h};
        item.fill = rt::Rgba{};
        def.items.push_back(item);
        // The bounds are not worked out from the items; they have to be kept equal to the one
        // rectangle by hand.
        def.bounds = item.rect;
        s.body = std::move(def);
    }
    // A look left empty has no symbol of its own. With an empty hit, the up look serves as the
    // area that takes the pointer.
    void button(const std::string& name, const std::string& up, const std::string& over = "",
                const std::string& down = "", const std::string& hit = "") {
        rt::SymbolDef& s = library.symbols[name];
        s.name = name;
        s.kind = rt::SymbolKind::Button;
        s.body = rt::ButtonDef{up, over, down, hit};
    }
    void text(const std::string& name, bool editable, double w = 100, double h = 20) {
        rt::SymbolDef& s = library.symbols[name];
        s.name = name;
        s.kind = rt::SymbolKind::Text;
        rt::TextDef def;
        // A known text to begin with, so that a test can see where typing lands: "ed" typed after
        // it gives "started".
        def.text = "start";
        def.editable = editable;
        def.width = w;
        def.height = h;
        s.body = std::move(def);
    }
    void slider(const std::string& name, double min, double max, double value) {
        rt::SymbolDef& s = library.symbols[name];
        s.name = name;
        s.kind = rt::SymbolKind::Slider;
        s.body = rt::SliderDef{min, max, value, 200};
    }

    // The placement just added; valid until the next placement on `parent`.
    rt::Placement& place(const std::string& parent, const std::string& instance, const std::string& symbol,
                         int first, int last, double x = 0, double y = 0) {
        // Both first and last are included, so 1, 1 means frame 1 alone. Later placements lie
        // above earlier ones on the same parent.
        rt::Placement p;
        p.instanceName = instance;
        p.symbol = symbol;
        p.firstFrame = first;
        p.lastFrame = last;
        p.transform.x = x;
        p.transform.y = y;
        auto& children = clipDef(parent).children;
        children.push_back(std::move(p));
        return children.back();
    }
    void action(const std::string& clip, int frame, const std::string& name) {
        // A frame holds one action: a second call for the same frame replaces the first.
        clipDef(clip).actions[frame] = rt::FrameAction{name, {}};
    }
};

// The stage is declared after the library, actions and services it is built from, so it is
// destroyed before them.
struct Scene {
    LibraryBuilder lib;
    rt::ActionRegistry actions;
    rt::HeadlessServices services;
    std::unique_ptr<rt::Stage> stage;
    std::vector<std::string> marks;

    explicit Scene(std::string root = "main") : lib(std::move(root)) {
        rt::bindStandardActions(actions);
        // The action keeps a pointer to this scene, which therefore must not be moved once
        // constructed.
        actions.bind("mark", [this](rt::Clip& self, const rt::FrameAction&) {
            marks.push_back(self.path() + "@" + std::to_string(self.currentFrame()));
        });
    }

    rt::Stage& start() {
        // A second start replaces the stage, and clips or objects fetched from the old one are
        // gone with it.
        stage = std::make_unique<rt::Stage>(lib.library, actions, services.services());
        stage->start();
        return *stage;
    }
    rt::Clip& root() { return stage->root(); }
    // Null when the path leads nowhere or to something that is not a clip; object() finds shapes
    // and controls too. The stage keeps ownership.
    rt::Clip* clip(std::string_view path) { return stage->root().findClip(path); }
    rt::DisplayObject* object(std::string_view path) { return stage->root().find(path); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) rt::runFrame(*stage);
    }
    std::vector<std::string> takeMarks() { return std::exchange(marks, {}); }
};

}  // namespace fixture
