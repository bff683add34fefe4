#pragma once
// Keys of the handlers the shell wires: one per event, so that wiring a
// control again (a later visit to the frame that wires it) leaves one handler.

#include <string_view>

namespace shell {

inline constexpr std::string_view kClickKey = "shell.click";
inline constexpr std::string_view kRollOverKey = "shell.rollOver";
inline constexpr std::string_view kRollOutKey = "shell.rollOut";
inline constexpr std::string_view kPointerOutKey = "shell.pointerOut";

}  // namespace shell
