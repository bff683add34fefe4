// The drawing code on small stages, read back pixel by pixel.

#include "runtime/device/cairo_renderer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "runtime/host/scene_changes.h"
#include "runtime/host/scene_digest.h"
#include "runtime/device/screenshot.h"
#include "runtime/slider.h"
#include "tests/runtime/fixture.h"

namespace {

// The channels as they stand in the surface, premultiplied and not divided back. Where the picture
// is opaque, as over the white background of these stages, that is the plain colour.
struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

// GoogleTest prints a failed comparison through this. It finds the operator because it stands in
// the same namespace as Pixel.
std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

// Draws the stage into an image of w x h and reads pixels from it.
struct Picture {
    // Owned by the Picture and destroyed with it, so a Picture is made where it is used and not
    // copied.
    cairo_surface_t* surface;
    // The stage is drawn once, here. A later change to the scene shows only in a new Picture.
    Picture(rt::device::CairoRenderer& renderer, rt::Stage& stage, int w, int h)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {
        cairo_t* cr = cairo_create(surface);
        renderer.draw(stage, cr, w, h);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    ~Picture() { cairo_surface_destroy(surface); }
    // The position is not checked: x and y must lie inside the width and height given to the
    // constructor.
    Pixel at(int x, int y) const {
        auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        std::uint32_t p;
        std::memcpy(&p, row + 4 * x, 4);
        return Pixel{int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255), int(p >> 24)};
    }
    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    // Pixels in a box that differ from `background`.
    int inked(int x0, int y0, int x1, int y1, Pixel background) const {
        // The box is half open, leaving out x1 and y1: 0, 0, 40, 20 covers 800 pixels.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += !(at(x, y) == background);
        return n;
    }
};

constexpr Pixel kWhite{255, 255, 255, 255};

// Adds a shape of one filled rectangle. The fixture's shape takes only a size, so the rectangle,
// the fill and the bounds are then set by hand, which also lets a box start away from the origin.
// The bounds must follow the rectangle, as they are stored apart from it.
void fillShape(fixture::LibraryBuilder& lib, const std::string& name, rt::Rect box, rt::Rgba fill) {
    lib.shape(name, box.width, box.height);
    auto& shape = std::get<rt::ShapeDef>(lib.library.symbols[name].body);
    shape.items[0].rect = box;
    shape.items[0].fill = fill;
    shape.bounds = box;
}

// A stage with one frame and a white background, where a picture of 40 x 20 has one pixel to a
// stage unit. Each test first fills the library, then calls run.start(), and only then looks up
// objects or draws.
struct Stage40x20 : ::testing::Test {
    fixture::Scene run;
    rt::device::CairoRenderer renderer;
    void SetUp() override {
        run.lib.library.stageWidth = 40;
        run.lib.library.stageHeight = 20;
        run.lib.library.background = rt::Rgba{255, 255, 255, 255};
        run.lib.clip("main", 1);
    }
};

// The box covers 10 to 20 across and 5 to 10 down in stage units. At 80 x 60 the scales are 2 and
// 3, so it must cover pixels 20 to 39 and 15 to 29.
TEST_F(Stage40x20, ExactFitStretchesEachAxisOnItsOwn) {
    fillShape(run.lib, "box", {0, 0, 10, 5}, {0, 0, 255, 255});
    run.lib.place("main", "b", "box", 1, 1, 10, 5);
    run.start();
    struct Case {
        int w, h;
    };
    // The sizes are the stage's own, both axes enlarged by different amounts, one axis alone, and
    // one axis shrunk while the other grows.
    for (Case c : {Case{40, 20}, Case{80, 60}, Case{120, 20}, Case{20, 40}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Picture p(renderer, *run.stage, c.w, c.h);
        double sx = c.w / 40.0, sy = c.h / 20.0;
        // Inside the box near both corners, and just outside them.
        EXPECT_EQ(p.at(int(10 * sx), int(5 * sy)), (Pixel{0, 0, 255, 255}));
        // The far edge is not part of the box: its last pixel is one before the scaled edge, which
        // makes the two checks of white below exact to the pixel.
        EXPECT_EQ(p.at(int(20 * sx) - 1, int(10 * sy) - 1), (Pixel{0, 0, 255, 255}));
        EXPECT_EQ(p.at(int(10 * sx) - 1, int(5 * sy)), kWhite);
        EXPECT_EQ(p.at(int(20 * sx), int(10 * sy)), kWhite);
    }
}

TEST_F(Stage40x20, TransformsRotateScaleAndFade) {
    fillShape(run.lib, "bar", {0, 0, 10, 2}, {255, 0, 0, 255});
    // Turned about its origin at (5, 2), the 10 x 2 bar covers 3 to 5 across and 2 to 12 down. So
    // (4, 10) is red, while (8, 2), which the unturned bar would cover, stays white.
    auto& turned = run.lib.place("main", "turned", "bar", 1, 1, 5, 2);
    turned.transform.rotation = 90;  // clockwise: the bar now hangs down, left of x=5
    // Doubled in width, the bar reaches from 20 to 40, so the stage's last column is red.
    auto& wide = run.lib.place("main", "wide", "bar", 1, 1, 20, 0);
    wide.transform.scaleX = 2;
    auto& faded = run.lib.place("main", "faded", "bar", 1, 1, 20, 10);
    faded.transform.alpha = 0.5;
    run.start();
    Picture p(renderer, *run.stage, 40, 20);
    EXPECT_EQ(p.at(4, 10), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(p.at(8, 2), kWhite);
    EXPECT_EQ(p.at(39, 1), (Pixel{255, 0, 0, 255}));
    // Half of opaque red over white leaves red at 255 and brings green to about 127. The tolerance
    // allows for how the half is rounded.
    Pixel half = p.at(25, 11);
    EXPECT_EQ(half.r, 255);
    EXPECT_NEAR(half.g, 127, 2);
}

TEST_F(Stage40x20, ColourTransformsArePerPixelWithTheClamp) {
    fillShape(run.lib, "grey", {0, 0, 40, 20}, {10, 10, 10, 255});
    run.lib.clip("txt", 1);
    run.lib.place("txt", "", "grey", 1, 1);
    // The colour is set on the clip, not on the shape inside it, so the test also shows that a
    // clip's transform reaches its contents.
    run.lib.place("main", "txtcon", "txt", 1, 1);
    run.start();
    rt::DisplayObject& txtcon = *run.object("txtcon");
    struct Case {
        const char* swatch;
        rt::ColorTransform color;
        Pixel drawn;
    };
    // The first four numbers multiply red, green, blue and alpha; the last four are added. From a
    // grey of 10, a factor of 10 gives 100, the huge factor stops at 255, and 0.996, 0.478 and
    // 0.082 give 9.96, 4.78 and 0.82, rounded to 10, 5 and 1.
    const Case cases[] = {
        {"neutral", rt::ColorTransform{}, Pixel{10, 10, 10, 255}},
        {"witecolor", rt::ColorTransform{10, 10, 10, 1, 0, 0, 0, 0}, Pixel{100, 100, 100, 255}},
        {"bluecolor", rt::ColorTransform{16711680, 1, 1, 1, 0, 0, 0, 0}, Pixel{255, 10, 10, 255}},
        {"orangecolor", rt::ColorTransform{0.996, 0.478, 0.082, 1, 0, 0, 0, 0}, Pixel{10, 5, 1, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swatch);
        txtcon.setColorTransform(c.color);
        // The second size scales by 2.425 and 1.65. The grey covers the whole stage, so even the
        // corner pixels must have the full colour.
        for (auto [w, h] : {std::pair{40, 20}, std::pair{97, 33}}) {
            Picture p(renderer, *run.stage, w, h);
            EXPECT_EQ(p.at(0, 0), c.drawn);
            EXPECT_EQ(p.at(w / 2, h / 2), c.drawn);
            EXPECT_EQ(p.at(w - 1, h - 1), c.drawn);
        }
    }
}

TEST_F(Stage40x20, NestedColourTransformsCompose) {
    fillShape(run.lib, "grey", {0, 0, 20, 20}, {10, 10, 10, 255});
    fillShape(run.lib, "grey2", {0, 0, 20, 20}, {10, 10, 10, 255});
    run.lib.clip("inner", 1);
    run.lib.place("inner", "", "grey", 1, 1);
    run.lib.clip("outer", 1);
    run.lib.place("outer", "inner", "inner", 1, 1);
    // Placed beside the inner clip, from x = 20 on, so that the outer transform can be read there
    // by itself.
    run.lib.place("outer", "", "grey2", 1, 1, 20, 0);
    run.lib.place("main", "outer", "outer", 1, 1);
    run.start();
    // The inner transform is applied first and the outer one to its result. The other way round,
    // red would be 10 * 2 * 10 + 5 = 205 and not 210.
    run.object("outer")->setColorTransform(rt::ColorTransform{2, 1, 1, 1, 0, 0, 0, 0});
    run.object("outer.inner")->setColorTransform(rt::ColorTransform{10, 1, 1, 1, 5, 0, 0, 0});
    Picture p(renderer, *run.stage, 40, 20);
    // Inner: (10*10 + 5) * 2 = 210. The outer clip's own shape: 10 * 2.
    EXPECT_EQ(p.at(5, 5).r, 210);
    EXPECT_EQ(p.at(30, 5).r, 20);
}

TEST_F(Stage40x20, HiddenObjectsAreNotDrawn) {
    // Black over the whole stage: if the hidden box were drawn at all, the count of pixels that
    // are not white would show it.
    fillShape(run.lib, "box", {0, 0, 40, 20}, {0, 0, 0, 255});
    run.lib.place("main", "b", "box", 1, 1);
    run.start();
    run.object("b")->setVisible(false);
    Picture p(renderer, *run.stage, 40, 20);
    EXPECT_EQ(p.inked(0, 0, 40, 20, kWhite), 0);
}

TEST_F(Stage40x20, EllipsesPathsAndStrokes) {
    run.lib.shape("art");
    auto& art = std::get<rt::ShapeDef>(run.lib.library.symbols["art"].body);
    // The fixture's own item is dropped, so the three items below are the whole shape.
    art.items.clear();
    rt::ShapeItem ellipse;
    ellipse.kind = rt::ShapeItem::Kind::Ellipse;
    ellipse.rect = {0, 0, 20, 20};
    ellipse.fill = rt::Rgba{0, 255, 0, 255};
    rt::ShapeItem triangle;
    triangle.kind = rt::ShapeItem::Kind::Path;
    // The small l is relative to the current point, so the corners are (20, 0), (40, 0) and (20,
    // 20).
    triangle.path = "M 20 0 l 20 0 l -20 20 z";
    triangle.fill = rt::Rgba{0, 0, 255, 255};
    rt::ShapeItem broken;
    broken.kind = rt::ShapeItem::Kind::Path;
    // X is not a path command. The bad path must be reported with its text, and the ellipse and
    // triangle beside it still be drawn.
    broken.path = "M 0 0 X";
    broken.fill = rt::Rgba{255, 0, 0, 255};
    art.items = {ellipse, triangle, broken};
    // The items were replaced by hand, so the bounds are set to cover them as well.
    art.bounds = {0, 0, 40, 20};
    run.lib.place("main", "a", "art", 1, 1);
    run.start();
    Picture p(renderer, *run.stage, 40, 20);
    EXPECT_NE(run.services.diagnostics.text().find("M 0 0 X"), std::string::npos);
    EXPECT_EQ(p.at(10, 10), (Pixel{0, 255, 0, 255}));
    // The middle of this pixel is about 12 units from the circle's centre at (10, 10), beyond the
    // radius of 10.
    EXPECT_EQ(p.at(1, 1), kWhite) << "outside the circle";
    EXPECT_EQ(p.at(22, 2), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(p.at(38, 18), kWhite) << "outside the triangle";
}

TEST_F(Stage40x20, ButtonsDrawTheLookOfTheirState) {
    fillShape(run.lib, "up", {0, 0, 40, 20}, {255, 0, 0, 255});
    fillShape(run.lib, "over", {0, 0, 40, 20}, {0, 255, 0, 255});
    run.lib.button("btn", "up", "over");
    run.lib.place("main", "b", "btn", 1, 1);
    run.start();
    // The temporary Picture lives until the end of the statement, long enough to read the pixel.
    // No pointer has moved yet, so the button shows its up look.
    EXPECT_EQ(Picture(renderer, *run.stage, 40, 20).at(5, 5), (Pixel{255, 0, 0, 255}));
    run.stage->pointerMove(5, 5);
    EXPECT_EQ(Picture(renderer, *run.stage, 40, 20).at(5, 5), (Pixel{0, 255, 0, 255}));
}

TEST_F(Stage40x20, PicturesAreScaledToTheirSize) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("device_png_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string file = (dir / "red.png").string();
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
    cairo_t* cr = cairo_create(img);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(img, file.c_str());
    cairo_surface_destroy(img);

    auto& s = run.lib.library.symbols["pic"];
    s.name = "pic";
    s.kind = rt::SymbolKind::Bitmap;
    // The 2 x 2 file is shown at 20 x 10 units. Placed at (10, 5) it covers 10 to 30 across and 5
    // to 15 down, so (28, 13) is inside and (31, 16) is outside.
    s.body = rt::BitmapDef{file, 20, 10};
    // This file is never written. The picture must be named in the diagnostics and must not stop
    // the other one from being drawn.
    auto& missing = run.lib.library.symbols["gone"];
    missing.name = "gone";
    missing.kind = rt::SymbolKind::Bitmap;
    missing.body = rt::BitmapDef{(dir / "gone.png").string(), 10, 10};
    run.lib.place("main", "p", "pic", 1, 1, 10, 5);
    run.lib.place("main", "g", "gone", 1, 1);
    run.start();
    Picture p(renderer, *run.stage, 40, 20);
    EXPECT_NE(run.services.diagnostics.text().find("gone.png"), std::string::npos);
    EXPECT_EQ(p.at(12, 7), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(p.at(28, 13), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(p.at(31, 16), kWhite);
    std::filesystem::remove_all(dir);
}

TEST_F(Stage40x20, TheSliderThumbFollowsItsValue) {
    run.lib.library.stageWidth = 240;
    // Black, because thumbX looks for white pixels and a white background would be counted with
    // the thumb.
    run.lib.library.background = rt::Rgba{0, 0, 0, 255};
    run.lib.slider("vol", 0, 1, 0);
    run.lib.place("main", "sc", "vol", 1, 1, 20, 0);
    run.start();
    auto* slider = run.object("sc")->asSlider();
    // Draws the stage anew on each call, so it sees the value just set. It gives the average x of
    // the white pixels on row 10, or -1 when there are none, which fails the checks below.
    auto thumbX = [&] {
        Picture p(renderer, *run.stage, 240, 20);
        // The middle of the thumb's white face on the track's line.
        int sum = 0, n = 0;
        for (int x = 0; x < 240; ++x)
            if (p.at(x, 10) == kWhite) sum += x, ++n;
        return n ? sum / n : -1;
    };
    // The values 0 to 1 run over 200 units from x = 20: 0.5 lies at 20 + 0.5 * 200 = 120.
    EXPECT_NEAR(thumbX(), 20, 2);
    slider->setValue(0.5);
    EXPECT_NEAR(thumbX(), 120, 2);
    slider->setValue(1);
    EXPECT_NEAR(thumbX(), 220, 2);
}

TEST(Screenshot, WritesAPngOfTheChosenSizeAndSaysWhyItCannot) {
    fixture::Scene run;
    run.lib.library.background = rt::Rgba{0, 128, 0, 255};
    run.lib.clip("main", 1);
    run.start();
    auto path = std::filesystem::temp_directory_path() / ("device_shot_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(rt::device::renderToPng(*run.stage, 64, 36, path.string()).ok());
    cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_image_surface_get_width(back), 64);
    EXPECT_EQ(cairo_image_surface_get_height(back), 36);
    cairo_surface_destroy(back);
    std::filesystem::remove(path);

    // The folder does not exist, so the file cannot be made, and the message has to name the path.
    // A width of zero is refused too, though that path could be written.
    auto refused = rt::device::renderToPng(*run.stage, 64, 36, "/nonexistent-dir/shot.png");
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find("/nonexistent-dir/shot.png"), std::string::npos);
    EXPECT_FALSE(rt::device::renderToPng(*run.stage, 0, 36, path.string()).ok());

    int w = 0, h = 0;
    EXPECT_TRUE(rt::device::parseSize("1920x1080", w, h));
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    // In turn: no separator, no width, no height, a zero, a negative number, a letter among the
    // digits, and a number that is too large.
    for (const char* bad : {"1920", "x1080", "1920x", "0x10", "10x-1", "12ax10", "99999x10"})
        EXPECT_FALSE(rt::device::parseSize(bad, w, h)) << bad;
}

}  // namespace

namespace {

TEST(SceneDigest, ChangesWithWhatIsShownAndOnlyWithThat) {
    fixture::Scene run;
    run.lib.clip("main", 1);
    run.lib.clip("track", 100);  // a narration track: many frames, nothing on them
    run.lib.shape("dot");
    run.lib.clip("moving", 10);
    run.lib.place("moving", "", "dot", 1, 10).tweenTo = rt::Transform2D{50, 0, 1, 1, 0, 1};
    run.lib.text("field", true);
    run.lib.place("main", "mysound", "track", 1, 1);
    run.lib.place("main", "mover", "moving", 1, 1);
    run.lib.place("main", "entry", "field", 1, 1, 0, 50);
    run.start();
    // Only the empty track goes on playing. If the tween ran too, the ticks below would move the
    // dot and change the digest.
    run.clip("mover")->stop();
    auto digest = [&] { return rt::host::sceneDigest(*run.stage); };
    std::uint64_t still = digest();
    run.ticks(5);
    EXPECT_EQ(digest(), still) << "a playing track with nothing to show";

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The order matters, since each change starts from the scene the last one left. Showing is a
    // change only after hiding, and the caret can stand at 2 because the text typed before is
    // longer than that.
    const Change changes[] = {
        {"a tween moves", [&] { run.clip("mover")->gotoAndStop(4); }},
        {"hidden", [&] { run.object("mover")->setVisible(false); }},
        {"shown", [&] { run.object("mover")->setVisible(true); }},
        {"recoloured", [&] { run.object("mover")->setColorTransform(rt::ColorTransform{2, 1, 1, 1, 0, 0, 0, 0}); }},
        {"new text", [&] { run.object("entry")->asTextField()->setText("typed"); }},
        {"focused", [&] { run.stage->clickObject(*run.object("entry")); }},
        {"caret moved", [&] { run.object("entry")->asTextField()->caret = 2; }},
    };
    std::uint64_t before = digest();
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        std::uint64_t after = digest();
        EXPECT_NE(after, before);
        // Each digest is compared with the one just before it, so a change cannot pass on the
        // strength of an earlier one.
        before = after;
    }
}

}  // namespace

namespace {

// The window's texture holds whatever was there before each frame: every
// pixel must be drawn anew, by the background or by a backdrop covering it.
TEST(Background, EveryPixelIsDrawnWhetherOrNotABackdropCoversTheStage) {
    struct Case {
        const char* what;
        rt::Rect box;
        std::uint8_t alpha;
        double radius;
    };
    // The first two backdrops hide the background fully. The others let it through, by their
    // alpha, in the last column or at the corners, and there the background has to be drawn as
    // well.
    const Case cases[] = {
        {"opaque backdrop over all", {0, 0, 40, 20}, 255, 0},
        {"larger than the stage", {-5, -5, 50, 30}, 255, 0},
        {"half transparent", {0, 0, 40, 20}, 128, 0},
        {"short of the right edge", {0, 0, 39, 20}, 255, 0},
        {"rounded corners", {0, 0, 40, 20}, 255, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::Scene run;
        run.lib.library.stageWidth = 40;
        run.lib.library.stageHeight = 20;
        // Neither this green nor the backdrop's blue has red in it, and mixing the two gives none.
        // Red in a drawn pixel can therefore only come from the magenta painted beforehand.
        run.lib.library.background = rt::Rgba{0, 255, 0, 255};
        run.lib.clip("main", 1);
        fillShape(run.lib, "backdrop", c.box, {0, 0, 255, c.alpha});
        std::get<rt::ShapeDef>(run.lib.library.symbols["backdrop"].body).items[0].cornerRadius = c.radius;
        run.lib.place("main", "", "backdrop", 1, 1);
        run.start();
        // Twice the stage's size, so the column left free by the short backdrop is two pixels
        // wide.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 80, 40);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 0, 1);  // left over from an earlier frame
        cairo_paint(cr);
        rt::device::CairoRenderer renderer;
        renderer.draw(*run.stage, cr, 80, 40);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        int stale = 0;
        auto* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x) {
                std::uint32_t p;
                std::memcpy(&p, data + y * cairo_image_surface_get_stride(surface) + 4 * x, 4);
                // Even a trace counts: an edge pixel blended with the old frame would keep only
                // part of its red.
                stale += ((p >> 16) & 255) > 0;  // any red comes from the old frame
            }
        EXPECT_EQ(stale, 0);
        cairo_surface_destroy(surface);
    }
}

}  // namespace

namespace {

// Drawing again only the region that changed gives, pixel for pixel, the
// picture a whole drawing gives, at a scale that puts stage edges between
// pixels; and where nothing changed there is no region at all.
TEST(ChangedRegion, RedrawingItOverTheLastPictureGivesTheWholeNewOne) {
    fixture::Scene run;
    run.lib.library.stageWidth = 200;
    run.lib.library.stageHeight = 100;
    run.lib.clip("main", 1);
    run.lib.clip("track", 100);  // plays through frames that all look alike
    fillShape(run.lib, "box", {0, 0, 30, 20}, {200, 40, 40, 255});
    fillShape(run.lib, "bar", {0, 0, 150, 8}, {40, 40, 200, 255});
    run.lib.clip("moving", 10);
    run.lib.place("moving", "", "box", 1, 10).tweenTo = rt::Transform2D{60, 10, 1, 1, 0, 1};
    run.lib.text("field", true, 120, 30);
    run.lib.place("main", "track", "track", 1, 1);
    run.lib.place("main", "bar", "bar", 1, 1, 20, 80);
    run.lib.place("main", "mover", "moving", 1, 1, 10, 10);
    run.lib.place("main", "entry", "field", 1, 1, 70, 40);
    run.start();
    // Stopped, so that the tween moves only when a change below asks for it and the five ticks
    // leave the picture alone.
    run.clip("mover")->stop();
    const rt::Rect whole{0, 0, 200, 100};
    constexpr int kW = 301, kH = 151;  // 1.505 pixels a stage unit
    rt::device::CairoRenderer renderer;
    // Draws the whole stage into the given pixels. They are set to zero first, so nothing of an
    // earlier picture can help the result.
    auto picture = [&](std::vector<std::uint32_t>& pixels) {
        pixels.assign(kW * kH, 0);
        renderer.draw(*run.stage, rt::PixelFrame{reinterpret_cast<std::uint8_t*>(pixels.data()), kW, kH, 4 * kW, false});
    };
    // shown is the picture kept and repaired region by region, as a window's would be; fresh is
    // the whole drawing it is compared with.
    std::vector<std::uint32_t> shown, fresh;
    picture(shown);
    // These leaves describe the scene as it stands in shown. The two must move on together, or the
    // region would be worked out from a scene that is not the one in the pixels.
    auto leaves = rt::host::sceneLeaves(*run.stage);
    run.ticks(5);
    EXPECT_TRUE(rt::host::changedRegion(leaves, rt::host::sceneLeaves(*run.stage), whole).empty())
        << "a playing track with nothing to show";

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // Each change is made on top of those before it, and the two texts come one after the other so
    // that a longer line replaces a shorter one.
    const Change changes[] = {
        {"a tween moves", [&] { run.clip("mover")->gotoAndStop(4); }},
        {"hidden", [&] { run.object("bar")->setVisible(false); }},
        {"shown", [&] { run.object("bar")->setVisible(true); }},
        {"recoloured", [&] { run.object("mover")->setColorTransform(rt::ColorTransform{0.2, 1, 1, 1, 0, 90, 0, 0}); }},
        {"new text", [&] { run.object("entry")->asTextField()->setText("a line of text"); }},
        {"longer text", [&] { run.object("entry")->asTextField()->setText("a longer line of text, wrapping"); }},
        {"focused", [&] { run.stage->clickObject(*run.object("entry")); }},
        {"caret moved", [&] { run.object("entry")->asTextField()->caret = 2; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        auto now = rt::host::sceneLeaves(*run.stage);
        // The region is in stage units, like whole, and not in pixels; drawRegion takes it in the
        // same units.
        rt::Rect region = rt::host::changedRegion(leaves, now, whole);
        EXPECT_FALSE(region.empty());
        // Without this check, a region that was simply the whole stage would pass the comparison
        // below.
        EXPECT_LT(region.width * region.height, whole.width * whole.height) << "not the whole stage";
        // shown still holds the last picture, so a changed pixel outside the region would stay old
        // and be counted below.
        renderer.drawRegion(*run.stage, rt::PixelFrame{reinterpret_cast<std::uint8_t*>(shown.data()), kW, kH, 4 * kW, false},
                            region);
        picture(fresh);
        int differing = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) differing += shown[i] != fresh[i];
        EXPECT_EQ(differing, 0) << "pixels that a whole drawing makes otherwise";
        // After a failure this puts the right picture back, so that one faulty region does not
        // make the later changes fail as well.
        shown = fresh;
        leaves = std::move(now);
    }
}

}  // namespace
