#pragma once
// The default package opened as the application opens it, at the home frame,
// with pictures of the stage drawn by the real drawing code and the moves a
// learner makes by stage position.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "runtime/device/cairo_renderer.h"
#include "support/course_run.h"

namespace looks_test {

// A picture of the stage drawn at `width` by `height` (exact fit).
class Picture {
public:
    Picture(rt::device::CairoRenderer& renderer, rt::Stage& stage, int width = 1280, int height = 720)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), cairo_surface_destroy) {
        cairo_t* cr = cairo_create(surface_.get());
        renderer.draw(stage, cr, width, height);
        cairo_destroy(cr);
        cairo_surface_flush(surface_.get());
    }
    int width() const { return cairo_image_surface_get_width(surface_.get()); }
    int height() const { return cairo_image_surface_get_height(surface_.get()); }
    rt::Rgba at(int x, int y) const {
        const unsigned char* row =
            cairo_image_surface_get_data(surface_.get()) + y * cairo_image_surface_get_stride(surface_.get());
        std::uint32_t p;
        std::memcpy(&p, row + 4 * x, 4);
        return rt::Rgba{std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), 255};
    }
    bool operator==(const Picture& other) const {
        const int bytes = cairo_image_surface_get_stride(surface_.get()) * height();
        return width() == other.width() && height() == other.height() &&
               std::memcmp(cairo_image_surface_get_data(surface_.get()),
                           cairo_image_surface_get_data(other.surface_.get()), bytes) == 0;
    }

private:
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface_;
};

class HomeRun : public test_support::CourseRun {
protected:
    void SetUp() override { openHome(); }
    // A course opened again gets a renderer of its own: the drawing keeps
    // what it drew by object, and a new course's objects are not the old's.
    void openHome() {
        renderer_ = std::make_unique<rt::device::CairoRenderer>();
        openCourse(test_support::packageDir(), headless_.services());
        if (HasFatalFailure()) return;
        tick(test_support::kHomeFrame - 1);
        ASSERT_EQ(root().currentFrame(), test_support::kHomeFrame);
    }

    Picture picture(int width = 1280, int height = 720) { return Picture(*renderer_, stage(), width, height); }

    // The centre of what `path` draws, in stage units.
    void centreOf(std::string_view path, double& x, double& y) {
        rt::DisplayObject& o = object(path);
        const rt::Rect b = o.localBounds();
        x = b.x + b.width / 2;
        y = b.y + b.height / 2;
        stage().worldMatrix(o).apply(x, y);
    }
    void tapAt(double x, double y) {
        stage().pointerMove(x, y);
        stage().pointerDown(x, y);
        stage().pointerUp(x, y);
        stage().processEvents();
    }

    std::unique_ptr<rt::device::CairoRenderer> renderer_ = std::make_unique<rt::device::CairoRenderer>();
};

}  // namespace looks_test
