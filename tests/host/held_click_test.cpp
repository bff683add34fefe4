// Clicks as a learner makes them with a mouse, through the desktop's input
// router on the course: the pointer comes onto the control (its roll-over
// plays), the button is held for some ticks while the control animates,
// then let go. Every kind of control takes the click whatever the hold.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "practice/names.h"
#include "runtime/host/input_router.h"
#include "runtime/slider.h"
#include "runtime/text_field.h"
#include "shell/names.h"
#include "tests/support/course_run.h"

namespace {

class HeldClick : public test_support::CourseRun {
protected:
    void SetUp() override {
        openCourse(test_support::packageDir(), headless_.services());
        if (HasFatalFailure()) return;
        tick(test_support::kHomeFrame - 1);
        ASSERT_EQ(root().currentFrame(), test_support::kHomeFrame);
        router_ = std::make_unique<rt::host::InputRouter>(stage(), headless_.events);
        router_->setWindowSize(1920, 1080);
    }
    // The window pixel at the centre of what `path` draws.
    void windowPoint(std::string_view path, double& wx, double& wy) {
        rt::DisplayObject& target = object(path);
        rt::Rect box = target.localBounds();
        double x = box.x + box.width / 2, y = box.y + box.height / 2;
        stage().worldMatrix(target).apply(x, y);
        router_->fit().toWindow(x, y, wx, wy);
    }
    void frame() {
        tick();
        stage().processEvents();
    }
    // Onto the control, a frame for its roll-over to start, pressed, held
    // for `ticks` frames, released where it was pressed.
    void heldClick(std::string_view path, int ticks) {
        double wx, wy;
        windowPoint(path, wx, wy);
        router_->pointerMove(wx, wy);
        frame();
        router_->pointerDown(wx, wy);
        for (int i = 0; i < ticks; ++i) frame();
        router_->pointerUp(wx, wy);
        stage().processEvents();
    }
    // The panel opened by its launcher, standing on its open frame (the
    // exit's click sets it playing on).
    void openPanel(std::string_view launcher, std::string_view path, int openFrame) {
        click(launcher);
        tickUntil([&] { return standsOn(path, openFrame); }, 600);
    }
    bool standsOn(std::string_view path, int frame) {
        rt::Clip& panel = clip(path);
        return panel.currentFrame() == frame && !panel.isPlaying();
    }

    std::unique_ptr<rt::host::InputRouter> router_;
};

// One kind of control: where it is, what brings it on screen and wired,
// and whether its click has taken effect.
struct Control {
    const char* what;
    std::string path;
    std::function<void()> open;
    std::function<bool()> took;
};

TEST_F(HeldClick, EveryKindOfControlTakesAClickHeldOneFiveOrTwentyTicks) {
    auto panel = [this](std::string_view launcher, std::string path, int openFrame) {
        return [=, this] { openPanel(launcher, path, openFrame); };
    };
    const std::string about(shell::kAboutPanel), voc(practice::kVocabularyPanel), quiz(practice::kQuizPanel),
        recorder(practice::kRecorderPanel);
    const int vocOpen = 15;  // lesson 1's section
    const Control controls[] = {
        {"a button with looks (the about launcher)", std::string(shell::kAboutLauncher), nullptr,
         [=, this] { return clip(about).isPlaying(); }},
        {"a clip taking clicks with a hover animation (the grammar tile)", std::string(shell::kGrammarLauncher),
         nullptr, [this] { return clip("grammar.grammer").currentFrame() > 1; }},
        {"the about panel's exit", std::string(shell::kAboutExitPath),
         panel(shell::kAboutLauncher, about, shell::kAboutOpenFrame),
         [=, this] { return clip(about).isPlaying(); }},
        {"the vocabulary panel's exit", voc + "." + std::string(practice::kVocabularyExit),
         panel(shell::kVocabularyLauncher, voc, vocOpen), [=, this] { return clip(voc).isPlaying(); }},
        {"the quiz panel's exit", quiz + "." + std::string(practice::kQuizExit),
         panel(shell::kQuizLauncher, quiz, practice::kQuizOpenFrame),
         [=, this] { return clip(quiz).isPlaying(); }},
        {"the recorder panel's exit", recorder + "." + std::string(practice::kRecorderExit),
         panel(shell::kRecorderLauncher, recorder, practice::kRecorderOpenFrame),
         [=, this] { return clip(recorder).isPlaying(); }},
        {"a lesson button", std::string(shell::kLessonMenu) + ".lesson3", nullptr,
         [this] { return labelOf("txtcon") == "l3"; }},
        {"the exit button", std::string(shell::kExitButton), nullptr, [this] { return stage().exited(); }},
    };
    for (const Control& c : controls) {
        for (int ticks : {1, 5, 20}) {
            SCOPED_TRACE(testing::Message() << c.what << ", held " << ticks << " ticks");
            SetUp();
            if (c.open) c.open();
            ASSERT_FALSE(c.took()) << "before the click";
            heldClick(c.path, ticks);
            EXPECT_TRUE(c.took());
        }
    }
}

// The slider's thumb and a field's focus are taken at the press and kept
// through a long hold: the thumb follows the pointer, the field keeps the
// focus when let go.
TEST_F(HeldClick, AHeldThumbFollowsThePointerAndAHeldFieldKeepsTheFocus) {
    rt::Slider& slider = *object(std::string(shell::kVolumeControl) + "." + std::string(shell::kVolumeSlider)).asSlider();
    slider.setValue(1);
    auto onTrack = [&](double along, double& wx, double& wy) {
        double x = along, y = rt::Slider::kTrackBoxHeight / 2;
        stage().worldMatrix(slider).apply(x, y);
        router_->fit().toWindow(x, y, wx, wy);
    };
    double thumbX, thumbY, leftX, leftY;
    onTrack(slider.thumbX(), thumbX, thumbY);
    onTrack(0, leftX, leftY);
    router_->pointerMove(thumbX, thumbY);
    router_->pointerDown(thumbX, thumbY);
    for (int i = 0; i < 20; ++i) frame();
    router_->pointerMove(leftX, leftY);
    router_->pointerUp(leftX, leftY);
    stage().processEvents();
    EXPECT_EQ(slider.value(), slider.def().minimum) << "dragged to the track's left end";

    openPanel(shell::kQuizLauncher, practice::kQuizPanel, practice::kQuizOpenFrame);
    const std::string field = std::string(practice::kQuizPanel) + "." + std::string(practice::kQuizClip) + ".input_txt1";
    double fx, fy;
    windowPoint(field, fx, fy);
    router_->pointerMove(fx, fy);
    router_->pointerDown(fx, fy);
    for (int i = 0; i < 20; ++i) frame();
    router_->pointerUp(fx, fy);
    stage().processEvents();
    EXPECT_EQ(stage().focusedField(), object(field).asTextField());
}

}  // namespace
