// What a learner reads and presses, measured on every drawn screen of the
// default package as a phone shows it: the stage at exact fit on 740x360
// CSS px, where one stage unit is half a CSS px. Every text is drawn at 22
// units or more, the lesson line at 32; every control takes a press of
// 48x48 units (24 CSS px) or more, and play, pause, the line steppers and
// the replay 88x88 (44 CSS px).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lessons/names.h"
#include "screens.h"
#include "shell/listening.h"

namespace {

constexpr double kText = 22, kLine = 32, kControl = 48, kLargeControl = 88;

bool isLarge(const rt::DisplayObject& o) {
    const std::string_view large[] = {shell::kPlayButton, shell::kPauseButton, shell::kPreviousLineButton,
                                      shell::kNextLineButton, shell::kReplayControl};
    return o.parent() == &o.stage().root() && std::find(std::begin(large), std::end(large), o.name()) != std::end(large);
}

bool inLessonLines(const rt::DisplayObject& o) {
    for (const rt::DisplayObject* p = o.parent(); p; p = p->parent())
        if (p->name() == lessons::kLinesPath) return true;
    return false;
}

class Sizes : public looks_test::ScreenTour {};

TEST_F(Sizes, EveryTextIsReadAndEveryControlPressedWithAThumb) {
    int texts = 0, controls = 0, large = 0;
    tour([&](const std::string& screen, const std::vector<const rt::DisplayObject*>& parts) {
        SCOPED_TRACE(screen);
        for (const rt::DisplayObject* part : parts)
            looks_test::forEachDrawn(*part, [&](const rt::DisplayObject& o) {
                if (!o.visibleOnStage()) return;
                rt::DisplayObject& d = const_cast<rt::DisplayObject&>(o);
                if (const rt::TextField* field = d.asTextField(); field && !field->text().empty()) {
                    ++texts;
                    const double size = field->def().size * looks_test::stageScaleY(stage(), o);
                    const bool line = inLessonLines(o) && field->def().size > kText;
                    EXPECT_GE(size + 1e-6, line ? kLine : kText)
                        << o.path() << " \"" << field->text().substr(0, 40) << "\"";
                }
                if (!looks_test::isControl(o)) return;
                ++controls;
                const rt::Rect box = looks_test::stageBox(stage(), o);
                const double least = isLarge(o) ? kLargeControl : kControl;
                large += isLarge(o);
                EXPECT_GE(box.width + 1e-6, least) << o.path();
                EXPECT_GE(box.height + 1e-6, least) << o.path();
            });
    });
    EXPECT_GT(texts, 300);
    EXPECT_GT(controls, 60);
    EXPECT_EQ(large, 5) << "play, pause, the two line steppers and the replay, on the home screen";
}

// The measure can fail: a control drawn at half size is caught.
TEST_F(Sizes, TheMeasureSeesASmallControl) {
    rt::DisplayObject& play = object(shell::kPlayButton);
    const rt::Rect box = looks_test::stageBox(stage(), play);
    EXPECT_GE(box.width, kLargeControl);
    rt::Placement half = *play.placement();
    half.transform.scaleX = half.transform.scaleY = 0.5;
    EXPECT_LT(rt::Stage::Matrix::of(half.transform).box(play.localBounds()).width, kLargeControl);
}

}  // namespace
