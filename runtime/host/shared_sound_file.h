#pragma once
// One open sound file for every clip that plays it. A package may place one
// short sound on many clips; each reader of it keeps its own place, and the
// file is moved there when another reader moved it, so the file is opened
// (and its decoder kept) once however many clips sound it. Main thread only,
// as the mixer's streams are.

#include <cstdint>
#include <memory>

#include "runtime/sound_file.h"

namespace rt::host {

class SharedSoundFile : public std::enable_shared_from_this<SharedSoundFile> {
public:
    explicit SharedSoundFile(std::unique_ptr<SoundSource> source) : source_(std::move(source)) {}

    // A source of its own over this file, from its first frame; it keeps
    // the file open while it lives.
    std::unique_ptr<SoundSource> reader();

private:
    class Reader;
    std::unique_ptr<SoundSource> source_;
    std::int64_t at_ = 0;  // where source_ stands, in the file's own frames
};

}  // namespace rt::host
