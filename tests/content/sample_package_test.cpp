// The sample fixture package loads into the Library its manifest describes.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "content/package_loader.h"

namespace {

// Loads the sample package and compares the resulting rt::Library with known values, from the
// stage settings down to nested clips, shapes and controls. The suite's set-up stores the Library
// behind one static pointer, the tests read it directly or through symbol(), and the tear-down
// deletes it. The tests change nothing in it, so they can run in any order. The expected numbers
// mirror the files in the fixture folder, and a change there has to be matched here.
const std::string kSample = std::string(COURSE_FIXTURE_PACKAGES) + "/sample";

class SamplePackage : public testing::Test {
protected:
    // GoogleTest calls this once before the suite's first test, so the package is read from disk
    // once rather than for each test.
    static void SetUpTestSuite() {
        auto loaded = content::loadPackage(kSample);
        ASSERT_TRUE(loaded) << loaded.error().message;
        // Moves the Library out of the load result onto the heap, where it outlives this function.
        // The suite owns it until TearDownTestSuite.
        library = new rt::Library(std::move(loaded).value());
    }
    static void TearDownTestSuite() {
        delete library;
        // Leaves no dangling pointer behind if the suite is run again in the same process, as with
        // --gtest_repeat.
        library = nullptr;
    }
    static const rt::SymbolDef& symbol(const std::string& name) {
        const rt::SymbolDef* found = library->find(name);
        EXPECT_NE(found, nullptr) << name;
        static const rt::SymbolDef none;
        return found ? *found : none;
    }
    static rt::Library* library;
};
rt::Library* SamplePackage::library = nullptr;

TEST_F(SamplePackage, StageAndRoot) {
    EXPECT_EQ(library->title, "Sample package");
    EXPECT_EQ(library->stageWidth, 640);
    EXPECT_EQ(library->stageHeight, 360);
    EXPECT_EQ(library->frameRate, 60);
    EXPECT_EQ(library->background, (rt::Rgba{0xf4, 0xf1, 0xea, 255}));
    EXPECT_EQ(library->rootSymbol, "main");
    // The loader keeps the resolved folder, so the expected path needs the same treatment: kSample
    // may hold symbolic links or ".." parts.
    EXPECT_EQ(library->packageDir, std::filesystem::canonical(kSample).string());
}

TEST_F(SamplePackage, EveryKindIsPresent) {
    std::set<rt::SymbolKind> kinds;
    // The map key must agree with the name inside the definition. Kinds go into a set, so two
    // shapes count once and a size of 6 means six different kinds.
    for (const auto& [name, def] : library->symbols) {
        EXPECT_EQ(def.name, name);
        kinds.insert(def.kind);
    }
    EXPECT_EQ(kinds.size(), 6u);
}

TEST_F(SamplePackage, RootTimeline) {
    const rt::ClipDef& main = symbol("main").clip();
    EXPECT_EQ(main.frameCount, 40);
    // Comparing the whole map also catches a label that should not be there, which looking up
    // single names would miss.
    EXPECT_EQ(main.labels, (std::map<std::string, int>{{"start", 1}, {"controls", 10}, {"home", 40}}));
    ASSERT_EQ(main.actions.count(40), 1u);
    EXPECT_EQ(main.actions.at(40).name, "stop");
    EXPECT_EQ(main.actions.at(40).args.at("screen"), "home");
    // Must stop the test on a mismatch, since the checks below index children up to 8. They go by
    // position, so reordering the root's children in the fixture moves them.
    ASSERT_EQ(main.children.size(), 9u);

    const rt::Placement& backdrop = main.children[0];
    EXPECT_TRUE(backdrop.instanceName.empty());
    EXPECT_EQ(backdrop.symbol, "backdrop");

    const rt::Placement& mover = main.children[2];
    EXPECT_EQ(mover.instanceName, "mover");
    EXPECT_EQ(mover.transform.x, 40);
    EXPECT_EQ(mover.transform.alpha, 0.5);
    ASSERT_TRUE(mover.tweenTo);
    EXPECT_EQ(mover.tweenTo->x, 240);
    EXPECT_EQ(mover.tweenTo->y, 120);  // a tween keeps what it does not name
    EXPECT_EQ(mover.tweenTo->alpha, 1);

    const rt::Placement& playb = main.children[4];
    EXPECT_EQ(playb.firstFrame, 10);
    EXPECT_EQ(playb.lastFrame, 40);

    const rt::Placement& panel = main.children[7];
    EXPECT_TRUE(panel.createdStopped);
    EXPECT_EQ(panel.color.blueOffset, 64);
    // Setting one colour offset leaves the multipliers at 1, the value that changes nothing.
    EXPECT_EQ(panel.color.redMultiplier, 1);

    const rt::Placement& voice = main.children[8];
    EXPECT_FALSE(voice.visible);
}

TEST_F(SamplePackage, NestedClipsAndSound) {
    const rt::ClipDef& panel = symbol("panelClip").clip();
    EXPECT_EQ(panel.labels.at("open"), 10);
    EXPECT_EQ(panel.children.at(1).symbol, "innerClip");
    EXPECT_EQ(symbol("innerClip").clip().children.at(0).instanceName, "dot");
    EXPECT_EQ(symbol("dotClip").clip().children.at(0).symbol, "dotShape");

    const rt::ClipDef& voice = symbol("voiceClip").clip();
    ASSERT_TRUE(voice.sound);
    EXPECT_EQ(voice.sound->startFrame, 1);
    EXPECT_EQ(voice.sound->frameCount, 60);  // one second, read from the file, at 60 frames a second
    // An absolute path lets the sound be opened whatever the working directory is at the time.
    EXPECT_TRUE(std::filesystem::path(voice.sound->file).is_absolute());
    EXPECT_TRUE(std::filesystem::exists(voice.sound->file));
}

TEST_F(SamplePackage, ShapesWithBounds) {
    const rt::ShapeDef& backdrop = symbol("backdrop").shape();
    ASSERT_EQ(backdrop.items.size(), 3u);
    EXPECT_EQ(backdrop.items[1].cornerRadius, 12);
    // An outline-only item has no fill at all, which is distinct from a fill with zero alpha.
    EXPECT_FALSE(backdrop.items[1].fill);
    EXPECT_EQ(backdrop.items[1].stroke, (rt::Rgba{0x8a, 0x7f, 0x6a, 255}));
    EXPECT_EQ(backdrop.items[2].kind, rt::ShapeItem::Kind::Ellipse);
    EXPECT_EQ(backdrop.items[2].fill, (rt::Rgba{0xe0, 0xb0, 0x40, 0x80}));
    EXPECT_EQ(backdrop.bounds.x, 0);
    EXPECT_EQ(backdrop.bounds.width, 640);

    const rt::ShapeDef& blade = symbol("blade").shape();
    EXPECT_EQ(blade.items[0].kind, rt::ShapeItem::Kind::Path);
    // The box runs from -20 to 20 across and from -4 to 4 down, centred on the symbol's own
    // origin, so negative corners have to survive loading.
    EXPECT_EQ(blade.bounds.x, -20);
    EXPECT_EQ(blade.bounds.y, -4);
    EXPECT_EQ(blade.bounds.width, 40);
    EXPECT_EQ(blade.bounds.height, 8);
}

TEST_F(SamplePackage, ControlsAndTexts) {
    const rt::ButtonDef& play = symbol("playButton").button();
    EXPECT_EQ(play.up, "playUp");
    EXPECT_EQ(play.over, "playOver");
    EXPECT_EQ(play.down, "playDown");
    EXPECT_EQ(play.hit, "playHit");

    const rt::SliderDef& volume = symbol("volumeSlider").slider();
    EXPECT_EQ(volume.minimum, 0);
    EXPECT_EQ(volume.maximum, 1);
    // An exact comparison works for 0.75 because it has an exact binary form; a value such as 0.1
    // could need a tolerance if it were computed.
    EXPECT_EQ(volume.value, 0.75);
    EXPECT_EQ(volume.width, 160);

    const rt::TextDef& caption = symbol("captionText").text();
    EXPECT_EQ(caption.text, "Good morning! Listen and repeat.");
    EXPECT_TRUE(caption.bold);
    EXPECT_FALSE(caption.multiline);
    EXPECT_FALSE(caption.editable);

    const rt::TextDef& answer = symbol("answerField").text();
    EXPECT_TRUE(answer.editable);
    EXPECT_EQ(answer.background, (rt::Rgba{255, 255, 255, 255}));
    EXPECT_EQ(answer.font, "Sans");  // the default

    const rt::BitmapDef& badge = symbol("badgePicture").bitmap();
    EXPECT_EQ(badge.width, 16);  // the picture's own size when none is given
    EXPECT_EQ(badge.height, 8);
}

}  // namespace
