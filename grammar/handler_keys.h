#pragma once
// Keys of the handlers the grammar section wires: one per event and control,
// so that wiring again on a later visit to the same frame leaves one handler.

#include <string_view>

namespace grammar {

inline constexpr std::string_view kClickKey = "grammar.click";
inline constexpr std::string_view kRollOverKey = "grammar.rollOver";
inline constexpr std::string_view kPointerOverKey = "grammar.pointerOver";
inline constexpr std::string_view kPointerOutKey = "grammar.pointerOut";

}  // namespace grammar
