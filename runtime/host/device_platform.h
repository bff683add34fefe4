#pragma once
// The platform of a run on a device (a desktop, a phone, a browser): the
// display mode and the cursor go to its event source (the window), keeping
// awake to its KeepAwake, and the exit is recorded for the loop to end on.

#include <memory>

#include "runtime/event_source.h"
#include "runtime/keep_awake.h"
#include "runtime/platform.h"

namespace rt::host {

// The platform of a desktop (or phone) run, on its window.
// Requests made before the window exists (the content's first frame runs
// while the package is opened) are kept and applied when it is attached.
class DevicePlatform final : public Platform {
public:
    explicit DevicePlatform(std::unique_ptr<KeepAwake> keepAwake);
    void attach(EventSource* window);

    void setDisplayState(DisplayState state) override;
    void setStageAlign(StageAlign) override {}      // the drawing aligns top-left, always
    void setStageScaleMode(StageScaleMode) override {}  // and scales by exact fit, always
    void setKeepAwake(bool on) override { keepAwake_->set(on); }
    void setCursor(Cursor cursor) override;
    void exit(int code) override;

    bool exitRequested() const { return exitRequested_; }
    int exitCode() const { return exitCode_; }

private:
    EventSource* window_ = nullptr;
    std::unique_ptr<KeepAwake> keepAwake_;
    DisplayState displayState_ = DisplayState::Normal;
    bool displayStateSet_ = false;
    Cursor cursor_ = Cursor::Arrow;
    bool exitRequested_ = false;
    int exitCode_ = 0;
};

}  // namespace rt::host
