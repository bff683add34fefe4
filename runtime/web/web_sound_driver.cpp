#include "runtime/web/web_sound_driver.h"

#include <emscripten.h>

namespace rt::web {

namespace {

// The JavaScript side. The page owns the audio context (Module.page.audio:
// made inside the start tap, where a browser lets sound start, and shared
// with the microphone). A block starts where the one before it ends:
// `start` is the context time, on a whole frame of the context, where the
// blocks scheduled since the last fresh start began, and `frames` how many
// frames they hold, so each start is start + frames / rate, with no error
// that adds up. The context's clock says how far they have played.
// The last few nodes are kept, to be stopped on closing; the rest have
// played and are the browser's to collect.
EM_JS(int, jsSoundOpen, (int rate), {
    const audio = Module.page.audio;
    const ctx = audio.ensure();
    if (!ctx) return 0;
    Module.soundDriver = {
        ctx, rate, output: audio.output(),
        start: 0, frames: 0, // the run of blocks back to back
        posted: 0,           // frames scheduled since open
        restarts: 0,
        nodes: [],
        // Frames scheduled that the context has not played yet.
        ahead() {
            return Math.max(0, Math.min(this.frames, Math.round((this.start - this.ctx.currentTime) * this.rate + this.frames)));
        },
    };
    return 1;
});

EM_JS(int, jsSoundRunning, (), {
    const driver = Module.soundDriver;
    return driver && driver.ctx.state === "running" ? 1 : 0;
});

EM_JS(double, jsSoundLead, (), {
    const driver = Module.soundDriver;
    return driver ? driver.ahead() : 0;
});

EM_JS(double, jsSoundRestarts, (), {
    const driver = Module.soundDriver;
    return driver ? driver.restarts : 0;
});

EM_JS(void, jsSoundPost, (const float* samples, int frames), {
    const driver = Module.soundDriver;
    const ctx = driver.ctx;
    // What is scheduled has run out, or is about to before this block
    // could reach the audio thread: a fresh run, a little ahead of the
    // context's clock (which the audio thread moves a buffer at a time).
    if (driver.ahead() * 2 < ctx.baseLatency * driver.rate) {
        if (driver.posted > 0) driver.restarts += 1;
        const margin = Math.max(0.02, 2 * ctx.baseLatency);
        driver.start = Math.ceil((ctx.currentTime + margin) * ctx.sampleRate) / ctx.sampleRate;
        driver.frames = 0;
    }
    const buffer = ctx.createBuffer(2, frames, driver.rate);
    const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
    const from = samples >> 2;
    for (let i = 0; i < frames; ++i) {
        left[i] = HEAPF32[from + 2 * i];
        right[i] = HEAPF32[from + 2 * i + 1];
    }
    // createBufferSource rather than the constructor: older Safari has only it.
    const node = ctx.createBufferSource();
    node.buffer = buffer;
    node.connect(driver.output);
    node.start(driver.start + driver.frames / driver.rate);
    driver.frames += frames;
    driver.posted += frames;
    driver.nodes.push(node);
    if (driver.nodes.length > 4) driver.nodes.shift();
});

EM_JS(void, jsSoundClose, (), {
    const driver = Module.soundDriver;
    if (!driver) return;
    for (const node of driver.nodes) {
        try { node.stop(); } catch (e) {}
        node.disconnect();
    }
    Module.soundDriver = null;
});

}  // namespace

WebSoundDriver::~WebSoundDriver() { close(); }

Result<void> WebSoundDriver::open(int rate, Fill fill) {
    if (opened_) close();
    if (!jsSoundOpen(rate)) return Error{"this browser has no Web Audio"};
    opened_ = true;
    rate_ = rate;
    fill_ = std::move(fill);
    return {};
}

void WebSoundDriver::close() {
    if (!opened_) return;
    jsSoundClose();
    opened_ = false;
    fill_ = nullptr;
}

bool WebSoundDriver::isOpen() const { return opened_ && jsSoundRunning(); }

std::size_t WebSoundDriver::lead() const { return opened_ ? static_cast<std::size_t>(jsSoundLead()) : 0; }

std::uint64_t WebSoundDriver::restarts() const {
    return opened_ ? static_cast<std::uint64_t>(jsSoundRestarts()) : 0;
}

void WebSoundDriver::pump() {
    if (!isOpen()) return;
    for (std::size_t ahead = lead(); ahead + kBlock <= kLead + kGranule; ahead += kBlock) {
        fill_(block_.data(), kBlock);
        jsSoundPost(block_.data(), static_cast<int>(kBlock));
    }
}

std::optional<double> WebSoundDriver::secondsUntilRefill() const {
    if (!isOpen()) return std::nullopt;
    std::size_t ahead = lead();
    return ahead > kLowWater ? static_cast<double>(ahead - kLowWater) / rate_ : 0.0;
}

}  // namespace rt::web
