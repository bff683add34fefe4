#pragma once
// The exit button every practice panel wires on its open frame: a clip with
// an animation of its own, marked as a button, that plays that animation when
// the pointer rolls onto it and again when it rolls off (nothing stops it),
// and whose press starts the panel's closing.
//
// Handlers are known by the keys below, so wiring again on a later opening
// leaves one handler per event.

#include <functional>
#include <string_view>

namespace rt {
class Clip;
}

namespace practice {

inline constexpr std::string_view kClickKey = "practice.click";
inline constexpr std::string_view kRollOverKey = "practice.rollOver";
inline constexpr std::string_view kRollOutKey = "practice.rollOut";

void wireExitButton(rt::Clip& exit, std::function<void()> press);

}  // namespace practice
