/*
 * Keeps the latest display state and cursor as well as passing them on, so a call made with no
 * window attached takes effect in attach(). An exit request is only recorded, for the caller to
 * read back.
 */
#include "runtime/host/device_platform.h"

namespace rt::host {

DevicePlatform::DevicePlatform(std::unique_ptr<KeepAwake> keepAwake) : keepAwake_(std::move(keepAwake)) {}

void DevicePlatform::attach(EventSource* window) {
    window_ = window;
    if (!window_) return;
    // Without an earlier request the window keeps the mode it already has.
    if (displayStateSet_) window_->setFullScreen(displayState_ == DisplayState::FullScreenInteractive);
    window_->setCursor(cursor_);
}

void DevicePlatform::setDisplayState(DisplayState state) {
    displayState_ = state;
    displayStateSet_ = true;
    if (window_) window_->setFullScreen(state == DisplayState::FullScreenInteractive);
}

void DevicePlatform::setCursor(Cursor cursor) {
    cursor_ = cursor;
    if (window_) window_->setCursor(cursor);
}

void DevicePlatform::exit(int code) {
    exitRequested_ = true;
    exitCode_ = code;
}

}  // namespace rt::host
