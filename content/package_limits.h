#pragma once
// How much a package may ask for. A package comes from outside: without
// bounds, a few kilobytes of manifest can ask for a billion instances, a
// stack-deep chain of clips or a picture of gigabytes. Each limit is set far
// above what a real course needs (the default course's own figures are in
// the comments) and refused at load time with one message naming the limit
// and where it is passed. The list, with the reasons, is in
// docs/package-format.md ("Limits").

#include <cstddef>

namespace content::limits {

// The manifest file: a regular file (never a pipe or a device, which would
// block or read without end) of at most 16 MiB. Its JSON takes about ten
// times that in memory. The default course's manifest is 0.6 MiB.
inline constexpr std::size_t kManifestBytes = 16u << 20;

// JSON nesting in the manifest. The format itself needs 6 levels.
inline constexpr int kJsonDepth = 64;

// Frames in all the clips the root reaches, together: the runtime works
// out each clip's frames once, about 40 bytes a frame. Default course:
// 178,646.
inline constexpr long long kAllFrames = 4'000'000;

// Instances inside instances, the root counting as level 1, through
// children and button looks. The runtime's walks of the instance tree
// recurse once per level, so this bounds their stack. Default course: 8.
inline constexpr int kNestingDepth = 100;

// Instances on stage at once, in the worst case the tree allows: every
// placement whose spans can meet, counted from the root down. Default
// course: 492.
inline constexpr double kInstances = 100'000;

// Stage size, in stage units, per side. Below 1 the window's scale to fit
// grows without bound; 16384 is also the largest picture --screenshot takes.
inline constexpr double kStageMinimum = 1;
inline constexpr double kStageMaximum = 16'384;

// Frames a second. A tick longer than a second is no animation, and below
// that the wait for a tick grows without bound (at 1e-300 it overflows);
// above 1000 the clock cannot keep time.
inline constexpr double kFrameRateMinimum = 1;
inline constexpr double kFrameRateMaximum = 1000;

// Positions and lengths in the manifest (placements' x and y, shape items'
// boxes, radii and strokes, path coordinates, text and bitmap sizes, slider
// tracks), in stage units either side of 0. Default course: 1280.
inline constexpr double kCoordinate = 1'000'000;

// A placement's scale (either axis, either sign; its tween's too), and the
// magnification that the scales of nested placements multiply to, from the
// root down. Drawing time grows with the size of a figure on screen: a
// circle a billion billion pixels wide takes Cairo seconds. Default
// course: 632 for both.
inline constexpr double kScale = 100'000;
inline constexpr double kMagnification = 100'000;

// Pictures: at most 16384 pixels a side and 16,777,216 pixels (64 MiB
// decoded), read from the PNG header before anything is decoded; and at
// most 67,108,864 pixels in all the package's pictures together, since the
// drawing keeps each decoded picture. Default course: no pictures.
inline constexpr long long kPictureSide = 16'384;
inline constexpr long long kPicturePixels = 16'777'216;
inline constexpr long long kAllPicturePixels = 67'108'864;

// A picture file's bytes: as many as the largest picture takes decoded for
// drawing (16,777,216 pixels of 8-bit RGBA, 64 MiB), room for any real
// encoding of it and its metadata. Every byte of a PNG is read to decode it,
// ancillary chunks included, at load and again when it is first drawn: a
// file of gigabytes would hold the start, and then a frame, for seconds.
inline constexpr long long kPictureFileBytes = 64ll << 20;

// A sound's sample rate, in frames a second. Every sound is resampled to the
// output's 44,100: at 384,000 that reads about nine source frames for each
// frame heard, while a rate of two billion would read 48,000 and hold the
// sound thread for a minute. Below 1,000 no recording is speech. Default
// course: 16,000 to 22,050.
inline constexpr long long kSoundRateMinimum = 1'000;
inline constexpr long long kSoundRateMaximum = 384'000;

// How long a sound may be heard, in seconds: the span that places it, at the
// package's frame rate. It bounds the decoding of a sound at load time,
// which reads every sample that can be heard. Default course: 326 s.
inline constexpr double kSoundSeconds = 4 * 3600;

// Sounds playing at once, in the worst case the tree allows: the clips that
// carry a sound among the instances that can be on stage together, counted
// as kInstances counts them. Each playing sound holds its decoder, its
// buffers and (at a slowed speed) its own time stretcher, and is decoded
// and mixed on every refill; within the limit every one of them is heard,
// none dropped. Default course: 14.
inline constexpr double kSoundsAtOnce = 64;

// Characters in one text symbol, and a text's font size in stage units.
// Laying out a text without spaces takes time that grows with the square of
// its length: 10,000 characters take Pango about 0.4 s, 100,000 over half a
// minute. Default course: 826 characters, size 48.
inline constexpr std::size_t kTextCharacters = 10'000;
inline constexpr double kTextSize = 1000;

}  // namespace content::limits
