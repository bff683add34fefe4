#pragma once
// The browser's sound file opener: an Ogg Vorbis file of the package read a
// piece at a time by libvorbisfile (compiled from Debian's sources), for the
// mixer's streams. The same limits as the whole-file decoder
// (vorbis_decoder.h): one Vorbis stream, a rate from 1,000 to 384,000 Hz.

#include "runtime/sound_file.h"

namespace rt::web {

SoundOpener vorbisSoundOpener();

}  // namespace rt::web
