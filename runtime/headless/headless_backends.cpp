/*
 * Stands in for screen, sound output, microphone and window without touching any hardware. Tests
 * drive it by hand: play pulls sound through the fill callback, capture pushes samples to the
 * sink, and the window keeps a time of its own that only moves when told to. Timed window events
 * pass to the ordinary queue once that time reaches them.
 */
#include "runtime/headless/headless_backends.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/stage.h"
#include "runtime/text_editing.h"
#include "runtime/text_field.h"

namespace rt {

void HeadlessRenderer::draw(Stage& stage, const PixelFrame& frame) {
    if (!frame.data || frame.width <= 0 || frame.height <= 0) return;
    ++frames;
    Rgba bg = stage.library().background;
    // One opaque pixel with alpha in the top byte: red 255, green 128, blue 0 gives 0xFFFF8000.
    std::uint32_t word = 0xFF000000u | (std::uint32_t{bg.r} << 16) | (std::uint32_t{bg.g} << 8) | bg.b;
    for (int y = 0; y < frame.height; ++y) {
        auto* row = frame.data + static_cast<std::ptrdiff_t>(y) * frame.stride;
        for (int x = 0; x < frame.width; ++x) std::memcpy(row + 4 * x, &word, 4);
    }
}

std::size_t HeadlessRenderer::caretAt(const TextField& field, double localX, double) {
    const std::string& text = field.text();
    std::size_t at = 0;
    // Steps past each character whose middle lies left of the point: 1.6 widths in passes the
    // middles at 0.5 and 1.5, so the caret lands after the second.
    for (double left = 0; at < text.size(); left += kCharacterWidth) {
        if (!(localX > left + kCharacterWidth / 2)) break;  // NaN stays at the start
        at = nextCharacter(text, at);
    }
    return at;
}

Result<void> HeadlessSoundDriver::open(int r, Fill fill) {
    if (id_ != 0) return {};
    if (!present) return Error{"no sound output"};
    rate = r;
    fill_ = std::move(fill);
    // A new number for each opening lets a reopened output be told from the earlier one.
    id_ = ++lastId_;
    return {};
}

void HeadlessSoundDriver::close() { id_ = 0; }

std::vector<float> HeadlessSoundDriver::play(std::size_t frames) {
    std::vector<float> out;
    if (id_ == 0) return out;
    out.assign(frames * 2, 0.0f);
    fill_(out.data(), frames);
    return out;
}

bool HeadlessCapture::open(int samplesPerSecond, Sink sink) {
    // Must come before the lock is taken, because close locks the same non-recursive mutex. It
    // also means that a failed open leaves the capture closed.
    close();
    if (!hasMicrophone) return false;
    std::lock_guard<std::mutex> hold(lock_);
    rate = samplesPerSecond;
    sink_ = std::move(sink);
    id_ = ++lastId_;
    return true;
}

void HeadlessCapture::close() {
    std::lock_guard<std::mutex> hold(lock_);
    id_ = 0;
    sink_ = nullptr;
}

void HeadlessCapture::capture(const std::vector<float>& samples) {
    std::lock_guard<std::mutex> hold(lock_);
    // The sink runs under the lock, so close cannot return while it is at work; a sink that called
    // open or close here would deadlock.
    if (id_ != 0 && sink_) sink_(samples.data(), samples.size());
}

void HeadlessWindow::present(Renderer& renderer, Stage& stage) {
    pixels.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    renderer.draw(stage, PixelFrame{reinterpret_cast<std::uint8_t*>(pixels.data()), width_, height_, 4 * width_, false});
    ++presented;
}

void HeadlessWindow::size(int& width, int& height) const {
    width = width_;
    height = height_;
}

void HeadlessWindow::pushAt(double time, WindowEvent event) {
    // Goes behind entries of the same time, so the list stays sorted and equal times keep the
    // order they were pushed in.
    auto at = timed_.begin();
    while (at != timed_.end() && at->first <= time) ++at;
    timed_.insert(at, {time, std::move(event)});
}

void HeadlessWindow::wait(double seconds) {
    ++waits;
    waited += seconds;
    // Nothing really sleeps: with now at 10, a wait of 5 and an event at 12 move now to 12. A
    // queued event ends the wait at once, and an overdue one cannot turn time back.
    double until = now + std::max(0.0, seconds);
    if (!events_.empty()) until = now;
    if (!timed_.empty()) until = std::min(until, std::max(now, timed_.front().first));
    now = until;
}

bool HeadlessWindow::poll(WindowEvent& event) {
    while (!timed_.empty() && timed_.front().first <= now) {
        events_.push_back(std::move(timed_.front().second));
        timed_.pop_front();
    }
    if (events_.empty()) return false;
    event = std::move(events_.front());
    events_.pop_front();
    return true;
}

void HeadlessWindow::resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    WindowEvent e;
    e.type = WindowEvent::Type::Resized;
    e.width = width_;
    e.height = height_;
    push(std::move(e));
}

}  // namespace rt
