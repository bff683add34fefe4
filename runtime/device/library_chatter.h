#pragma once
// Some system libraries print their own lines to the terminal when a device
// is missing: ALSA prints nine about a sound card that is not there, before
// SDL gives up on it. The application says that once, in its own words
// ("no sound output (...)"), so their lines are kept out. Call before the
// sound output or the microphone is opened.

namespace rt::device {

void quietLibraryChatter();

}  // namespace rt::device
