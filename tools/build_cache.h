#pragma once
// The builder's cache: a folder of files, each holding the bytes of some
// costly result (a synthesized speech, an encoded track) under the text that
// says exactly what was computed. A file is found by a hash of that text and
// trusted only if the text stored in it matches, so a hash collision or a
// damaged file costs a recomputation, never a wrong result.
//
// Files are written under a temporary name and renamed into place, so that
// two builds sharing the folder (the build and a test) never read half a
// file. Nothing is ever removed: the folder lives in the build directory and
// goes with it.
//
// A cache without a folder keeps nothing; course-build uses one only when
// told where (--cache).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace build {

// FNV-1a, 64 bits: stable across runs and machines.
std::uint64_t stableHash(std::string_view bytes, std::uint64_t seed = 14695981039346656037ull);
// A faster stable hash of a large buffer, eight bytes at a time.
std::uint64_t stableHashWords(const void* data, std::size_t bytes);
std::string hexOf(std::uint64_t value);

class BuildCache {
public:
    BuildCache() = default;
    explicit BuildCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

    bool enabled() const { return !dir_.empty(); }
    const std::filesystem::path& dir() const { return dir_; }

    // The bytes stored under `key` in the `kind` folder ("speech", "sound").
    std::optional<std::string> read(std::string_view kind, std::string_view key) const;
    // Stores them; a failure to write only means the next build recomputes.
    void write(std::string_view kind, std::string_view key, std::string_view bytes) const;

private:
    std::filesystem::path fileFor(std::string_view kind, std::string_view key) const;
    std::filesystem::path dir_;
};

// The cache the builder's modules share; course-build sets it from --cache
// before they run. Empty (keeps nothing) until then.
const BuildCache& buildCache();
void setBuildCache(BuildCache cache);

}  // namespace build
