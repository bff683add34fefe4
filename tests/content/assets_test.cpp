// Assets: paths stay inside the package folder, broken files are caught by
// their headers at load time, and what a decoder finds is held against them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "content/asset_check.h"
#include "content/asset_probe.h"
#include "content/package_loader.h"
#include "tests/content/damaged_assets.h"
#include "tests/content/temp_dir.h"
#include "tests/content/test_assets.h"

namespace {

namespace fs = std::filesystem;
using content_test::readFile;
using content_test::TempDir;

// Follows a package's files through the checks they meet: loading a manifest resolves each path
// within the package folder, the probes read the headers of pictures and sounds, and decodeAssets
// or checkArrived holds a decoder's answer against those headers. The tests write small files into
// a scratch folder, build a minimal manifest around them and compare the messages word for word.
// Where decoding matters, a decoder with a preset answer takes the place of a real one, so those
// tests judge the comparison and not a codec.
std::string bitmapManifest(const std::string& file) {
    nlohmann::json doc = nlohmann::json::parse(R"({"format": 1, "stage": {"width": 10, "height": 10},
        "frameRate": 60, "root": "main", "symbols": {"main": {"kind": "clip", "frames": 1}}})");
    // Given as a JSON string, so backslashes and quotes in a test path are escaped by dump() and
    // reach the loader unchanged.
    doc["symbols"]["pic"] = {{"kind", "bitmap"}, {"file", file}};
    return doc.dump();
}

// The sound is given without "frames", so the loader has to work out its length from the file and
// the frame rate.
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
    // The files outside are good pictures, like the one inside. A refusal can therefore come only
    // from where they lie, not from what they hold.
    void SetUp() override {
        scratch.write("outside.png", content_test::pngBytes());
        scratch.write("elsewhere/other.png", content_test::pngBytes());
        scratch.write("pkg/images/inside.png", content_test::pngBytes());
        package = scratch.path() / "pkg";
    }
    rt::Result<rt::Library> load(const std::string& file) {
        // The last argument is the name that messages begin with; the manifest itself is not
        // written to disk.
        return content::loadManifestText(bitmapManifest(file), package.string(), "manifest.json");
    }
    TempDir scratch;
    fs::path package;
};

TEST_F(Confinement, PathsLeavingThePackageAreRefused) {
    // One link is a file and the other a folder on the way to a file. Neither path shows from its
    // spelling that it leaves the package, so both must be resolved on disk.
    fs::create_symlink(scratch.path() / "outside.png", package / "images/link.png");
    fs::create_symlink(scratch.path() / "elsewhere", package / "linkedfolder");
    struct Case {
        std::string file;
        const char* message;
    };
    // The absolute path and the links lead to files that exist, so these rows cannot pass by way
    // of "no such file". The "..\" rule goes by the spelling: the third row starts in a real
    // folder and is still refused.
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
        // The path is quoted as JSON, so the row with one backslash shows two in the message.
        std::string expected = "manifest.json: symbol \"pic\": file " + nlohmann::json(c.file).dump() + ": " + c.message;
        // Compares just the beginning, so the message may say more after the reason.
        EXPECT_EQ(loaded.error().message.rfind(expected, 0), 0u) << loaded.error().message;
    }
}

TEST_F(Confinement, LinksWithinThePackageAreFollowed) {
    fs::create_symlink(package / "images/inside.png", package / "images/alias.png");
    fs::create_directory_symlink(package / "images", package / "pictures");
    // A plain path, a link to the file, a link to its folder and a leading "./" all name the same
    // picture.
    for (const char* file : {"images/inside.png", "images/alias.png", "pictures/inside.png", "./images/inside.png"}) {
        SCOPED_TRACE(file);
        auto loaded = load(file);
        ASSERT_TRUE(loaded) << loaded.error().message;
        // The library keeps the resolved path, so every spelling ends as the same string.
        EXPECT_EQ(loaded.value().find("pic")->bitmap().file, fs::canonical(package / "images/inside.png").string());
    }
}

TEST_F(Confinement, PackageReachedThroughALinkStillLoads) {
    // The file resolves to a path under "pkg", not "pkglink". The package folder has to be
    // resolved as well before the two are compared, or every file here would seem to lie outside.
    fs::create_directory_symlink(package, scratch.path() / "pkglink");
    auto loaded = content::loadManifestText(bitmapManifest("images/inside.png"), (scratch.path() / "pkglink").string(),
                                            "manifest.json");
    ASSERT_TRUE(loaded) << loaded.error().message;
}

TEST(Probe, Pictures) {
    const std::string good = content_test::pngBytes();
    std::string zeroWide = good;
    // A PNG begins with 8 bytes of signature, then the length and type of the IHDR chunk, 4 bytes
    // each. The width is therefore the 4 bytes from offset 16.
    zeroWide.replace(16, 4, std::string(4, '\0'));
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;  // nullptr: it is fine
    };
    // The end chunk has no data and takes 12 bytes: length, type and checksum. The cut at 20 falls
    // inside IHDR, just after the width. The JPEG row changes the first 4 bytes and leaves the
    // rest a PNG, so the signature alone decides.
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
        // Each case overwrites the same file, so nothing but the bytes differs between them.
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
    ASSERT_FALSE(ogg.empty());
    ASSERT_FALSE(flac.empty());
    // The RIFF header takes 12 bytes and the format chunk 8 + 16, so a cut at 36 ends just before
    // the data chunk.
    std::string wavNoData = wav.substr(0, 36);
    // The "fLaC" marker, a block header and the stream info take 4 + 4 + 34 = 42 bytes. The search
    // for the sync bytes of the first audio frame starts after them, so it cannot hit a matching
    // pair inside the stream info.
    const std::size_t flacAudio = flac.find("\xff\xf8", 42);
    // Without this, a failed search would make the "metadata only" case the whole file.
    ASSERT_NE(flacAudio, std::string::npos);

    struct Case {
        const char* what;
        std::string bytes;
        const char* error;  // nullptr: it is fine, half a second long
        // Has a default so that the rows expecting an error can leave it out.
        Container container = Container::Wav;
    };
    // The short cuts fall in known places: 12 bytes are the RIFF header alone, 20 bytes end inside
    // Ogg's 27-byte page header and inside FLAC's stream info, and 44 bytes end 2 bytes into the
    // FLAC block after it.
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
        // The file name says nothing of the format, so the container must be told from the bytes.
        auto probed = content::probeSound(dir.write("s.bin", c.bytes).string());
        if (!c.error) {
            ASSERT_TRUE(probed) << probed.error().message;
            EXPECT_EQ(probed.value().container, c.container);
            // The length is optional in the result, so its presence is checked before it is read.
            ASSERT_TRUE(probed.value().seconds);
            EXPECT_NEAR(*probed.value().seconds, 0.5, 0.01);
        } else {
            ASSERT_FALSE(probed);
            EXPECT_EQ(probed.error().message, c.error);
        }
    }
}

TEST(Probe, SoundLengthInFramesComesFromTheFile) {
    TempDir dir;
    dir.write("half.wav", content_test::wavBytes(4000));  // 0.5 s
    // Half a second is 30 frames at 60 a second, 12.5 at 25, which becomes 13, and 0.5 at 1, which
    // becomes 1.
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

    // Its headers are in order but it holds no samples, so there is no length to give the clip and
    // the load fails.
    dir.write("silent.wav", content_test::wavBytes(0));
    auto silent = content::loadManifestText(soundManifest("silent.wav", 60), dir.str(), "manifest.json");
    ASSERT_FALSE(silent);
    EXPECT_EQ(silent.error().message, "manifest.json: symbol \"main\": sound: file \"silent.wav\": the sound holds no audio");
}

}  // namespace

namespace {

// A probe walks a bounded number of chunks and skips each by its size: a
// metadata chunk of any size costs one read, a file of empty chunks is
// refused after the stated number.
TEST(Probe, WalksABoundedNumberOfChunksEachSkippedBySize) {
    using content_test::wavChunk;
    using content_test::wavFile;
    using content_test::emptyWavChunks;
    TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;  // nullptr: it is fine
    };
    // wavFile adds the format and data chunks after the extra ones, so 998 empty chunks make 1000
    // and the data is still within reach; with 999 the data chunk is the 1001st. The LIST has an
    // odd size on purpose: RIFF pads such a chunk to an even length, and a probe that ignored the
    // pad would start the next chunk one byte early.
    const Case cases[] = {
        {"a WAV behind 998 empty chunks: 1000 in all", wavFile(8000, 800, 1, emptyWavChunks(content::kProbeChunks - 2)),
         nullptr},
        {"a WAV behind 999 empty chunks", wavFile(8000, 800, 1, emptyWavChunks(content::kProbeChunks - 1)),
         "damaged WAV sound (its format and data are not among its first 1000 chunks)"},
        {"a WAV behind a LIST and a bext", wavFile(8000, 800, 1, wavChunk("LIST", std::string(70001, 'i')) +
                                                                      wavChunk("bext", std::string(602, 'b'))),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto probed = content::probeSound(dir.write("s.wav", c.bytes).string());
        if (c.error) {
            ASSERT_FALSE(probed);
            EXPECT_EQ(probed.error().message, c.error);
            continue;
        }
        ASSERT_TRUE(probed) << probed.error().message;
        // The frame count and rate are those given to wavFile, which shows that the walk arrived
        // at the real format and data chunks.
        EXPECT_EQ(probed.value().frames, 800);
        EXPECT_EQ(probed.value().rate, 8000);
    }

    // A sparse LIST of 1 GiB before the format: a few dozen bytes read.
    const fs::path sparse = dir.path() / "sparse.wav";
    // Drops the 12-byte RIFF header and leaves the format and data chunks, to be placed after the
    // huge one.
    const std::string tail = wavFile(8000, 800).substr(12);
    {
        // The inner block closes the stream, so the file is fully written before it is probed.
        std::ofstream out(sparse, std::ios::binary);
        // "WAVELIST" is the form name WAVE followed directly by the chunk name LIST, whose size of
        // 1 GiB comes next.
        out << "RIFF" << content_test::le(0xFFFFFFF0u, 4) << "WAVELIST" << content_test::le(1u << 30, 4);
        // 20 is the RIFF header (12) plus the LIST's own header (8). Seeking past the end and
        // writing there leaves a hole, so the gigabyte need not be written.
        out.seekp(20 + (1ll << 30));
        out << tail;
    }
    auto probed = content::probeSound(sparse.string());
    ASSERT_TRUE(probed) << probed.error().message;
    EXPECT_EQ(probed.value().frames, 800);
    // Reading through the LIST would cost a gigabyte, so a count this small shows that its body
    // was skipped.
    EXPECT_LT(probed.value().bytesRead, 100u);
}

TEST(Probe, PictureHeadersWithImpossibleFields) {
    TempDir dir;
    // Each damaged file brings the text of its fault, and that text decides below which stage has
    // to find it.
    for (const content_test::DamagedFile& png : content_test::damagedPngs()) {
        SCOPED_TRACE(png.name);
        auto probed = content::probePng(dir.write(png.name, png.bytes).string());
        // The header's own faults are the probe's; the rest pass it, for a
        // decoder to find.
        const bool headerFault = std::string(png.fault).find("IDAT") == std::string::npos &&
                                 std::string(png.fault).find("IHDR") == std::string::npos &&
                                 std::string(png.fault).find("image data") == std::string::npos;
        // A fault that mentions neither IDAT, IHDR nor the image data must be reported by the
        // probe word for word.
        if (headerFault) {
            ASSERT_FALSE(probed);
            EXPECT_EQ(probed.error().message, png.fault);
        } else {
            // Passing here does not mean the picture is whole, just that its headers give no
            // reason to refuse it.
            EXPECT_TRUE(probed) << probed.error().message;
        }
    }
}

// What a decoded file must show, with a decoder that answers as told.
class ToldDecoder final : public rt::AssetDecoder {
public:
    // Set by a test before the call and returned as it stands, whether a result or an error.
    rt::Result<rt::DecodedSound> sound = rt::DecodedSound{};
    rt::Result<rt::DecodedPicture> picture = rt::DecodedPicture{};
    // Mutable because the decoder's methods are const. The start value of -1 cannot be mistaken
    // for a real request.
    mutable double askedSeconds = -1;
    mutable int calls = 0;
    // Ignores the path and does not apply the limit itself; it records the limit so that a test
    // can check how far decoding was asked to go.
    rt::Result<rt::DecodedSound> decodeSound(const std::string&, double atMostSeconds) const override {
        askedSeconds = atMostSeconds;
        ++calls;
        return sound;
    }
    // Counts the call as well, so calls covers both kinds of file.
    rt::Result<rt::DecodedPicture> decodePicture(const std::string&) const override {
        ++calls;
        return picture;
    }
};

TEST(AssetCheck, ADecodedSoundMatchesItsHeadersWithinOneBlock) {
    // Filled in by hand as the loader would fill it, so no file is needed.
    content::AssetCheck check;
    check.where = "m.json: symbol \"v\": sound: file \"a.ogg\": ";
    check.sound.rate = 16000;
    check.sound.frames = 160000;  // 10 s
    check.sound.blockFrames = 2048;
    // Longer than the sound's 10 seconds, so the sound's declared length sets the decoding limit
    // and not the time it is heard.
    check.heardSeconds = 20;
    struct Case {
        const char* what;
        rt::Result<rt::DecodedSound> decoded;
        const char* fault;  // after `where`; nullptr: it holds
    };
    // One block of 2048 may be missing: 157952 samples pass and 157950 do not. The excess row has
    // 160000 + 2 * 2048 + 1 samples, with the flag that more follow. Lengths are compared as time,
    // so 480000 samples at 48000 Hz equal the declared 10 seconds. The row at 400000 Hz is also 10
    // seconds long, which leaves its rate as the one fault.
    const Case cases[] = {
        {"as declared", rt::DecodedSound{16000, 1, 160000}, nullptr},
        {"a block short", rt::DecodedSound{16000, 1, 160000 - 2048}, nullptr},
        {"a block and more short", rt::DecodedSound{16000, 1, 160000 - 2050},
         "decodes to 157950 samples where its headers declare 160000 (a damaged or cut-short sound)"},
        {"more than declared", rt::DecodedSound{16000, 1, 164097, true},
         "decodes to more than 164097 samples where its headers declare 160000 (a damaged or cut-short sound)"},
        {"at another rate, as long", rt::DecodedSound{48000, 2, 480000}, nullptr},
        {"nothing", rt::DecodedSound{16000, 1, 0},
         "decodes to 0 samples where its headers declare 160000 (a damaged or cut-short sound)"},
        {"a rate beyond the limit", rt::DecodedSound{400000, 1, 4000000},
         "a sample rate of 400000 Hz, outside the limit of 1000..384000 Hz (every sound is resampled to 44100 Hz as "
         "it plays)"},
        {"no channels", rt::DecodedSound{16000, 0, 160000}, "cannot be decoded: it has no channels"},
        {"refused by the decoder", rt::Error{"Format not recognised."}, "cannot be decoded: Format not recognised."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToldDecoder decoder;
        decoder.sound = c.decoded;
        rt::ErrorList faults = content::decodeAssets({check}, decoder);
        // Holds for the refused rows too: a failure is not tried again.
        EXPECT_EQ(decoder.calls, 1);
        // Decoded past the declared end by two blocks, no further.
        EXPECT_DOUBLE_EQ(decoder.askedSeconds, (160000.0 + 2 * 2048) / 16000);
        if (!c.fault) {
            EXPECT_TRUE(faults.empty()) << faults.joined();
        } else {
            // One fault for each sound, even where the answer is wrong in more ways than one.
            ASSERT_EQ(faults.messages.size(), 1u);
            EXPECT_EQ(faults.messages[0], check.where + c.fault);
        }
    }
}

TEST(AssetCheck, ASoundIsDecodedNoFurtherThanItCanBeHeard) {
    content::AssetCheck check;
    check.sound.rate = 16000;
    check.sound.frames = 160000;  // 10 s, heard for 2
    // With blocks of one sample the margin of two blocks is 2 samples, so the limit is 2 + 2/16000
    // seconds.
    check.sound.blockFrames = 1;
    check.heardSeconds = 2;
    ToldDecoder decoder;
    // 2 * 16000 + 2 = 32002 samples, with more to come: the decoder stopped at the limit. That is
    // far short of the declared 160000 and must not count as a damaged sound.
    decoder.sound = rt::DecodedSound{16000, 1, 32002, true};
    EXPECT_TRUE(content::decodeAssets({check}, decoder).empty());
    EXPECT_DOUBLE_EQ(decoder.askedSeconds, 2 + 2.0 / 16000);

    // With nothing declared there is no length to compare, so an empty result is what is left to
    // find. The message stands alone because `where` was not set.
    check.sound.frames.reset();  // no length in the headers: the span says how far
    decoder.sound = rt::DecodedSound{16000, 1, 0};
    rt::ErrorList faults = content::decodeAssets({check}, decoder);
    ASSERT_EQ(faults.messages.size(), 1u);
    EXPECT_EQ(faults.messages[0], "the sound holds no audio");
}

TEST(AssetCheck, ADamagedPictureIsNamedAsDamaged) {
    content::AssetCheck check;
    check.kind = content::AssetCheck::Kind::Picture;
    check.where = "p: ";
    check.picture.width = 8;
    check.picture.height = 8;
    ToldDecoder decoder;
    decoder.picture = rt::Error{"IDAT: CRC error"};
    // The decoder's own words go inside the brackets, and joined() ends each message with a line
    // break.
    EXPECT_EQ(content::decodeAssets({check}, decoder).joined(), "p: damaged PNG picture (IDAT: CRC error)\n");
    // The same size as the header gave, so the check holds.
    decoder.picture = rt::DecodedPicture{8, 8};
    EXPECT_TRUE(content::decodeAssets({check}, decoder).empty());
}

// Each file is listed for decoding once, however many symbols use it, and
// as far as its longest span is heard.
TEST(AssetCheck, EachFileIsListedOnce) {
    TempDir dir;
    dir.write("a.wav", content_test::wavFile(8000, 80000));  // 10 s
    dir.write("p.png", content_test::wholePng());
    // At 10 frames a second, main hears a.wav for 20 frames, which is 2 seconds, and other for 50,
    // which is 5. The picture is used by two symbols as well.
    nlohmann::json doc = nlohmann::json::parse(R"({"format": 1, "stage": {"width": 10, "height": 10},
        "frameRate": 10, "root": "main", "symbols": {
          "main": {"kind": "clip", "frames": 50, "sound": {"file": "a.wav", "frames": 20},
                   "children": [{"symbol": "other"}, {"symbol": "p1"}, {"symbol": "p2"}]},
          "other": {"kind": "clip", "frames": 1, "sound": {"file": "a.wav", "frames": 50}},
          "p1": {"kind": "bitmap", "file": "p.png"}, "p2": {"kind": "bitmap", "file": "p.png"}}})");
    auto read = content::readManifestText(doc.dump(), dir.str(), "m.json");
    ASSERT_TRUE(read) << read.error().message;
    const std::vector<content::AssetCheck>& assets = read.value().assets;
    // One sound and one picture, though the manifest names each file twice.
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(std::count_if(assets.begin(), assets.end(),
                            [](const auto& a) { return a.kind == content::AssetCheck::Kind::Sound; }),
              1);
    // Looks for the sound by its kind, so the test does not depend on the order of the list. The
    // longer span of 5 seconds wins over main's 2.
    for (const content::AssetCheck& asset : assets)
        if (asset.kind == content::AssetCheck::Kind::Sound) EXPECT_DOUBLE_EQ(asset.heardSeconds, 5);
}

// A package fetched in pieces: a sound still on its way loads on trust when
// it gives its length, and is checked when it arrives, in the words the
// loader gives a file that was there from the start.
TEST(AssetCheck, ASoundOnItsWayIsCheckedWhenItArrives) {
    TempDir dir;
    // Takes the sound's JSON from the caller, so the same clip can be tried with and without
    // "frames".
    auto manifest = [](const nlohmann::json& sound) {
        nlohmann::json doc = nlohmann::json::parse(R"({"format": 1, "stage": {"width": 10, "height": 10},
            "frameRate": 10, "root": "main", "symbols": {"main": {"kind": "clip", "frames": 50}}})");
        doc["symbols"]["main"]["sound"] = sound;
        return doc.dump();
    };
    const std::string given = manifest({{"file", "sounds/late.wav"}, {"frames", 20}});
    // Holds paths as the manifest spells them, relative to the package.
    const content::Arriving arriving{"sounds/late.wav"};

    // Not on its way: missing, as ever.
    auto missing = content::readManifestText(given, dir.str(), "m.json");
    // Nothing has been written to the folder yet, so without the arriving list the file is simply
    // absent.
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "m.json: symbol \"main\": sound: file \"sounds/late.wav\": no such file in the package");
    // On its way without its length: refused, with the reason.
    auto unmeasured = content::readManifestText(manifest({{"file", "sounds/late.wav"}}), dir.str(), "m.json", arriving);
    ASSERT_FALSE(unmeasured);
    EXPECT_EQ(unmeasured.error().message,
              "m.json: symbol \"main\": sound: file \"sounds/late.wav\": the file is still on its way, so its length "
              "cannot be read; give \"frames\"");

    auto read = content::readManifestText(given, dir.str(), "m.json", arriving);
    ASSERT_TRUE(read) << read.error().message;
    ASSERT_EQ(read.value().assets.size(), 1u);
    const content::AssetCheck check = read.value().assets[0];
    EXPECT_TRUE(check.arriving);
    // There is no file to resolve on disk yet, so the path is made from the folder and the name by
    // text alone.
    EXPECT_EQ(check.file, (fs::path(dir.str()) / "sounds/late.wav").lexically_normal().string());
    ToldDecoder decoder;
    // An entry still on its way is passed over without a fault, and the call count below shows
    // that the decoder was not asked.
    EXPECT_TRUE(content::decodeAssets(read.value().assets, decoder).empty());
    EXPECT_EQ(decoder.calls, 0) << "nothing decoded before it arrives";

    // It arrives: each verdict as the loader or the decoding at load gives
    // it for the same file there from the start.
    struct Case {
        const char* what;
        std::string bytes;
        rt::Result<rt::DecodedSound> decoded;
    };
    // The row with broken headers is given a perfect decoding, so its fault must come from the
    // headers. The last row is the reverse: good headers for 80000 samples and a decoding of 1000.
    const Case cases[] = {
        {"sound", content_test::wavFile(8000, 80000), rt::DecodedSound{8000, 1, 80000}},
        {"headers broken", "RIFF0000WAVEjunk", rt::DecodedSound{8000, 1, 80000}},
        {"decodes short", content_test::wavFile(8000, 80000), rt::DecodedSound{8000, 1, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("sounds/late.wav", c.bytes);
        ToldDecoder told;
        told.sound = c.decoded;
        // Uses the check recorded while the file was missing; the manifest is not read again for
        // it.
        std::optional<std::string> fault = content::checkArrived(check, &told);
        // Reads the same manifest without the arriving list, now that the file exists, to get the
        // verdict of an ordinary load.
        auto there = content::readManifestText(given, dir.str(), "m.json");
        rt::ErrorList expected;
        // If the loader refuses the file, its message is the expected one; otherwise the decoding
        // decides, as it would at load.
        if (!there) expected.add(there.error().message);
        else expected = content::decodeAssets(there.value().assets, told);
        // An empty string stands for "no fault" on both sides, so good and bad cases share one
        // comparison.
        EXPECT_EQ(fault.value_or(""), expected.empty() ? "" : expected.messages[0]);
        // The comparison above would also hold if both ways missed a fault, so the verdict itself
        // is checked here.
        if (std::string(c.what) == "sound") EXPECT_FALSE(fault);
        else EXPECT_TRUE(fault);
    }
}

}  // namespace
