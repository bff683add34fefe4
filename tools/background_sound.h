#pragma once
// The quiet background loop under the home screen, made by the builder: a
// soft pad in two layers, a low one (`soundown`) and a high one (`soundup`),
// that play together.
//
// Each layer is a few sine partials under slow swells, moving between two
// chords. Every partial and every swell fits a whole number of cycles into
// the loop, so the loop's last sample runs on into its first without a
// seam. Together the two layers sit at kPadLevel.

#include <vector>

namespace build {

enum class PadLayer { Low, High };

inline constexpr int kPadLoopSeconds = 16;
// RMS of the two layers mixed, as a fraction of full scale (-30 dBFS).
inline constexpr double kPadLevel = 0.0316;

// One layer's loop: kPadLoopSeconds at the package's sample rate.
std::vector<float> padLayer(PadLayer layer);

}  // namespace build
