#pragma once
// Binds the names that a package sets on frames to the system's behaviour.
// A package carries no scripts: every action name it uses must be bound here,
// and the start-up checks say which are not.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "runtime/library.h"

namespace rt {

class Clip;

// `self` is the clip whose frame was entered; `action` carries the frame's args.
using ActionFn = std::function<void(Clip& self, const FrameAction& action)>;

class ActionRegistry {
public:
    // Binding again replaces the function. Bindings made after the stage has
    // started are seen from the next frame action on.
    void bind(std::string_view name, ActionFn fn) {
        actions_.insert_or_assign(std::string(name), std::move(fn));
        ++version_;
    }
    const ActionFn* find(std::string_view name) const {
        auto it = actions_.find(name);
        return it == actions_.end() ? nullptr : &it->second;
    }
    const std::map<std::string, ActionFn, std::less<>>& all() const { return actions_; }
    // Changes with every bind, so that cached look-ups know when to look again.
    std::uint64_t version() const { return version_; }

private:
    std::map<std::string, ActionFn, std::less<>> actions_;
    std::uint64_t version_ = 0;
};

}  // namespace rt
