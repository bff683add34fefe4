/*
 * Collects what subsystems need of a package as Need records and custom clip checks, then tests
 * them against a library. The declaring methods only append; nothing is looked up until check()
 * runs, so their order affects only the order of messages. check() turns each path into the
 * placements it reaches through resolve(), tests these by the kind of need, then runs the custom
 * checks, and last looks up the action names used by the library's clips. The faults gather in one
 * ErrorList.
 */
#include "runtime/requirements.h"

#include <algorithm>

namespace rt {

std::string childPath(std::string_view parent, std::string_view name) {
    return std::string(parent) + "." + std::string(name);
}

// The two zeros fill a and b, which this kind of need does not read, so that the symbol kind can
// follow them. The other needs leave symbolKind at its default.
void Requirements::instance(std::string_view path, SymbolKind kind) {
    needs_.push_back(Need{Need::Kind::Instance, std::string(path), {}, 0, 0, kind});
}
// Both ends count: a placement on frames 1..10 meets a need of 3..10.
void Requirements::instanceSpan(std::string_view path, int first, int last) {
    needs_.push_back(Need{Need::Kind::Span, std::string(path), {}, first, last});
}
void Requirements::label(std::string_view clipPath, std::string_view label) {
    needs_.push_back(Need{Need::Kind::Label, std::string(clipPath), std::string(label)});
}
void Requirements::labelWithin(std::string_view clipPath, std::string_view label, int first, int last) {
    needs_.push_back(Need{Need::Kind::LabelWithin, std::string(clipPath), std::string(label), first, last});
}
void Requirements::labelOnFrame(std::string_view clipPath, std::string_view label, int frame) {
    needs_.push_back(Need{Need::Kind::LabelOnFrame, std::string(clipPath), std::string(label), frame});
}
// The bound goes into a; a clip with exactly that many frames passes.
void Requirements::minFrames(std::string_view clipPath, int frames) {
    needs_.push_back(Need{Need::Kind::MinFrames, std::string(clipPath), {}, frames});
}
void Requirements::exactFrames(std::string_view clipPath, int frames) {
    needs_.push_back(Need{Need::Kind::ExactFrames, std::string(clipPath), {}, frames});
}
// check() looks the action up by frame and then compares names, so a frame without an action and
// one with another action give different messages.
void Requirements::actionOnFrame(std::string_view clipPath, int frame, std::string_view actionName) {
    needs_.push_back(Need{Need::Kind::Action, std::string(clipPath), std::string(actionName), frame});
}
void Requirements::createdStopped(std::string_view path) {
    needs_.push_back(Need{Need::Kind::Stopped, std::string(path), {}});
}
void Requirements::clipCheck(std::string_view clipPath, ClipCheck check) {
    clipChecks_.emplace_back(std::string(clipPath), std::move(check));
}

namespace {

// One way the path can be reached: the symbol placed and the placement that
// places it (null for the root).
struct Found {
    const SymbolDef* symbol;
    const Placement* placement;
};

// Every placement reachable along the dotted path, by instance name, through
// the children of each clip on the way.
std::vector<Found> resolve(const Library& library, const std::string& path) {
    // Without a root symbol nothing can be reached, so each declared need is reported as having no
    // such instance.
    const SymbolDef* root = library.find(library.rootSymbol);
    if (!root) return {};
    std::vector<Found> at{{root, nullptr}};
    std::size_t begin = 0;
    // An empty path skips the loop and leaves the root alone. "timerr.delaytime" goes round twice:
    // first for timerr among the root's children, then for delaytime among the children of each
    // clip found.
    while (!path.empty()) {
        std::size_t dot = path.find('.', begin);
        std::string name = path.substr(begin, dot == std::string::npos ? std::string::npos : dot - begin);
        std::vector<Found> next;
        for (const Found& f : at) {
            // Only a clip has children to search, so another kind of symbol partway along the path
            // ends that branch.
            if (f.symbol->kind != SymbolKind::Clip) continue;
            for (const Placement& p : f.symbol->clip().children) {
                if (p.instanceName != name) continue;
                const SymbolDef* s = library.find(p.symbol);
                // Two placements of one clip under the same name lead to the same child
                // placements. If the root places a clip twice as "m", "m.x" meets the clip's
                // single placement of x twice, and it is kept once. The comparison is by address,
                // so p must be a reference into the library and not a copy.
                bool seen = std::any_of(next.begin(), next.end(), [&](const Found& n) { return n.placement == &p; });
                if (s && !seen) next.push_back(Found{s, &p});
            }
        }
        at = std::move(next);
        if (at.empty() || dot == std::string::npos) break;
        begin = dot + 1;
    }
    return at;
}

const char* kindName(SymbolKind kind) {
    switch (kind) {
    case SymbolKind::Clip: return "clip";
    case SymbolKind::Button: return "button";
    case SymbolKind::Shape: return "shape";
    case SymbolKind::Bitmap: return "bitmap";
    case SymbolKind::Text: return "text";
    case SymbolKind::Slider: return "slider";
    }
    return "symbol";
}

std::string shown(const std::string& path) { return quoted(path.empty() ? "root" : path); }

}  // namespace

ErrorList Requirements::check(const Library& library, const ActionRegistry& actions) const {
    ErrorList errors;
    for (const Need& need : needs_) {
        std::vector<Found> found = resolve(library, need.path);
        if (found.empty()) {
            errors.add("content: " + shown(need.path) + ": no such instance");
            continue;
        }
        SymbolKind wanted = need.kind == Need::Kind::Instance ? need.symbolKind : SymbolKind::Clip;
        // These two needs read only the placement, so a symbol of any kind can meet them.
        bool kindless = need.kind == Need::Kind::Span || need.kind == Need::Kind::Stopped;
        if (!kindless) {
            // One reachable symbol of the wrong kind fails the whole need. This also guards the
            // clip() calls below, which are made only for needs that passed here.
            auto wrong = std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.symbol->kind != wanted; });
            if (wrong != found.end()) {
                errors.add("content: " + shown(need.path) + " is a " + kindName(wrong->symbol->kind) + ", needs a " +
                           kindName(wanted));
                continue;
            }
        }
        // Every instance the path can reach must meet the need; the first
        // that does not is reported.
        std::string problem;
        for (const Found& f : found) {
            const std::string clipName = "clip " + shown(need.path);
            switch (need.kind) {
            case Need::Kind::Instance:
                break;
            case Need::Kind::Span:
                // The root has no placement and passes. Otherwise one placement must cover the
                // whole range: with placements on 1..5 and 6..10, a need of 2..4 is met by the
                // first, while 3..8 fails because neither covers it alone.
                if (f.placement && !(f.placement->firstFrame <= need.a && need.b <= f.placement->lastFrame)) {
                    bool anyCovers = std::any_of(found.begin(), found.end(), [&](const Found& g) {
                        return g.placement && g.placement->firstFrame <= need.a && need.b <= g.placement->lastFrame;
                    });
                    if (!anyCovers)
                        problem = shown(need.path) + " is not one instance on frames " + std::to_string(need.a) + ".." +
                                  std::to_string(need.b) + " of its parent";
                }
                break;
            case Need::Kind::Label:
            case Need::Kind::LabelWithin:
            case Need::Kind::LabelOnFrame: {
                const auto& labels = f.symbol->clip().labels;
                auto it = labels.find(need.text);
                if (it == labels.end()) {
                    problem = clipName + " has no label " + quoted(need.text);
                    // Leaves only the switch; the test after it ends the loop over the instances.
                    break;
                }
                int frame = it->second;
                std::string where = clipName + " has label " + quoted(need.text) + " on frame " + std::to_string(frame);
                // Both ends are allowed: for 5..10, a label on frame 5 or 10 passes and one on
                // frame 11 is reported.
                if (need.kind == Need::Kind::LabelWithin && (frame < need.a || frame > need.b))
                    problem = where + ", needs it within " + std::to_string(need.a) + ".." + std::to_string(need.b);
                if (need.kind == Need::Kind::LabelOnFrame && frame != need.a)
                    problem = where + ", needs frame " + std::to_string(need.a);
                break;
            }
            case Need::Kind::MinFrames:
                if (f.symbol->clip().frameCount < need.a)
                    problem = clipName + " has " + std::to_string(f.symbol->clip().frameCount) + " frames, needs " +
                              std::to_string(need.a);
                break;
            case Need::Kind::ExactFrames:
                if (f.symbol->clip().frameCount != need.a)
                    problem = clipName + " has " + std::to_string(f.symbol->clip().frameCount) +
                              " frames, needs exactly " + std::to_string(need.a);
                break;
            case Need::Kind::Action: {
                const auto& frameActions = f.symbol->clip().actions;
                auto it = frameActions.find(need.a);
                if (it == frameActions.end())
                    problem = clipName + " has no action " + quoted(need.text) + " on frame " + std::to_string(need.a);
                else if (it->second.name != need.text)
                    problem = clipName + " has action " + quoted(it->second.name) + " on frame " +
                              std::to_string(need.a) + ", needs " + quoted(need.text);
                break;
            }
            case Need::Kind::Stopped:
                if (f.placement && !f.placement->createdStopped) problem = shown(need.path) + " is not created stopped";
                break;
            }
            // Stops at the first failing instance, so a need adds at most one message.
            if (!problem.empty()) break;
        }
        if (!problem.empty()) errors.add("content: " + problem);
    }

    // A path that reaches nothing, or reaches something other than a clip, runs no check and adds
    // no message here.
    for (const auto& [path, clipCheck] : clipChecks_)
        for (const Found& f : resolve(library, path))
            if (f.symbol->kind == SymbolKind::Clip) clipCheck(f.symbol->clip(), library, errors);

    // Walks the library's symbols and not the placed instances, so a clip that no path reaches is
    // covered too. A name unbound on two frames gives two messages.
    for (const auto& [name, symbol] : library.symbols) {
        if (symbol.kind != SymbolKind::Clip) continue;
        for (const auto& [frame, action] : symbol.clip().actions)
            if (!actions.find(action.name))
                errors.add("content: action " + quoted(action.name) + " on frame " + std::to_string(frame) + " of " +
                           quoted(name) + " is not bound");
    }
    return errors;
}

}  // namespace rt
