/*
 * Passes microphone permission and sound between the page's JavaScript and the runtime. Both
 * classes give JavaScript their own address, and the exported functions at the end call back
 * through it, so an object has to tell JavaScript before it goes: the broker in its destructor, an
 * open capture in close().
 */
#include "runtime/web/web_capture.h"

#include <emscripten.h>

// web_capture.js (linked with --js-library).
extern "C" {
int courseMicStatus();
int courseMicPresent();
void courseMicRequest(rt::web::WebPermission* broker);
void courseMicForget(rt::web::WebPermission* broker);
void courseMicRelease();
int courseCaptureOpen(rt::web::WebCapture* capture);
void courseCaptureClose(rt::web::WebCapture* capture);
}

namespace rt::web {

WebPermission::~WebPermission() { courseMicForget(this); }

MicPermission WebPermission::status() const {
    switch (courseMicStatus()) {
    case 1: return MicPermission::Granted;
    case 2: return MicPermission::Denied;
    default: return MicPermission::Unknown;
    }
}

void WebPermission::request(std::function<void(MicPermission)> answer) {
    waiting_.push_back(std::move(answer));
    courseMicRequest(this);
}

void WebPermission::release() { courseMicRelease(); }

void WebPermission::answered(MicPermission permission) {
    std::vector<std::function<void(MicPermission)>> waiting;
    // Taking the list out first lets a callback ask again: its new request joins the emptied list
    // for the next answer, and the vector being looped over stays unchanged.
    waiting.swap(waiting_);
    for (auto& answer : waiting) answer(permission);
}

WebCapture::~WebCapture() { close(); }

bool WebCapture::present() const { return courseMicPresent() != 0; }

bool WebCapture::open(int, Sink sink) {
    close();
    sink_ = std::move(sink);
    const int rate = courseCaptureOpen(this);
    if (rate <= 0) {
        sink_ = nullptr;
        return false;
    }
    rate_ = rate;
    // Set only once a positive rate has come back; until then captured() drops any block.
    open_ = true;
    return true;
}

void WebCapture::close() {
    if (!open_) return;
    courseCaptureClose(this);
    open_ = false;
    sink_ = nullptr;
}

void WebCapture::captured(const float* samples, std::size_t count) {
    if (open_ && sink_) sink_(samples, count);
}

}  // namespace rt::web

extern "C" {

// 1 granted, 2 refused.
EMSCRIPTEN_KEEPALIVE void course_mic_answered(rt::web::WebPermission* broker, int answer) {
    broker->answered(answer == 1 ? rt::MicPermission::Granted : rt::MicPermission::Denied);
}

EMSCRIPTEN_KEEPALIVE void course_capture_block(rt::web::WebCapture* capture, const float* samples, int count) {
    // Checked while still signed: -1 turned into a size_t would be a huge count.
    if (count > 0) capture->captured(samples, static_cast<std::size_t>(count));
}

}  // extern "C"
