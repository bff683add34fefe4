// course-build's package writer: deterministic bytes, untouched files when
// nothing changed, root placements by layer, and what it refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "content/package_loader.h"
#include "tests/content/temp_dir.h"
#include "tests/content/test_assets.h"
#include "tools/package_writer.h"

namespace {

namespace fs = std::filesystem;
using content_test::readFile;
using content_test::TempDir;

// Drives build::PackageWriter into scratch folders and checks the outcome on disk, in the Library
// that content::loadPackage reads back, and in the error text when write() refuses. fillPackage
// makes the shared content, with place() supplying its placements, and each test that needs a good
// package runs it on a new writer before calling write(). Symbols and files may be declared in any
// order, but the root placements keep one order because it shows in the result. The failure tests
// skip fillPackage and make their mistakes directly on the writer.
rt::Placement place(const std::string& name, const std::string& symbol, int from = 1, int to = 0) {
    rt::Placement p;
    p.instanceName = name;
    p.symbol = symbol;
    p.firstFrame = from;
    p.lastFrame = to;
    return p;
}

// A small package touching every writer call. REVERSED adds the symbols in
// the opposite order, which must not change a byte.
void fillPackage(build::PackageWriter& out, bool reversed) {
    // No step relies on another having run. In the listed order the bitmap names its picture
    // before the file is added, and in reverse the button names "square" before that shape exists,
    // so the writer meets forward references both ways. The lambdas capture by reference, which
    // holds because they run before this function returns.
    std::vector<std::function<void()>> steps = {
        [&] {
            // A label and an action may share frame 20. What write() refuses is two labels or two
            // actions on one frame, as the mistakes test shows.
            out.root().frames(20).label("home", 20).action(20, "stop").action(1, "demo.setup", {{"b", "2"}, {"a", "1"}});
        },
        [&] {
            rt::ShapeItem square;
            square.rect = {0, 0, 10, 10};
            square.fill = rt::Rgba{255, 0, 0, 255};
            rt::ShapeItem ring;
            ring.kind = rt::ShapeItem::Kind::Ellipse;
            ring.rect = {0, 0, 4, 4};
            ring.stroke = rt::Rgba{0, 0, 0, 128};
            ring.strokeWidth = 2;
            out.shape("square", {square, ring});
        },
        [&] {
            rt::TextDef field;
            field.text = "Type here";
            field.editable = true;
            field.background = rt::Rgba{255, 255, 255, 255};
            out.text("field", field);
        },
        [&] { out.button("btn", {"square", "", "", ""}); },
        [&] { out.slider("vol", {0, 1, 0.5, 120}); },
        [&] { out.bitmap("pic", "images/pic.png"); },
        [&] {
            rt::Placement spin = place("", "square");
            spin.transform.rotation = 10;
            // Copy the start transform only after its rotation is set: the end state then differs
            // in rotation alone, and tweenTo holds a value for the next line to change.
            spin.tweenTo = spin.transform;
            spin.tweenTo->rotation = 90;
            spin.color.redOffset = 40;
            out.clip("talk", 30).sound("sounds/voice.wav", 2).place(spin);
        },
        [&] { out.addFile("images/pic.png", content_test::pngBytes()); },
        [&] { out.addFile("sounds/voice.wav", content_test::wavBytes(8000)); },
    };
    if (reversed) std::reverse(steps.begin(), steps.end());
    for (auto& step : steps) step();
    // Kept out of the reversible steps because order within a layer decides the order of the
    // children: reversed, vol would come before btn1. The layers arrive as 20, 0, 20, 10, 0, so
    // the expected order comes out only if they are sorted by layer with ties left as placed.
    out.placeOnRoot(20, place("btn1", "btn", 5));
    out.placeOnRoot(0, place("talker", "talk", 1, 20));
    out.placeOnRoot(20, place("vol", "vol", 5));
    out.placeOnRoot(10, place("field", "field"));
    out.placeOnRoot(0, place("", "pic"));
}

TEST(PackageWriter, SameSourceSameBytesWhateverTheOrder) {
    TempDir a, b;
    build::PackageWriter first(a.path()), second(b.path());
    fillPackage(first, false);
    fillPackage(second, true);
    // Both writes must succeed before the files are compared: readFile gives an empty string for a
    // file it cannot open, so two missing files would count as equal.
    ASSERT_TRUE(first.write());
    ASSERT_TRUE(second.write());
    for (const char* file : {"manifest.json", "images/pic.png", "sounds/voice.wav"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(readFile(a.path() / file), readFile(b.path() / file));
    }
    EXPECT_EQ(first.manifestText(), readFile(a.path() / "manifest.json"));
}

TEST(PackageWriter, WrittenPackageLoadsWithRootChildrenByLayer) {
    TempDir dir;
    build::PackageWriter out(dir.path());
    fillPackage(out, false);
    ASSERT_TRUE(out.write());
    auto loaded = content::loadPackage(dir.str());
    ASSERT_TRUE(loaded) << loaded.error().message;
    const rt::Library& library = loaded.value();

    const rt::ClipDef& root = library.find("main")->clip();
    std::vector<std::string> order;
    for (const rt::Placement& child : root.children) order.push_back(child.instanceName + "/" + child.symbol);
    // Lower layers first; within a layer, in the order placed.
    EXPECT_EQ(order, (std::vector<std::string>{"talker/talk", "/pic", "field/field", "btn1/btn", "vol/vol"}));
    EXPECT_EQ(root.children[3].firstFrame, 5);
    // btn1 was placed with place()'s default last frame of 0, and the root has 20 frames, so it
    // loads as 20.
    EXPECT_EQ(root.children[3].lastFrame, 20);  // through the root's last frame
    EXPECT_EQ(root.actions.at(1).args.at("a"), "1");
    EXPECT_EQ(root.labels.at("home"), 20);

    const rt::ClipDef& talk = library.find("talk")->clip();
    EXPECT_EQ(talk.sound->startFrame, 2);
    // The length comes from the sound, not the clip: 8000 samples at wavBytes' default rate of
    // 8000 last one second, which makes 60 frames although the clip has 30.
    EXPECT_EQ(talk.sound->frameCount, 60);
    ASSERT_TRUE(talk.children.at(0).tweenTo);
    EXPECT_EQ(talk.children[0].transform.rotation, 10);
    EXPECT_EQ(talk.children[0].tweenTo->rotation, 90);
    EXPECT_EQ(talk.children[0].color.redOffset, 40);

    const rt::ShapeDef& square = library.find("square")->shape();
    EXPECT_EQ(square.items.at(1).stroke, (rt::Rgba{0, 0, 0, 128}));
    EXPECT_EQ(square.items[1].strokeWidth, 2);
    EXPECT_EQ(library.find("btn")->button().hit, "square");
    EXPECT_TRUE(library.find("field")->text().editable);
    EXPECT_EQ(library.find("vol")->slider().value, 0.5);
}

// Three passes over one folder: the first creates three files, the second changes none, and the
// third changes the title and so the manifest alone. Each pass has a new writer, so it can tell
// what is unchanged only from what is already on disk.
TEST(PackageWriter, UnchangedRewriteTouchesNothing) {
    TempDir dir;
    // A day in the past, so that a rewrite shows as a new time however coarse the file system's
    // clock is or however fast the test runs.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    {
        build::PackageWriter out(dir.path());
        fillPackage(out, false);
        ASSERT_TRUE(out.write());
        EXPECT_EQ(out.changedFiles().size(), 3u);
    }
    for (const char* file : {"manifest.json", "images/pic.png", "sounds/voice.wav"}) fs::last_write_time(dir.path() / file, old);
    {
        build::PackageWriter out(dir.path());
        fillPackage(out, false);
        ASSERT_TRUE(out.write());
        EXPECT_TRUE(out.changedFiles().empty());
    }
    // Looks at the disk as well as the writer's own account: a file rewritten with identical bytes
    // would still carry a new time.
    for (const char* file : {"manifest.json", "images/pic.png", "sounds/voice.wav"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(fs::last_write_time(dir.path() / file), old);
    }
    {
        build::PackageWriter out(dir.path());
        fillPackage(out, false);
        out.setTitle("Changed");
        ASSERT_TRUE(out.write());
        EXPECT_EQ(out.changedFiles(), std::vector<std::string>{"manifest.json"});
    }
    EXPECT_NE(fs::last_write_time(dir.path() / "manifest.json"), old);
    EXPECT_EQ(fs::last_write_time(dir.path() / "images/pic.png"), old);
}

TEST(PackageWriter, ModuleMistakesAreReportedAndNothingIsWritten) {
    TempDir dir;
    // The package goes in a subfolder that does not exist yet, so its absence at the end proves
    // that nothing was written. It also means "../escape.txt" would land inside the scratch
    // folder, where the test can look for it and the clean-up removes it.
    build::PackageWriter out(dir.path() / "pkg");
    out.root().frames(5).label("a", 2).label("b", 2).action(3, "x").action(3, "y");
    out.clip("twice", 1);
    out.clip("twice", 2).label("c", 1);  // still usable, on a stand-in
    out.addFile("../escape.txt", "x");
    out.addFile("/abs.txt", "x");
    out.editClip("nowhere");
    auto written = out.write();
    ASSERT_FALSE(written);
    const std::string& message = written.error().message;
    // Mistakes do not stop the calls that follow; write() returns them together in one message.
    // Searching for each part leaves their order and separators free.
    for (const char* part : {"symbol \"main\": labels \"a\" and \"b\" both on frame 2",
                             "symbol \"main\": two actions on frame 3 (\"x\" and \"y\")", "symbol \"twice\" is defined twice",
                             "asset path \"../escape.txt\" must be a relative path inside the package folder",
                             "asset path \"/abs.txt\"", "symbol \"nowhere\" is not a clip written so far"}) {
        EXPECT_NE(message.find(part), std::string::npos) << part << "\n" << message;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "pkg"));
    EXPECT_FALSE(fs::exists(dir.path() / "escape.txt"));
}

TEST(PackageWriter, NoRootClipIsAFault) {
    TempDir dir;
    build::PackageWriter out(dir.path());
    // Placing on a root that was never set up is accepted here and reported only by write(). The
    // whole message is compared, so the unknown symbol "y" must not add a second complaint.
    out.placeOnRoot(0, place("x", "y"));
    auto written = out.write();
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, "no root clip \"main\": the home module sets it up");
}

}  // namespace
