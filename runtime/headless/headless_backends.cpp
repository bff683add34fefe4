/*
 * Stands in for devices with plain memory: each piece of work happens inside a call, on the
 * caller's thread. The sound output and the capture count as open while their id is nonzero, and
 * take each new id from a counter that close() leaves alone. The window holds timed events apart
 * until its clock, moved by wait(), reaches them and poll() queues them. Sound files are shared,
 * unchanging records, so openers and sources can outlive the store they came from.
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
    // One opaque pixel as 0xAARRGGBB: red 0x12, green 0x34, blue 0x56 give 0xFF123456. It is
    // copied bytewise below because a row is a byte pointer with a stride in bytes.
    std::uint32_t word = 0xFF000000u | (std::uint32_t{bg.r} << 16) | (std::uint32_t{bg.g} << 8) | bg.b;
    for (int y = 0; y < frame.height; ++y) {
        auto* row = frame.data + static_cast<std::ptrdiff_t>(y) * frame.stride;
        for (int x = 0; x < frame.width; ++x) std::memcpy(row + 4 * x, &word, 4);
    }
}

// Returns a byte offset, stepping over a character once the point lies beyond its middle: with
// characters 10 wide, x = 5 gives the start, x = 6 the place after the first character, and a far
// larger x the end of the text.
std::size_t HeadlessRenderer::caretAt(const TextField& field, double localX, double) {
    const std::string& text = field.text();
    std::size_t at = 0;
    for (double left = 0; at < text.size(); left += kCharacterWidth) {
        if (!(localX > left + kCharacterWidth / 2)) break;  // NaN stays at the start
        at = nextCharacter(text, at);
    }
    return at;
}

Result<void> HeadlessSoundDriver::open(int r, Fill fill) {
    // Opening an open output succeeds but keeps the first rate and fill; a caller must close it
    // before other values take effect.
    if (id_ != 0) return {};
    if (!present) return Error{"no sound output"};
    rate = r;
    fill_ = std::move(fill);
    id_ = ++lastId_;
    return {};
}

void HeadlessSoundDriver::close() { id_ = 0; }

std::vector<float> HeadlessSoundDriver::play(std::size_t frames) {
    std::vector<float> out;
    if (id_ == 0) return out;
    // Two floats a frame, zeroed first, so whatever the fill leaves unwritten is silence.
    out.assign(frames * 2, 0.0f);
    fill_(out.data(), frames);
    return out;
}

bool HeadlessCapture::open(int samplesPerSecond, Sink sink) {
    // Closed before the lock is taken, since close() locks the same non-recursive mutex. An
    // earlier sink is therefore dropped even when the open then fails for want of a microphone.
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
    // The sink runs with the lock held, so a close() on another thread returns only after a
    // running sink has finished. For the same reason a sink must not call open() or close()
    // itself.
    std::lock_guard<std::mutex> hold(lock_);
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

// Inserts behind events of the same time, so equal times arrive in the order pushed. The queue
// must stay sorted, as wait() and poll() look only at its front.
void HeadlessWindow::pushAt(double time, WindowEvent event) {
    auto at = timed_.begin();
    while (at != timed_.end() && at->first <= time) ++at;
    timed_.insert(at, {time, std::move(event)});
}

void HeadlessWindow::wait(double seconds) {
    ++waits;
    waited += seconds;
    double until = now + std::max(0.0, seconds);
    if (!events_.empty()) until = now;
    // With now at 2, a wait of 5 seconds and an event due at 4, the clock stops at 4. An overdue
    // event leaves it where it is, never earlier; `waited` still grows by the full 5.
    if (!timed_.empty()) until = std::min(until, std::max(now, timed_.front().first));
    now = until;
}

bool HeadlessWindow::poll(WindowEvent& event) {
    // Events that have come due join behind those already queued, so a plainly pushed event not
    // yet polled is delivered first.
    while (!timed_.empty() && timed_.front().first <= now) {
        events_.push_back(std::move(timed_.front().second));
        timed_.pop_front();
    }
    if (events_.empty()) return false;
    event = std::move(events_.front());
    events_.pop_front();
    return true;
}

// The new size holds at once, before the event is polled, and the event carries the size after
// clamping to at least 1 by 1.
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

namespace rt {

FontMetrics HeadlessShaper::metrics(const Font& font) { return FontMetrics{font.size * 0.8, font.size * 0.2}; }

double HeadlessShaper::width(const Font& font, std::string_view text) {
    double w = 0;
    for (std::size_t at = 0; at < text.size(); at = nextCharacter(text, at)) w += characterWidth(font);
    return w;
}

std::vector<double> HeadlessShaper::caretPositions(const Font& font, std::string_view text) {
    // One position per byte and one for the end; each byte of a multibyte character gets that
    // character's left edge. At font size 20, a two-byte letter followed by "a" gives 0, 0, 10,
    // 20.
    std::vector<double> xs(text.size() + 1, 0);
    double x = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t next = nextCharacter(text, at);
        for (std::size_t b = at; b < next; ++b) xs[b] = x;
        x += characterWidth(font);
        at = next;
    }
    xs[text.size()] = x;
    return xs;
}

// The tempo survives; only the sound held and the position within it go.
void HeadlessTimeStretch::clear() {
    held_.clear();
    out_.clear();
    phase_ = 0;
}

// An output frame needs an input frame on either side, so the last one is held back for the next
// put. At tempo 0.5, frames A and B give A and their midpoint; B stays held with the phase at 0,
// ready to blend into what follows.
void HeadlessTimeStretch::put(const float* frames, std::size_t count) {
    held_.insert(held_.end(), frames, frames + 2 * count);
    std::size_t heldFrames = held_.size() / 2;
    // Output frames between two input frames, linearly.
    while (phase_ + 1 < static_cast<double>(heldFrames)) {
        auto i = static_cast<std::size_t>(phase_);
        double t = phase_ - static_cast<double>(i);
        for (int c = 0; c < 2; ++c)
            out_.push_back(static_cast<float>(held_[2 * i + c] * (1 - t) + held_[2 * (i + 1) + c] * t));
        phase_ += tempo_;
    }
    auto passed = static_cast<std::size_t>(phase_);
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(2 * std::min(passed, heldFrames)));
    phase_ -= static_cast<double>(passed);
}

std::size_t HeadlessTimeStretch::take(float* out, std::size_t count) {
    // Counted in frames, while the buffer holds two floats for each; fewer than asked, even 0,
    // come out when less is ready.
    std::size_t n = std::min(count, ready());
    std::copy(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(2 * n), out);
    out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(2 * n));
    return n;
}

TimeStretchMaker HeadlessTimeStretch::maker() {
    return [] { return std::make_unique<HeadlessTimeStretch>(); };
}

namespace {

// Reads a sound through a reference to samples it doesn't own; `owner_` shares the record holding
// them and must live as long as the source does.
class MemorySource final : public SoundSource {
public:
    MemorySource(std::shared_ptr<const void> owner, int rate, int channels, const std::vector<float>& samples)
        : owner_(std::move(owner)), rate_(rate), channels_(channels), samples_(samples) {}
    int sampleRate() const override { return rate_; }
    int channels() const override { return channels_; }
    bool seek(std::int64_t frame) override {
        // The position just past the last frame is allowed, and reading there gives 0. A refused
        // seek leaves the position unchanged.
        if (frame < 0 || frame > frames()) return false;
        at_ = frame;
        return true;
    }
    std::int64_t read(float* interleaved, std::int64_t count) override {
        // Clamped to what is left: at frame 8 of 10, asking for 5 gives 2. A negative count gives
        // 0.
        std::int64_t n = std::max<std::int64_t>(0, std::min(count, frames() - at_));
        std::copy_n(samples_.begin() + at_ * channels_, n * channels_, interleaved);
        at_ += n;
        return n;
    }

private:
    // Whole frames only: five samples in stereo make two frames, and the odd one is never read.
    std::int64_t frames() const { return static_cast<std::int64_t>(samples_.size()) / channels_; }
    std::shared_ptr<const void> owner_;
    int rate_, channels_;
    const std::vector<float>& samples_;
    std::int64_t at_ = 0;
};

}  // namespace

void HeadlessSoundFiles::add(const std::string& path, int rate, int channels, std::vector<float> interleaved) {
    // Adding a path again replaces the record rather than changing it, so sources already open go
    // on reading the old samples.
    files_[path] = std::make_shared<const File>(File{rate, channels, std::move(interleaved)});
}

SoundOpener HeadlessSoundFiles::opener() {
    // The opener captures a copy of the map, whose entries share the samples. Files added later
    // are unknown to it.
    return [files = files_](const std::string& path) -> Result<std::unique_ptr<SoundSource>> {
        auto it = files.find(path);
        if (it == files.end()) return Error{"sound file " + path + ": not there"};
        const File& f = *it->second;
        // Must come before the source is made, which divides by the channel count to find its
        // length.
        if (f.rate < 1 || f.channels < 1) return Error{"sound file " + path + ": no channels or no sample rate"};
        return std::unique_ptr<SoundSource>(new MemorySource(it->second, f.rate, f.channels, f.samples));
    };
}

Result<Image> HeadlessImageDecoder::decode(const std::string& path) {
    // Counted before the lookup, so failed requests count too.
    ++decoded;
    auto it = images.find(path);
    if (it == images.end()) return Error{"picture " + path + ": not there"};
    return it->second;
}

void HeadlessPermission::answer(MicPermission permission) {
    status_ = permission;
    // Moved out before any callback runs, because a callback may call request() again. That
    // request then waits for the next answer instead of growing the list being walked. The status
    // is already set, so callbacks see the new one.
    std::vector<std::function<void(MicPermission)>> waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& answer : waiting) {
        ++answered_;
        answer(permission);
    }
}

}  // namespace rt
