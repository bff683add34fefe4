#pragma once
// Binds the names that a package sets on frames to the system's behaviour.
// A package carries no scripts: every action name it uses must be bound here,
// and the start-up checks say which are not.

#include <functional>
#include <map>
#include <string>

#include "runtime/library.h"

namespace rt {

class Clip;

// `self` is the clip whose frame was entered; `action` carries the frame's args.
using ActionFn = std::function<void(Clip& self, const FrameAction& action)>;

class ActionRegistry {
public:
    void bind(const std::string& name, ActionFn fn) { actions_[name] = std::move(fn); }
    const ActionFn* find(const std::string& name) const {
        auto it = actions_.find(name);
        return it == actions_.end() ? nullptr : &it->second;
    }
    const std::map<std::string, ActionFn>& all() const { return actions_; }

private:
    std::map<std::string, ActionFn> actions_;
};

}  // namespace rt
