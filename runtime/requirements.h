#pragma once
// What the system needs of a package, declared by each subsystem and checked
// against the loaded definitions at start-up. Every missing piece is reported
// at once, instead of failing later.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/action_registry.h"
#include "runtime/quoted.h"
#include "runtime/library.h"
#include "runtime/result.h"

namespace rt {

// The dotted path of `name` below `parent` ("timerr" and "delaytime" give
// "timerr.delaytime").
std::string childPath(std::string_view parent, std::string_view name);

class Requirements {
public:
    // PATH is dotted, below the root ("timerr.delaytime"); "" is the root.
    // The instance exists somewhere on its parents' frames.
    void instance(std::string_view path, SymbolKind kind = SymbolKind::Clip);
    // The instance is placed on the frames first..last of its parent, as one
    // placement (one and the same instance throughout).
    void instanceSpan(std::string_view path, int first, int last);
    void label(std::string_view clipPath, std::string_view label);
    // The label stands on a frame within first..last.
    void labelWithin(std::string_view clipPath, std::string_view label, int first, int last);
    void labelOnFrame(std::string_view clipPath, std::string_view label, int frame);
    void minFrames(std::string_view clipPath, int frames);
    void exactFrames(std::string_view clipPath, int frames);
    void actionOnFrame(std::string_view clipPath, int frame, std::string_view actionName);
    void createdStopped(std::string_view path);
    // What the kinds above cannot say (how many frames carry an action, which
    // frames must stay unlabelled): `check` is handed each clip the path
    // reaches and adds one message per fault. A missing path is left to the
    // other needs to report.
    using ClipCheck = std::function<void(const ClipDef& clip, const Library& library, ErrorList& errors)>;
    void clipCheck(std::string_view clipPath, ClipCheck check);

    // Checks every requirement and that every action name used anywhere in the
    // library is bound. Messages name the path and the frame or label.
    ErrorList check(const Library& library, const ActionRegistry& actions) const;

private:
    struct Need {
        enum class Kind { Instance, Span, Label, LabelWithin, LabelOnFrame, MinFrames, ExactFrames, Action, Stopped };
        Kind kind;
        std::string path;
        std::string text;
        int a = 0, b = 0;
        SymbolKind symbolKind = SymbolKind::Clip;
    };
    std::vector<Need> needs_;
    std::vector<std::pair<std::string, ClipCheck>> clipChecks_;
};

}  // namespace rt
