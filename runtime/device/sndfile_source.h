#pragma once
// The desktop's sound file opener: libsndfile (Ogg Vorbis, Opus, FLAC,
// WAV...).

#include <memory>
#include <string>

#include "runtime/sound_file.h"

namespace rt::device {

Result<std::unique_ptr<SoundSource>> openSoundFile(const std::string& path);
// The same, the error giving the reason alone, for a caller that names the
// file in its own words.
Result<std::unique_ptr<SoundSource>> openSoundSource(const std::string& path);

}  // namespace rt::device
