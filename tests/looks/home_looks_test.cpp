// The home screen of the default package as the learner meets it: taps by
// stage position on what the panels leave in view, and the drawn picture at
// rest after the pointer has passed over every hover animation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "looks_fixture.h"

namespace {

class HomeScreen : public looks_test::HomeRun {
protected:
    void tapOn(std::string_view path) {
        double x, y;
        centreOf(path, x, y);
        tapAt(x, y);
    }
    // Whether a tap at the centre of `path` would reach it.
    bool reachable(std::string_view path) {
        double x, y;
        centreOf(path, x, y);
        const rt::DisplayObject* target = &object(path);
        for (const rt::DisplayObject* o = stage().hitTest(x, y); o; o = o->parent())
            if (o == target) return true;
        return false;
    }
};

struct Panel {
    const char* clip;
    const char* launcher;
    std::vector<int> restFrames;
};

const std::vector<Panel>& panels() {
    static const std::vector<Panel> all{{"voc", "vocabulary", {1}},
                                        {"quizehome", "quizee", {1, 2}},
                                        {"Recordd", "record", {1}},
                                        {"aboutt", "about", {1}}};
    return all;
}

// A panel shows unless it stands on a rest frame.
bool shows(rt::Clip& panel, const Panel& p) {
    for (int rest : p.restFrames)
        if (panel.currentFrame() == rest) return false;
    return true;
}

// With any panel open, a tap on any launcher in view opens its panel over
// the open one, never beneath it; what stays live beside every panel stays
// in view and answers.
TEST_F(HomeScreen, NoPanelOpensBeneathAnother) {
    auto depth = [&](const char* name) {
        const auto& children = root().children();
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i]->name() == name) return static_cast<int>(i);
        return -1;
    };
    for (const Panel& first : panels()) {
        for (const Panel& second : panels()) {
            if (&first == &second) continue;
            SCOPED_TRACE(std::string(first.clip) + " open, then a tap on " + second.launcher);
            openHome();
            ASSERT_FALSE(HasFatalFailure());
            headless_.microphone.setPermission(rt::MicPermission::Granted);
            click(first.launcher);
            tick(40);
            ASSERT_TRUE(shows(clip(first.clip), first));
            EXPECT_TRUE(reachable("exitb"));
            EXPECT_TRUE(reachable("about"));

            tapOn(second.launcher);
            tick(40);
            EXPECT_TRUE(shows(clip(first.clip), first));
            if (shows(clip(second.clip), second))
                EXPECT_GT(depth(second.clip), depth(first.clip)) << second.clip << " opened beneath " << first.clip;
        }
    }
}

// The hover animations of the lesson buttons and the grammar tile play on
// for ever once the pointer has touched them; every frame looks the same, so
// once the pointer has gone the home screen is still, and as it was.
TEST_F(HomeScreen, HoverAnimationsLeaveTheHomeScreenStill) {
    click("puseb");  // the lesson line stays where it is
    tick();
    const looks_test::Picture before = picture();
    std::vector<std::string> hovered{"a1"};
    for (int n = 1; n <= 10; ++n) hovered.push_back("lessonmenu.lesson" + std::to_string(n));
    for (const std::string& path : hovered) {
        pointerOnto(path);
        tick(3);
        pointerOff(path);
    }
    for (const std::string& path : hovered) ASSERT_TRUE(clip(path).isPlaying()) << path;
    stage().pointerMove(640, 300);
    stage().processEvents();
    for (int t = 0; t < 30; ++t) {
        tick();
        ASSERT_TRUE(picture() == before) << "the home screen changed " << t + 1 << " ticks after the pointer left";
    }
}

// A portrait window shows the whole stage, stretched by exact fit: what
// stands at the stage's corners and edges lands at the window's.
TEST_F(HomeScreen, APortraitWindowShowsTheWholeStageByExactFit) {
    const int w = 720, h = 1280;
    const looks_test::Picture drawn = picture(w, h);
    auto at = [&](double stageX, double stageY) { return drawn.at(int(stageX * w / 1280), int(stageY * h / 720)); };
    const rt::Rgba exit = at(1208, 62);   // exitb's face, at the top right
    const rt::Rgba bar = at(24, 700);     // the bottom bar, at the bottom left
    const rt::Rgba sheet = at(4, 4);      // the backdrop, at the top left
    const rt::Rgba corner = at(1276, 716);
    EXPECT_GT(exit.r, 150);
    EXPECT_LT(exit.g, 100);
    EXPECT_LT(bar.r + bar.g, 150);
    EXPECT_GT(bar.b, 80);
    EXPECT_GT(sheet.r + sheet.g + sheet.b, 600);
    EXPECT_GT(corner.r + corner.g + corner.b, 600);
}

}  // namespace
