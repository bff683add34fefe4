#include "app/sim_path.h"

#include <algorithm>

#include "content/package_limits.h"

namespace app::sim {

namespace {

using States = std::vector<std::size_t>;  // positions in the pattern still open

void addState(const std::vector<std::string>& segments, States& states, std::size_t at) {
    if (std::find(states.begin(), states.end(), at) != states.end()) return;
    states.push_back(at);
    // "**" may stand for no level at all.
    if (at < segments.size() && segments[at] == "**") addState(segments, states, at + 1);
}

// The positions reached after one more level named `name`.
States consume(const std::vector<std::string>& segments, const States& before, const std::string& name) {
    States after;
    for (std::size_t at : before) {
        if (at == segments.size()) continue;
        const std::string& segment = segments[at];
        if (segment == "**") {
            addState(segments, after, at);
        } else if (segment == "*" || segment == name) {
            addState(segments, after, at + 1);
        }
    }
    return after;
}

rt::DisplayObject* search(const rt::Clip& clip, const std::vector<std::string>& segments, const States& states) {
    for (const auto& child : clip.children()) {
        if (child->removed() || child->name().empty()) continue;
        States reached = consume(segments, states, child->name());
        if (reached.empty()) continue;
        if (std::find(reached.begin(), reached.end(), segments.size()) != reached.end()) return child.get();
        if (const rt::Clip* inner = child->asClip()) {
            if (rt::DisplayObject* found = search(*inner, segments, reached)) return found;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> splitPath(std::string_view pattern) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = pattern.find('.', start);
        std::string_view segment = pattern.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (segment.empty()) return {};
        segments.emplace_back(segment);
        if (dot == std::string_view::npos) return segments;
        start = dot + 1;
    }
}

rt::DisplayObject* findInstance(rt::Clip& root, std::string_view pattern) {
    if (pattern == "root") return &root;
    std::vector<std::string> segments = splitPath(pattern);
    if (segments.empty()) return nullptr;
    // "**.**" matches what "**" does: one of a run is kept, so that the
    // open positions stay few. And each other segment names one level below
    // the root, of which a package has fewer than its nesting limit: a
    // longer pattern matches nothing and is not searched.
    segments.erase(std::unique(segments.begin(), segments.end(),
                               [](const std::string& a, const std::string& b) { return a == "**" && b == "**"; }),
                   segments.end());
    if (std::count_if(segments.begin(), segments.end(), [](const std::string& s) { return s != "**"; }) >=
        content::limits::kNestingDepth)
        return nullptr;
    States start;
    addState(segments, start, 0);
    return search(root, segments, start);
}

}  // namespace app::sim
