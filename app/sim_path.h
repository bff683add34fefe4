#pragma once
// Instance paths as course-sim scripts write them: instance names joined by
// ".", starting below the root timeline ("timerr.delaytime"); "root" is the
// root timeline itself. A segment "*" matches any one name, "**" any number
// of levels, none included ("**.lesson3"). Only named instances take part:
// an anonymous instance is neither matched nor looked into.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/clip.h"

namespace app::sim {

// Splits a pattern into its segments; an empty pattern or an empty segment
// ("a..b", ".a") is malformed and gives an empty list.
std::vector<std::string> splitPath(std::string_view pattern);

// The first instance that the pattern matches, in display-list pre-order
// (a parent before its children, children bottom first), or null. Instances
// already removed from the stage are skipped.
rt::DisplayObject* findInstance(rt::Clip& root, std::string_view pattern);

// Every object on stage, in display-list pre-order, root first.
template <class Visit>
void forEachObject(rt::DisplayObject& object, Visit&& visit) {
    visit(object);
    if (rt::Clip* clip = object.asClip()) {
        for (const auto& child : clip->children()) {
            if (!child->removed()) forEachObject(*child, visit);
        }
    }
}

}  // namespace app::sim
