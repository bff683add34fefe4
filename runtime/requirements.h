#pragma once
// What the system needs of a package, declared by each subsystem and checked
// against the loaded definitions at start-up. Every missing piece is reported
// at once, instead of failing later.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/action_registry.h"
#include "runtime/library.h"
#include "runtime/result.h"

namespace rt {

// The dotted path of `name` below `parent` ("timerr" and "delaytime" give
// "timerr.delaytime").
std::string childPath(std::string_view parent, std::string_view name);
// `text` in double quotes, as the check messages show names and paths.
std::string quoted(std::string_view text);

class Requirements {
public:
    // PATH is dotted, below the root ("timerr.delaytime"); "" is the root.
    // The instance exists somewhere on its parents' frames.
    void instance(const std::string& path, SymbolKind kind = SymbolKind::Clip);
    // The instance is placed on the frames first..last of its parent, as one
    // placement (one and the same instance throughout).
    void instanceSpan(const std::string& path, int first, int last);
    void label(const std::string& clipPath, const std::string& label);
    // The label stands on a frame within first..last.
    void labelWithin(const std::string& clipPath, const std::string& label, int first, int last);
    void labelOnFrame(const std::string& clipPath, const std::string& label, int frame);
    void minFrames(const std::string& clipPath, int frames);
    void exactFrames(const std::string& clipPath, int frames);
    void actionOnFrame(const std::string& clipPath, int frame, const std::string& actionName);
    void createdStopped(const std::string& path);
    // What the kinds above cannot say (how many frames carry an action, which
    // frames must stay unlabelled): `check` is handed each clip the path
    // reaches and adds one message per fault. A missing path is left to the
    // other needs to report.
    using ClipCheck = std::function<void(const ClipDef& clip, const Library& library, ErrorList& errors)>;
    void clipCheck(const std::string& clipPath, ClipCheck check);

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
