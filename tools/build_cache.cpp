/*
 * Stores and finds cached results as one file per kind and key, and supplies the hashes that name
 * and check them. A write lays out header, key and data in a temporary file, then renames it; a
 * read walks the same layout and returns the data only if every check passes, otherwise nothing.
 * Both do nothing while the cache has no folder. One process-wide cache sits behind a getter and a
 * setter.
 */
#include "tools/build_cache.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace build {

namespace fs = std::filesystem;

namespace {

// Changing this text makes read reject every entry written before, so change it along with the
// file layout or the hash of the data.
constexpr std::string_view kMagic = "course-build cache 2\n";

BuildCache& shared() {
    static BuildCache cache;
    return cache;
}

}  // namespace

std::uint64_t stableHash(std::string_view bytes, std::uint64_t seed) {
    std::uint64_t h = seed;
    // Unsigned bytes matter: a sign-extended byte above 127 would flip the upper bits of the hash
    // and so change file names.
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::uint64_t stableHashWords(const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ bytes;
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t w;
        // Copied rather than cast, since the buffer need not be aligned for 64-bit reads.
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        // Multiplication carries only upwards; the shift brings high bits back down.
        h ^= h >> 29;
    }
    // The last 0 to 7 bytes go through the bytewise hash: 20 bytes make two words and a tail of 4.
    return stableHash(std::string_view(reinterpret_cast<const char*>(p + i), bytes - i), h);
}

std::string hexOf(std::uint64_t value) {
    static const char* const digits = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the right and keeps leading zeros, so 42 ends in "2a" after fourteen zeros;
    // readHex relies on this fixed width.
    for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = digits[value & 15];
    return text;
}

fs::path BuildCache::fileFor(std::string_view kind, std::string_view key) const {
    return dir_ / std::string(kind) / (hexOf(stableHash(key)) + ".bin");
}

namespace {

// A whole number written as 16 hex digits, read back; false if it is not one.
bool readHex(std::string_view text, std::size_t at, std::uint64_t& value) {
    if (at + 16 > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + 16; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return true;
}

}  // namespace

// A file holds: the magic line; the key's length, the data's length and the
// data's hash, each as 16 hex digits and a newline; the key; the data.
std::optional<std::string> BuildCache::read(std::string_view kind, std::string_view key) const {
    if (!enabled()) return std::nullopt;
    std::ifstream in(fileFor(kind, key), std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string_view text(bytes);
    if (!text.starts_with(kMagic)) return std::nullopt;
    std::uint64_t keyLength = 0, dataLength = 0, hash = 0;
    std::size_t at = kMagic.size();
    for (std::uint64_t* field : {&keyLength, &dataLength, &hash}) {
        if (!readHex(text, at, *field) || at + 16 >= text.size() || text[at + 16] != '\n') return std::nullopt;
        at += 17;
    }
    // The lengths must account for the whole remainder: key "a" with 7 data bytes needs exactly 8.
    if (text.size() - at != keyLength + dataLength || text.substr(at, keyLength) != key) return std::nullopt;
    const std::string_view data = text.substr(at + keyLength);
    if (stableHashWords(data.data(), data.size()) != hash) return std::nullopt;
    return std::string(data);
}

void BuildCache::write(std::string_view kind, std::string_view key, std::string_view bytes) const {
    if (!enabled()) return;
    const fs::path file = fileFor(kind, key);
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    const fs::path temporary = file.string() + ".part" + std::to_string(::getpid());
    {
        // The enclosing block closes the stream, flushing it, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out << kMagic << hexOf(key.size()) << '\n' << hexOf(bytes.size()) << '\n'
            << hexOf(stableHashWords(bytes.data(), bytes.size())) << '\n' << key;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            out.close();
            fs::remove(temporary, ignored);
            return;
        }
    }
    std::error_code renamed;
    fs::rename(temporary, file, renamed);
    if (renamed) fs::remove(temporary, ignored);
}

const BuildCache& buildCache() { return shared(); }
// Assigns into the same object, so references already obtained from buildCache() see the new
// folder.
void setBuildCache(BuildCache cache) { shared() = std::move(cache); }

}  // namespace build
