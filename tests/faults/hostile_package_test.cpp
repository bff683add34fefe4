// Packages made to exhaust the player: each asks for too much of one
// resource, and both executables must refuse it at load time with one line
// naming the limit and where it is passed, and exit code 3. Where a value
// lies within the limits, the package plays its 100 ticks instead. The
// programs run with their memory and processor time bounded, so that a
// limit that fails shows as a failed run, not as a machine brought down.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/content/damaged_assets.h"
#include "tests/content/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Only this code counts as a refusal. A failed exec gives 127 and a death by signal 128 or more,
// so neither a missing program nor a crash can pass for a package refused at load time.
constexpr int kExitLoadFailed = 3;

using Scratch = content_test::TempDir;
using content_test::readFile;

// Writes BYTES to FILE, making its folders (FILE may lie outside a scratch
// folder's own tree, as a package inside it does).
void writeFile(const fs::path& file, const std::string& bytes) {
    // Makes nothing when the folders already stand, so a row can write several files into one
    // package in any order.
    fs::create_directories(file.parent_path());
    // The length is passed explicitly because the bytes may hold zeros, as a PNG or a WAV does.
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be resized or reopened straight after.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes a sparse FILE of SIZE bytes holding each piece at its offset: a
// file of gigabytes that takes no room.
void writeSparse(const fs::path& file, std::uint64_t size, const std::vector<std::pair<std::uint64_t, std::string>>& pieces) {
    // The file has to exist before it can be resized, and opening a stream for both reading and
    // writing does not create one.
    writeFile(file, "");
    // The part added by growing the file reads as zeros, so whatever no piece covers is zero bytes
    // to the loader.
    fs::resize_file(file, size);
    // Opened for reading as well as writing so that the contents are kept. Opening for writing
    // alone would cut the file back to nothing and lose the size just set.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    for (const auto& [offset, bytes] : pieces) {
        out.seekp(static_cast<std::streamoff>(offset));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

// What one run left behind: the exit code, or 128 plus the signal number, and the whole of
// standard error. The code starts at -1, which matches neither a run that played (0) nor a refusal
// (3).
struct Outcome {
    int code = -1;
    std::string errors;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in an #if of its own because a compiler without __has_feature could not
// parse it on the same line as the defined() check. Each path through these conditions defines the
// constant exactly once.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Runs PROGRAM with ARGS, at most 2 GiB of memory and 60 s of processor
// time (a signal shows as 128 + its number), standard error kept. Under
// AddressSanitizer, whose shadow memory takes terabytes of address space,
// the memory bound is the sanitizer's own limit on resident memory, and
// allocations are traced through the system's codecs (which keep no frame
// pointers), so that scripts/suites/lsan.supp knows libsndfile's own leak
// on a refused Ogg Vorbis file by its name.
Outcome runBounded(const std::string& program, const std::vector<std::string>& args, const fs::path& scratch) {
    // Every program run on the same scratch folder uses this one file. It is truncated when the
    // child opens it, so the text read back belongs to the latest run only.
    const fs::path errors = scratch / "stderr.txt";
    pid_t child = fork();
    if (child == 0) {
        // Soft and hard limits are equal, so the program cannot raise its own bound. 2048 << 20 is
        // 2147483648 bytes, the same 2 GiB that the sanitizer option below states in megabytes.
        rlimit memory{2048ull << 20, 2048ull << 20}, cpu{60, 60};
        if (kAddressSanitizer) {
            const char* given = std::getenv("ASAN_OPTIONS");
            // Options already in the environment are kept, and a colon, the separator between
            // options, is added only when there are some. With ASAN_OPTIONS unset or empty the
            // string starts directly at hard_rss_limit_mb.
            std::string options = std::string(given ? given : "") + (given && *given ? ":" : "") +
                                  "hard_rss_limit_mb=2048:fast_unwind_on_malloc=0";
            // This happens in the child, after the fork, so the test process keeps its own
            // environment. The same holds for the limits set here: they last through execv and
            // bind the program alone.
            setenv("ASAN_OPTIONS", options.c_str(), 1);
        } else {
            setrlimit(RLIMIT_AS, &memory);
        }
        setrlimit(RLIMIT_CPU, &cpu);
        int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // One read-write descriptor serves as both standard input and standard output. The program
        // finds its input at an end at once, and what it prints there is dropped, so only standard
        // error reaches the checks.
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(err, 2);
        // The pointers lead into program and args, which stay alive until execv replaces the
        // process. execv takes the list without its length, so the null pointer pushed last is
        // what ends it.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit leaves without running the exit handlers or
        // flushing the buffers copied from the test process, and 127 fails the rows that must play
        // as well as those that must be refused.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    Outcome run;
    // waitpid without options returns for a child that has exited or was killed, so these two
    // cases are all there are. A program killed by signal 9, for example, gives 128 + 9 = 137.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Read only after waitpid, when the program has ended and its messages are complete.
    run.errors = readFile(errors);
    return run;
}

// --- the packages ---------------------------------------------------------------

const json kBox = {{"kind", "shape"}, {"items", {{{"ellipse", {0, 0, 40, 40}}, {"fill", "#3366cc"}}}}};

// Wraps the symbols in a top level that lies within the limits, so that a row fails for its
// symbols or its files and for nothing else. The root is always "main", so the symbols given must
// define it.
json manifest(json symbols) {
    return {{"format", 1},
            {"stage", {{"width", 320}, {"height", 180}}},
            {"frameRate", 30},
            {"root", "main"},
            {"symbols", std::move(symbols)}};
}

// One box on a clip of ten frames, for the cases that change the top level.
json onePicture() {
    return manifest({{"main", {{"kind", "clip"}, {"frames", 10}, {"children", {{{"name", "b"}, {"symbol", "box"}}}}}},
                     {"box", kBox}});
}

// Clips inside clips, LEVELS instances deep: the root on level 1, "cN" on
// level N, the box on the last.
json chain(int levels) {
    // The depth is in the references between symbols, not in the JSON, which stays flat, so even
    // 30000 levels do not meet the limit on nested JSON. LEVELS must be at least 2: with 1 the
    // loop writes no "main".
    json symbols = {{"box", kBox}};
    for (int i = 1; i < levels; ++i) {
        // The last clip holds the box. For 3 levels, main holds c2 and c2 holds the box, which
        // stands on level 3. For 101 levels c100 holds the box, and so the refusal names c100.
        std::string inner = i + 1 < levels ? "c" + std::to_string(i + 1) : "box";
        symbols[i == 1 ? "main" : "c" + std::to_string(i)] = {
            {"kind", "clip"}, {"frames", 2}, {"children", {{{"symbol", inner}}}}};
    }
    return manifest(symbols);
}

// LEVELS clips of WIDTH children each: WIDTH^LEVELS boxes from a few lines.
json fanOut(int levels, int width) {
    // Each clip counts itself and all below it. With 9 levels of 10, f8 makes 1 + 10 = 11
    // instances, f7 111, f6 1111, f5 11111 and f4 111111, the first past 100000 from the bottom
    // up. With 3 levels of 40 the counts are 41, 1641 and, for main, 65641, which is allowed.
    json symbols = {{"box", kBox}};
    for (int i = 0; i < levels; ++i) {
        std::string inner = i + 1 < levels ? "f" + std::to_string(i + 1) : "box";
        // Starts as an array so that a width of 0 would still write an empty list and not a null.
        json children = json::array();
        for (int k = 0; k < width; ++k) children.push_back({{"symbol", inner}});
        symbols[i == 0 ? "main" : "f" + std::to_string(i)] = {{"kind", "clip"}, {"frames", 2}, {"children", children}};
    }
    return manifest(symbols);
}

// Nested placements of the given scales, each on both axes.
json scaled(std::vector<double> scales) {
    // Scales multiply along the nesting. For 1000, 1000, 1000, main places s1 at 1000 and s1
    // places s2 at 1000 * 1000 = 1000000, already past 100000, so the refusal names s1 and the
    // third scale is not needed for it.
    json symbols = {{"box", kBox}};
    for (std::size_t i = 0; i < scales.size(); ++i) {
        std::string name = i == 0 ? "main" : "s" + std::to_string(i);
        std::string inner = i + 1 < scales.size() ? "s" + std::to_string(i + 1) : "box";
        symbols[name] = {{"kind", "clip"},
                         {"frames", 2},
                         {"children", {{{"symbol", inner}, {"scaleX", scales[i]}, {"scaleY", scales[i]}}}}};
    }
    return manifest(symbols);
}

// A PNG header that claims WIDTH x HEIGHT pixels: the size is all the loader
// may read before it decides.
std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
    // PNG stores its numbers with the highest byte first, so 20000 (0x4E20) becomes 00 00 4E 20.
    auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    // The 13 bytes of IHDR are the two sides, 4 bytes each, then 5 bytes for 8 bits a channel,
    // RGBA and no interlacing. There is no image data, and the header's checksum is left at zero.
    // The literals come with their lengths because they hold zero bytes, at which a plain
    // conversion to a string would stop.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(width) + be32(height) +
           std::string("\x08\x06\x00\x00\x00", 5) + be32(0) + std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
}

json withPicture() {
    return manifest({{"main", {{"kind", "clip"}, {"frames", 10}, {"children", {{{"symbol", "pic"}}}}}},
                     {"pic", {{"kind", "bitmap"}, {"file", "images/big.png"}}}});
}

// A picture in images/NAME on the root.
json showing(const std::string& name) {
    return manifest({{"main", {{"kind", "clip"}, {"frames", 10}, {"children", {{{"symbol", "pic"}}}}}},
                     {"pic", {{"kind", "bitmap"}, {"file", "images/" + name}}}});
}

// A clip sounding sounds/NAME, placed COUNT times on the root at once; the
// sound's length comes from its file unless FRAMES gives it.
json sounding(const std::string& name, int count = 1, int frames = 0) {
    // Main and the voice both last 120 frames and the copies are all placed together, so COUNT is
    // also the number of sounds playing at once. 64 copies stand on the limit and 65 pass it.
    json children = json::array();
    for (int i = 0; i < count; ++i) children.push_back({{"symbol", "voice"}});
    json sound = {{"file", "sounds/" + name}};
    // The field is left out rather than written as 0, so that the length is then taken from the
    // sound file.
    if (frames > 0) sound["frames"] = frames;
    return manifest({{"main", {{"kind", "clip"}, {"frames", 120}, {"children", children}}},
                     {"voice", {{"kind", "clip"}, {"frames", 120}, {"sound", sound}}}});
}

std::function<void(const fs::path&)> withFile(json manifest, std::string file, std::string bytes) {
    // The captures are copies, so the function can be called long after the row was built, and
    // again for another folder. The WAV, FLAC and picture rows use it to lay a manifest and one
    // asset side by side.
    return [manifest, file, bytes](const fs::path& dir) {
        writeFile(dir / "manifest.json", manifest.dump());
        writeFile(dir / file, bytes);
    };
}

std::string testTone(const char* name) { return readFile(std::string(CONTENT_TEST_DATA) + "/" + name); }

json withTop(const char* key, json value) {
    // Starts from a package that is otherwise in order and replaces one top-level field whole. A
    // changed stage must therefore give both of its sides, as withStage does.
    json m = onePicture();
    m[key] = std::move(value);
    return m;
}

json withStage(double width, double height) { return withTop("stage", {{"width", width}, {"height", height}}); }

// --- the table ------------------------------------------------------------------

struct Hostile {
    const char* what;
    // Makes the package in the folder given.
    std::function<void(const fs::path&)> make;
    // The message (after the file name) when refused; null when it must play.
    const char* refusal;
};

std::function<void(const fs::path&)> writes(json manifest) {
    return [manifest](const fs::path& dir) { writeFile(dir / "manifest.json", manifest.dump()); };
}

// Sounds and pictures that the headers let through, or that ask too much
// of the decoders and the mixer.
std::vector<Hostile> hostileAssets() {
    using content_test::wavFile;
    // Rows often come in pairs, one just past a limit and one on or inside it. A limit that moves
    // either way then fails one of the two.
    std::vector<Hostile> rows = {
        {"a WAV at 2147483647 Hz", withFile(sounding("fast.wav"), "sounds/fast.wav", wavFile(2147483647u, 800)),
         "symbol \"voice\": sound: file \"sounds/fast.wav\": a sample rate of 2147483647 Hz, outside the limit of "
         "1000..384000 Hz"},
        {"a WAV at 999 Hz", withFile(sounding("slow.wav"), "sounds/slow.wav", wavFile(999, 800)),
         "a sample rate of 999 Hz, outside the limit of 1000..384000 Hz"},
        {"a WAV at 384000 Hz", withFile(sounding("high.wav"), "sounds/high.wav", wavFile(384000, 8000)), nullptr},
        {"a sparse WAV of 2 GiB, all zeros after its RIFF header",
         [](const fs::path& dir) {
             writeFile(dir / "manifest.json", sounding("zeros.wav").dump());
             // The header's size, 0x7FFFFFF8, is the file's 2 GiB less the 8 bytes before it, so
             // header and file agree. The zeros that follow read as chunks of no length, 8 bytes
             // each, which is why a bound on the number of chunks is what ends the search.
             writeSparse(dir / "sounds/zeros.wav", 2ull << 30, {{0, "RIFF\xf8\xff\xff\x7fWAVE"}});
         },
         "symbol \"voice\": sound: file \"sounds/zeros.wav\": damaged WAV sound (its format and data are not among "
         "its first 1000 chunks)"},
        {"a WAV with a sparse LIST chunk of 1 GiB before its format",
         [](const fs::path& dir) {
             writeFile(dir / "manifest.json", sounding("listed.wav").dump());
             // Drops the 12 bytes of RIFF header from a complete WAV, leaving its chunks to stand
             // behind the large one.
             std::string tail = wavFile(8000, 800).substr(12);
             std::string head = "RIFF" + content_test::le(0xFFFFFFF0u, 4) + "WAVELIST" + content_test::le(1u << 30, 4);
             // The head is 20 bytes: 12 of RIFF header and 8 of LIST id and length. The list's 1
             // GiB follows as a hole, so the real chunks start at 20 + 2^30. The sound must play,
             // which asks the reader to step over the list and not to give up on it.
             writeSparse(dir / "sounds/listed.wav", 20 + (1ull << 30) + tail.size(), {{0, head}, {20 + (1ull << 30), tail}});
         },
         nullptr},
        {"a FLAC with 1001 padding blocks",
         withFile(sounding("padded.flac"), "sounds/padded.flac",
                  content_test::flacWith(testTone("tone.flac"), content_test::emptyFlacBlocks(1001))),
         "symbol \"voice\": sound: file \"sounds/padded.flac\": damaged FLAC sound (more than 1000 metadata blocks)"},
        {"a FLAC with a cover picture of 16 MiB",
         withFile(sounding("covered.flac"), "sounds/covered.flac", content_test::flacWith(testTone("tone.flac"), content_test::flacPicture((16u << 20) - 64))),
         nullptr},
        {"an Ogg Vorbis whose setup header is garbage",
         withFile(sounding("garbage.ogg"), "sounds/garbage.ogg", content_test::oggWithGarbageSetup(testTone("tone.ogg"))),
         "symbol \"voice\": sound: file \"sounds/garbage.ogg\": decodes to 0 samples where its headers declare 4000 "
         "(a damaged or cut-short sound)"},
        {"an Ogg Vorbis of one end-of-stream page, its length given",
         withFile(sounding("page.ogg", 1, 30), "sounds/page.ogg", content_test::oggOfOneEndingPage(testTone("tone.ogg"))),
         "symbol \"voice\": sound: file \"sounds/page.ogg\": cannot be decoded: Supported file format but file is "
         "malformed."},
        {"an Ogg Vorbis whose last page claims ten times its length",
         withFile(sounding("long.ogg"), "sounds/long.ogg", content_test::oggClaimingTenTimes(testTone("tone.ogg"))),
         "symbol \"voice\": sound: file \"sounds/long.ogg\": decodes to "},
        {"a WAV on 65 clips at once", withFile(sounding("tone.wav", 65), "sounds/tone.wav", wavFile(8000, 8000)),
         "symbol \"main\": up to 65 sounds playing at once, beyond the limit of 64"},
        {"a WAV on 3000 clips at once", withFile(sounding("tone.wav", 3000), "sounds/tone.wav", wavFile(8000, 8000)),
         "symbol \"main\": up to 3000 sounds playing at once, beyond the limit of 64"},
        {"a WAV on 64 clips at once", withFile(sounding("tone.wav", 64), "sounds/tone.wav", wavFile(8000, 8000)),
         nullptr},
        {"an 8x8 picture with two sparse chunks of 2 GiB",
         [](const fs::path& dir) {
             using namespace content_test;
             writeFile(dir / "manifest.json", showing("huge.png").dump());
             // A PNG chunk is its data plus 12 bytes: length, type and checksum. The data here is
             // the longest the format allows.
             const std::uint64_t chunk = 12 + 0x7FFFFFFFull;
             const std::string head = kPngSignature + ihdr(8, 8), big = be32(0x7FFFFFFF) + "zzAz";
             // Two chunks of 2147483659 bytes make 4294967318, and the signature, header, image
             // data and end add 332, which gives the 4294967650 in the message. The total is past
             // 2^32, so a size held in 32 bits would wrap to 354 and look small. Changing the
             // image data changes the expected number.
             writeSparse(dir / "images/huge.png", head.size() + 2 * chunk + rgbaIdat(8, 8).size() + kPngEnd.size(),
                         {{0, head + big},
                          {head.size() + chunk, big},
                          {head.size() + 2 * chunk, rgbaIdat(8, 8) + kPngEnd}});
         },
         "symbol \"pic\": file \"images/huge.png\": a picture file of 4294967650 bytes, beyond the limit of "
         "67108864 bytes"},
        {"an 8x8 picture with five ancillary chunks of 12 MiB",
         [](const fs::path& dir) {
             using namespace content_test;
             writeFile(dir / "manifest.json", showing("heavy.png").dump());
             // Five chunks come to about 60 MiB, so the file stays under the limit of 67108864
             // bytes and the picture has to play.
             const std::uint64_t length = 12u << 20, chunk = 12 + length;
             std::string head = kPngSignature + ihdr(8, 8);
             std::vector<std::pair<std::uint64_t, std::string>> pieces{{0, head}};
             // Only the length and type of each chunk are written. Its data and checksum stay
             // holes and read as zeros.
             for (int i = 0; i < 5; ++i) pieces.push_back({head.size() + i * chunk, be32(length) + "zzAz"});
             pieces.push_back({head.size() + 5 * chunk, rgbaIdat(8, 8) + kPngEnd});
             writeSparse(dir / "images/heavy.png", head.size() + 5 * chunk + rgbaIdat(8, 8).size() + kPngEnd.size(),
                         pieces);
         },
         nullptr},
        {"a whole 8x8 picture", withFile(showing("whole.png"), "images/whole.png", content_test::wholePng()), nullptr},
    };
    for (const content_test::DamagedFile& png : content_test::damagedPngs()) {
        static std::vector<std::string> names;  // the rows keep pointers to their texts
        names.push_back(std::string("a PNG: ") + png.name);
        rows.push_back({names.back().c_str(), withFile(showing(png.name), std::string("images/") + png.name, png.bytes),
                        png.fault});
    }
    return rows;
}

std::vector<Hostile> hostilePackages() {
    return {
        {"a chain of 101 nested clips", writes(chain(101)),
         "symbol \"c100\": child 1 (symbol \"box\"): instances nest 101 levels deep here, beyond the limit of 100 levels"},
        {"a chain of 30000 nested clips", writes(chain(30000)), "levels deep here, beyond the limit of 100 levels"},
        {"a chain of 100 nested clips", writes(chain(100)), nullptr},
        {"9 levels of 10 children (10^9 instances)", writes(fanOut(9, 10)),
         "symbol \"f4\": up to 111111 instances on stage at once, beyond the limit of 100000"},
        {"3 levels of 40 children (65641 instances)", writes(fanOut(3, 40)), nullptr},
        {"five clips of a million frames", [](const fs::path& dir) {
             // Borrows the clip with five children and then points each child at a clip of its
             // own. Together they have 5000000 frames against a limit of 4000000, though no single
             // clip passes it.
             json m = fanOut(1, 5);
             for (int i = 0; i < 5; ++i) {
                 std::string name = "c" + std::to_string(i);
                 m["symbols"]["main"]["children"][i]["symbol"] = name;
                 m["symbols"][name] = {{"kind", "clip"}, {"frames", 1000000}};
             }
             writeFile(dir / "manifest.json", m.dump());
         },
         "the clips' frames pass the limit of 4000000 in all here"},
        {"a manifest that is a pipe",
         [](const fs::path& dir) {
             fs::create_directories(dir);
             // Nothing ever opens the pipe for writing, so a plain open for reading would wait for
             // good. The loader has to look at the kind of file first.
             mkfifo((dir / "manifest.json").c_str(), 0600);
         },
         "manifest.json: not a regular file (a pipe, a device or a folder); the manifest is a file"},
        {"a manifest that links to /dev/zero",
         [](const fs::path& dir) {
             fs::create_directories(dir);
             // The link leads to a device that never ends and reports no useful size, so the check
             // must follow the link and judge what it points to.
             fs::create_symlink("/dev/zero", dir / "manifest.json");
         },
         "manifest.json: not a regular file (a pipe, a device or a folder); the manifest is a file"},
        {"a manifest of 16 MiB and one byte",
         [](const fs::path& dir) {
             std::string text = onePicture().dump();
             // Spaces after the JSON are allowed, so the text stays a valid manifest and its size
             // is the only fault: 16777216 + 1 bytes.
             text.resize((16u << 20) + 1, ' ');
             writeFile(dir / "manifest.json", text);
         },
         "manifest.json: 16777217 bytes, beyond the limit of 16777216 bytes a manifest may have"},
        {"a sparse manifest of 2 GiB",
         [](const fs::path& dir) {
             writeFile(dir / "manifest.json", onePicture().dump());
             fs::resize_file(dir / "manifest.json", 2ull << 30);
         },
         "manifest.json: 2147483648 bytes, beyond the limit of 16777216 bytes a manifest may have"},
        {"a stage 1e-300 wide", writes(withStage(1e-300, 180)),
         "stage: field \"width\" is 1e-300, outside the limit of 1..16384"},
        {"a stage 1e300 high", writes(withStage(320, 1e300)),
         "stage: field \"height\" is 1e+300, outside the limit of 1..16384"},
        {"a stage of 1x16384", writes(withStage(1, 16384)), nullptr},
        {"1e-300 frames a second", writes(withTop("frameRate", 1e-300)),
         "field \"frameRate\" is 1e-300, outside the limit of 1..1000"},
        {"1e300 frames a second", writes(withTop("frameRate", 1e300)),
         "field \"frameRate\" is 1e+300, outside the limit of 1..1000"},
        {"1 frame a second", writes(withTop("frameRate", 1)), nullptr},
        {"a picture of 20000x20000 pixels",
         [](const fs::path& dir) {
             writeFile(dir / "manifest.json", withPicture().dump());
             writeFile(dir / "images/big.png", pngClaiming(20000, 20000));
         },
         "symbol \"pic\": file \"images/big.png\": a picture of 20000x20000 pixels, beyond the limit of 16384 pixels "
         "a side"},
        {"a picture of 16384x2048 pixels",
         [](const fs::path& dir) {
             writeFile(dir / "manifest.json", withPicture().dump());
             // Both sides are within 16384, so this row reaches the limit on the pixel count:
             // 16384 * 2048 = 33554432.
             writeFile(dir / "images/big.png", pngClaiming(16384, 2048));
         },
         "a picture of 16384x2048 (33554432 pixels), beyond the limit of 16777216 pixels"},
        {"five pictures of 4096x4096 pixels",
         [](const fs::path& dir) {
             json m = withPicture();
             for (int i = 0; i < 5; ++i) {
                 std::string name = "pic" + std::to_string(i), file = "images/" + name + ".png";
                 m["symbols"]["main"]["children"].push_back({{"symbol", name}});
                 m["symbols"][name] = {{"kind", "bitmap"}, {"file", file}};
                 // Each picture has 4096 * 4096 = 16777216 pixels, exactly what one may have. Four
                 // make 67108864, exactly the limit for the package, so the fifth, pic4, is the
                 // one refused.
                 writeFile(dir / file, pngClaiming(4096, 4096));
             }
             // The new children were added behind the original one, which is therefore still at
             // index 0. Its placement and its symbol both go, because images/big.png is not
             // written for this row and would be a fault of its own.
             m["symbols"]["main"]["children"].erase(0);
             m["symbols"].erase("pic");
             writeFile(dir / "manifest.json", m.dump());
         },
         "symbol \"pic4\": file \"images/pic4.png\": the package's pictures pass the limit of 67108864 pixels in "
         "all here"},
        {"a text of 10 MiB",
         writes(manifest({{"main", {{"kind", "clip"}, {"frames", 10}, {"children", {{{"symbol", "t"}}}}}},
                          {"t", {{"kind", "text"}, {"text", std::string(10u << 20, 'a')}}}})),
         "symbol \"t\": field \"text\" holds 10485760 characters, beyond the limit of 10000"},
        {"a text of 10000 characters",
         writes(manifest({{"main", {{"kind", "clip"}, {"frames", 10}, {"children", {{{"symbol", "t"}}}}}},
                          {"t", {{"kind", "text"}, {"text", std::string(10000, 'a')}}}})),
         nullptr},
        {"a font size of 5000",
         writes(manifest({{"main", {{"kind", "clip"}, {"frames", 10}, {"children", {{{"symbol", "t"}}}}}},
                          {"t", {{"kind", "text"}, {"text", "big"}, {"size", 5000}}}})),
         "symbol \"t\": field \"size\" is 5000, outside the limit of 0..1000"},
        {"a scale of 1e308", [](const fs::path& dir) {
             json m = scaled({1});
             // Set on one axis only and after the manifest is built, so that scaleY stays 1 and
             // the message can name just scaleX.
             m["symbols"]["main"]["children"][0]["scaleX"] = 1e308;
             writeFile(dir / "manifest.json", m.dump());
         },
         "symbol \"main\": child 1 (symbol \"box\"): field \"scaleX\" is 1e+308, outside the limit of "
         "-100000..100000"},
        {"scales of 1000 in three nested placements", writes(scaled({1000, 1000, 1000})),
         "symbol \"s1\": child 1 (symbol \"s2\"): scaled 1000000 times from the root by the scales of nested "
         "placements, beyond the limit of 100000"},
        {"scales of -100000 and 1", writes(scaled({-100000, 1})), nullptr},
        {"a shape 1e30 wide",
         writes(manifest({{"main", {{"kind", "clip"}, {"frames", 10}, {"children", {{{"symbol", "big"}}}}}},
                          {"big", {{"kind", "shape"}, {"items", {{{"ellipse", {0, 0, 1e30, 1e30}}, {"fill", "#000000"}}}}}}})),
         "symbol \"big\": item 1: field \"ellipse\" reaches 1e+30, outside the limit of -1000000..1000000"},
        {"a newline in a name",
         writes(manifest({{"main", {{"kind", "clip"}, {"frames", 10}, {"children", {{{"name", "a\nb"}, {"symbol", "gh\nost"}}}}}}})),
         "symbol \"main\": child 1 \"a\\nb\": unknown symbol \"gh\\nost\""},
        {"lists nested 100 deep",
         [](const fs::path& dir) {
             json m = onePicture();
             // A placeholder that appears nowhere else in the manifest. Its three characters,
             // quotes included, are swapped in the finished text for 100 opening and 100 closing
             // brackets, so the result is well-formed JSON and wrong only in its depth.
             m["_deep"] = "@";
             std::string text = m.dump();
             text.replace(text.find("\"@\""), 3, std::string(100, '[') + std::string(100, ']'));
             writeFile(dir / "manifest.json", text);
         },
         "JSON nested deeper than the limit of 64 levels"},
    };
}

// Gives one command line for each executable built, the program first and its arguments after it.
// Both are told to run 100 ticks, the simulator by its script and the player by an option. The
// player is included only where the build defines its path.
std::vector<std::vector<std::string>> programs(const fs::path& package, const fs::path& scratch) {
    writeFile(scratch / "ticks.sim", "tick 100\n");
    std::vector<std::vector<std::string>> runs{
        {COURSE_SIM_BIN, "--bare", "--content", package.string(), (scratch / "ticks.sim").string()}};
#ifdef COURSE_PLAYER_BIN
    runs.push_back({COURSE_PLAYER_BIN, "--bare", "--content", package.string(), "--screenshot",
                    (scratch / "shot.png").string(), "--after-ticks", "100", "--size", "64x36"});
#endif
    return runs;
}

TEST(HostilePackages, EachIsRefusedByItsLimitOrPlaysBounded) {
    std::vector<Hostile> all = hostilePackages();
    for (Hostile& asset : hostileAssets()) all.push_back(std::move(asset));
    for (const Hostile& hostile : all) {
        SCOPED_TRACE(hostile.what);
        Scratch scratch;
        // The package gets a folder of its own so that the script, the screenshot and the error
        // text lie beside it and not among its files.
        const fs::path package = scratch.path() / "package";
        hostile.make(package);
        for (const std::vector<std::string>& command : programs(package, scratch.path())) {
            SCOPED_TRACE(command.front());
            Outcome run = runBounded(command.front(), {command.begin() + 1, command.end()}, scratch.path());
            if (!hostile.refusal) {
                EXPECT_EQ(run.code, 0) << run.errors;
                // For a package that must play, the exit code is the whole check. The tests below
                // apply to refusals alone.
                continue;
            }
            EXPECT_EQ(run.code, kExitLoadFailed) << run.errors;
            // Looks for the text anywhere in the output, so a row may give just the part that
            // matters, as the chain of 30000 clips does by leaving out the level.
            EXPECT_NE(run.errors.find(hostile.refusal), std::string::npos)
                << "expected: " << hostile.refusal << "\n     got: " << run.errors;
            // One fault, one line, naming the manifest.
            EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
            EXPECT_NE(run.errors.find((package / "manifest.json").string() + ":"), std::string::npos) << run.errors;
        }
    }
}

// The browser suite loads the same packages in the page
// (tests/web/hostile_packages.test.mjs): with COURSE_HOSTILE_PACKAGES_OUT
// naming a folder, this writes each row's package to DIR/N/package and the
// rows to DIR/rows.json ({"what", "package", "refused"}); without it, it
// does nothing.
TEST(HostilePackages, WrittenForThePage) {
    const char* out = std::getenv("COURSE_HOSTILE_PACKAGES_OUT");
    if (!out || !*out) GTEST_SKIP() << "COURSE_HOSTILE_PACKAGES_OUT names no folder";
    std::vector<Hostile> all = hostilePackages();
    for (Hostile& asset : hostileAssets()) all.push_back(std::move(asset));
    const fs::path dir = out;
    // Empties the folder named by the variable, so that packages of an earlier, longer table do
    // not linger. The variable must name a folder that holds nothing else of value.
    fs::remove_all(dir);
    json rows = json::array();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The folder's number is the row's place in the table, packages first and assets after
        // them, so adding a row in the middle renumbers those behind it.
        const fs::path package = dir / std::to_string(i) / "package";
        all[i].make(package);
        rows.push_back({{"what", all[i].what}, {"package", package.string()}, {"refused", all[i].refusal != nullptr}});
    }
    writeFile(dir / "rows.json", rows.dump(1));
}

// The default course is far inside every limit: it loads, and so does a
// package that stands on each limit at once.
TEST(HostilePackages, ThePackageAtEveryLimitPlays) {
    Scratch scratch;
    const fs::path package = scratch.path() / "package";
    // Reaches the depth limit, with the box on level 100. The lines below move other values to
    // their limits one by one.
    json m = chain(100);
    m["stage"] = {{"width", 16384}, {"height", 1}};
    m["frameRate"] = 1000;
    // One placement takes the whole allowance. The clips below it keep their scale of 1, so the
    // product from the root stays at exactly 100000.
    m["symbols"]["main"]["children"][0]["scaleX"] = 100000;
    m["symbols"]["main"]["children"][0]["x"] = -1000000;
    // The ellipse starts at -1000000 and is 2000000 across, so it ends at 1000000 and touches both
    // ends of the allowed range.
    m["symbols"]["box"]["items"][0]["ellipse"] = {-1000000, -1000000, 2000000, 2000000};
    writeFile(package / "manifest.json", m.dump());
    for (const std::vector<std::string>& command : programs(package, scratch.path())) {
        SCOPED_TRACE(command.front());
        Outcome run = runBounded(command.front(), {command.begin() + 1, command.end()}, scratch.path());
        EXPECT_EQ(run.code, 0) << run.errors;
    }
}

}  // namespace
