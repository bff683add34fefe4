// Assets: paths stay inside the package folder, and broken files are caught
// by their headers at load time.

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "content/asset_probe.h"
#include "content/package_loader.h"
#include "tests/content/temp_dir.h"
#include "tests/content/test_assets.h"

namespace {

namespace fs = std::filesystem;
using content_test::readFile;
using content_test::TempDir;

// A manifest that is valid apart from what the file name may bring in. Setting the name through
// the JSON library escapes backslashes and quotes in it. No clip places "pic", so the file must be
// checked even for an unused symbol.
std::string bitmapManifest(const std::string& file) {
    nlohmann::json doc = nlohmann::json::parse(R"({"format": 1, "stage": {"width": 10, "height": 10},
        "frameRate": 60, "root": "main", "symbols": {"main": {"kind": "clip", "frames": 1}}})");
    doc["symbols"]["pic"] = {{"kind", "bitmap"}, {"file", file}};
    return doc.dump();
}

// The sound has no "frames" field, so the loader must work out its span from the file and the
// frame rate. The clip has one frame, fewer than some of the sounds last.
std::string soundManifest(const std::string& file, double frameRate) {
    nlohmann::json doc = nlohmann::json::parse(R"({"format": 1, "stage": {"width": 10, "height": 10},
        "root": "main", "symbols": {}})");
    doc["frameRate"] = frameRate;
    doc["symbols"]["main"] = {{"kind", "clip"}, {"frames", 1}, {"sound", {{"file", file}}}};
    return doc.dump();
}

// A package folder "pkg" inside a scratch folder, with a picture outside it.
class Confinement : public testing::Test {
protected:
    void SetUp() override {
        // The pictures outside are valid PNG files, so a refusal can come only from where they lie
        // and not from what they hold.
        scratch.write("outside.png", content_test::pngBytes());
        scratch.write("elsewhere/other.png", content_test::pngBytes());
        scratch.write("pkg/images/inside.png", content_test::pngBytes());
        package = scratch.path() / "pkg";
    }
    // The manifest is passed as text and is not written to the folder; "manifest.json" is the name
    // that messages start with.
    rt::Result<rt::Library> load(const std::string& file) {
        return content::loadManifestText(bitmapManifest(file), package.string(), "manifest.json");
    }
    TempDir scratch;
    // Set in SetUp, as it lies below the scratch folder's path.
    fs::path package;
};

// Covers paths that are refused by their spelling alone and paths that look harmless until links
// are resolved.
TEST_F(Confinement, PathsLeavingThePackageAreRefused) {
    // One link is to a file and the other to a folder. Neither "images/link.png" nor
    // "linkedfolder/other.png" holds "..", so checking the text of the path would not catch them.
    fs::create_symlink(scratch.path() / "outside.png", package / "images/link.png");
    fs::create_symlink(scratch.path() / "elsewhere", package / "linkedfolder");
    struct Case {
        // A string and not a char pointer, because the absolute path is built at run time.
        std::string file;
        const char* message;
    };
    const Case cases[] = {
        {(scratch.path() / "outside.png").string(), "absolute paths are refused"},
        {"../outside.png", "\"..\" is refused"},
        {"images/../../outside.png", "\"..\" is refused"},
        {"images/link.png", "leads outside the package folder (through a link) and is refused"},
        {"linkedfolder/other.png", "leads outside the package folder (through a link) and is refused"},
        {"images\\inside.png", "use \"/\" between folder names"},
        {"images/absent.png", "no such file in the package"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto loaded = load(c.file);
        ASSERT_FALSE(loaded);
        // The message quotes the path as JSON, so it must be escaped in the same way here:
        // images\inside.png appears with its backslash doubled.
        std::string expected = "manifest.json: symbol \"pic\": file " + nlohmann::json(c.file).dump() + ": " + c.message;
        EXPECT_EQ(loaded.error().message.rfind(expected, 0), 0u) << loaded.error().message;
    }
}

// A link is not a fault in itself; what counts is whether its target lies in the package.
TEST_F(Confinement, LinksWithinThePackageAreFollowed) {
    fs::create_symlink(package / "images/inside.png", package / "images/alias.png");
    fs::create_directory_symlink(package / "images", package / "pictures");
    for (const char* file : {"images/inside.png", "images/alias.png", "pictures/inside.png", "./images/inside.png"}) {
        SCOPED_TRACE(file);
        auto loaded = load(file);
        ASSERT_TRUE(loaded) << loaded.error().message;
        // The library stores the resolved path, so all four spellings, pictures/inside.png among
        // them, end up as the same images/inside.png.
        EXPECT_EQ(loaded.value().find("pic")->bitmap().file, fs::canonical(package / "images/inside.png").string());
    }
}

// The package folder must be resolved as well as the file. Otherwise the picture would resolve to
// a path under pkg, which does not begin with pkglink, and would be refused as lying outside.
TEST_F(Confinement, PackageReachedThroughALinkStillLoads) {
    fs::create_directory_symlink(package, scratch.path() / "pkglink");
    auto loaded = content::loadManifestText(bitmapManifest("images/inside.png"), (scratch.path() / "pkglink").string(),
                                            "manifest.json");
    ASSERT_TRUE(loaded) << loaded.error().message;
}

TEST(Probe, Pictures) {
    const std::string good = content_test::pngBytes();
    std::string zeroWide = good;
    // In a PNG the width is the four bytes at offset 16, after the 8-byte signature and the 4-byte
    // length and 4-byte type of the first chunk. The height after it stays 8, hence "size 0x8",
    // meaning 0 by 8.
    zeroWide.replace(16, 4, std::string(4, '\0'));
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;  // nullptr: it is fine
    };
    // The closing IEND chunk is 12 bytes: length, type and checksum with no data. Dropping it
    // leaves a file with a good header that still counts as truncated. Cutting at 20 bytes ends
    // inside the IHDR chunk, right after the width.
    const Case cases[] = {
        {"whole", good, nullptr},
        {"no end chunk", good.substr(0, good.size() - 12), "truncated PNG picture (no end chunk)"},
        {"cut in the header", good.substr(0, 20), "damaged PNG picture (no IHDR chunk)"},
        {"a JPEG", std::string("\xff\xd8\xff\xe0") + good.substr(4), "not a PNG picture"},
        {"empty", "", "not a PNG picture"},
        {"zero width", zeroWide, "damaged PNG picture (size 0x8)"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row overwrites the same file, so the rows do not depend on one another.
        auto probed = content::probePng(dir.write("p.png", c.bytes).string());
        if (!c.error) {
            ASSERT_TRUE(probed) << probed.error().message;
            EXPECT_EQ(probed.value().width, 16);
            EXPECT_EQ(probed.value().height, 8);
        } else {
            ASSERT_FALSE(probed);
            EXPECT_EQ(probed.error().message, c.error);
        }
    }
}

TEST(Probe, Sounds) {
    using Container = content::SoundInfo::Container;
    const std::string wav = content_test::wavBytes(4000);  // half a second at 8 kHz
    const std::string ogg = readFile(std::string(CONTENT_TEST_DATA) + "/tone.ogg");
    const std::string flac = readFile(std::string(CONTENT_TEST_DATA) + "/tone.flac");
    // Stop here if a data file could not be read; the rows cut from it would otherwise fail with
    // messages about an empty file.
    ASSERT_FALSE(ogg.empty());
    ASSERT_FALSE(flac.empty());
    // 36 bytes hold the 12-byte RIFF header and a 24-byte format chunk, so the file ends just
    // where the data chunk would begin.
    std::string wavNoData = wav.substr(0, 36);
    // Finds the first audio frame by its sync bytes. The search starts at 42, past the 4-byte
    // marker, the 4-byte block header and the 34 bytes of stream info, so that chance matches in
    // those are skipped.
    const std::size_t flacAudio = flac.find("\xff\xf8", 42);
    ASSERT_NE(flacAudio, std::string::npos);

    struct Case {
        const char* what;
        std::string bytes;
        const char* error;  // nullptr: it is fine, half a second long
        // Failing rows leave this at its default, as it is compared for good rows only.
        Container container = Container::Wav;
    };
    // The cuts fall in different parts of each format. For FLAC, 20 bytes end inside the stream
    // info, 44 end two bytes into the next block's header, and flacAudio ends where the metadata
    // does. An Ogg page header takes at least 27 bytes, so 20 cannot hold one.
    const Case cases[] = {
        {"wav", wav, nullptr, Container::Wav},
        {"wav cut short", wav.substr(0, wav.size() - 100), "truncated WAV sound (the data chunk runs past the end of the file)"},
        {"wav without data", wavNoData, "truncated WAV sound (no data chunk)"},
        {"wav header only", wav.substr(0, 12), "damaged WAV sound (no format chunk)"},
        {"ogg vorbis", ogg, nullptr, Container::OggVorbis},
        {"ogg cut short", ogg.substr(0, ogg.size() - 200), "truncated Ogg sound (its last page is cut short)"},
        {"ogg first page only", ogg.substr(0, 20), "damaged Ogg sound (bad first page)"},
        {"flac", flac, nullptr, Container::Flac},
        {"flac metadata only", flac.substr(0, flacAudio), "truncated FLAC sound (no audio after its metadata)"},
        {"flac cut in its metadata", flac.substr(0, 44), "truncated FLAC sound (metadata cut short)"},
        {"flac cut in its info", flac.substr(0, 20), "truncated FLAC sound (stream info cut short)"},
        {"empty", "", "empty sound file"},
        {"text", "hello, this is not a sound", "not a sound file this player reads (Ogg Vorbis, Ogg Opus, FLAC or WAV)"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The name s.bin says nothing about the format, so the container has to be recognised from
        // the bytes.
        auto probed = content::probeSound(dir.write("s.bin", c.bytes).string());
        if (!c.error) {
            ASSERT_TRUE(probed) << probed.error().message;
            EXPECT_EQ(probed.value().container, c.container);
            // The length is optional, so it is checked before it is read below.
            ASSERT_TRUE(probed.value().seconds);
            EXPECT_NEAR(*probed.value().seconds, 0.5, 0.01);
        } else {
            ASSERT_FALSE(probed);
            EXPECT_EQ(probed.error().message, c.error);
        }
    }
}

// Half a second is 30 frames at 60 per second, 12.5 and so 13 at 25, and 0.5 and so 1 at 1.
TEST(Probe, SoundLengthInFramesComesFromTheFile) {
    TempDir dir;
    dir.write("half.wav", content_test::wavBytes(4000));  // 0.5 s
    struct Case {
        double frameRate;
        int frames;
    };
    // Rounded up: the last part-frame still plays.
    for (Case c : {Case{60, 30}, Case{25, 13}, Case{1, 1}}) {
        SCOPED_TRACE(c.frameRate);
        auto loaded = content::loadManifestText(soundManifest("half.wav", c.frameRate), dir.str(), "manifest.json");
        ASSERT_TRUE(loaded) << loaded.error().message;
        EXPECT_EQ(loaded.value().find("main")->clip().sound->frameCount, c.frames);
    }

    // A well-formed file without samples would span no frames at all, so loading fails instead of
    // giving a frame count of 0.
    dir.write("silent.wav", content_test::wavBytes(0));
    auto silent = content::loadManifestText(soundManifest("silent.wav", 60), dir.str(), "manifest.json");
    ASSERT_FALSE(silent);
    EXPECT_EQ(silent.error().message, "manifest.json: symbol \"main\": sound: file \"silent.wav\": the sound holds no audio");
}

}  // namespace
