#include "runtime/web/web_sound_driver.h"

#include <emscripten.h>

#include <algorithm>

namespace rt::web {

namespace {

// The main thread's side of the output. The page owns the audio context
// (Module.page.audio: made inside the start tap, where a browser lets sound
// start, and shared with the microphone); this makes the worklet node (or
// the ScriptProcessor) on it, feeds it the posted blocks and counts what it
// played. While a block is played the node says so; when that finds the
// lead low, the wasm is asked to top it up (course_audio_pump).
EM_JS(int, jsSoundOpen, (int rate, int lowWater), {
    const audio = Module.page.audio;
    const ctx = audio.ensure();
    if (!ctx) return 0;
    const driver = {
        ctx, node: null, ready: false, posted: 0, played: 0, queue: [], head: 0, closed: false,
        heard(played) {
            this.played = played;
            if (this.posted - this.played < lowWater && Module._course_audio_pump()) Module.page.wake();
        },
    };
    Module.soundDriver = driver;
    const output = audio.output();
    const useProcessor = () => {
        // No worklets (or their module did not load): the same blocks,
        // played by a ScriptProcessor on the main thread.
        const node = ctx.createScriptProcessor(1024, 0, 2);
        node.onaudioprocess = (event) => {
            const left = event.outputBuffer.getChannelData(0), right = event.outputBuffer.getChannelData(1);
            let at = 0;
            while (at < left.length && driver.queue.length) {
                const block = driver.queue[0];
                const frames = Math.min(left.length - at, block.length / 2 - driver.head);
                for (let i = 0; i < frames; ++i) {
                    left[at + i] = block[2 * (driver.head + i)];
                    right[at + i] = block[2 * (driver.head + i) + 1];
                }
                at += frames;
                driver.head += frames;
                driver.played += frames;
                if (driver.head * 2 >= block.length) { driver.queue.shift(); driver.head = 0; }
            }
            left.fill(0, at);
            right.fill(0, at);
            driver.heard(driver.played);
        };
        node.connect(output);
        driver.node = node;
        driver.post = (block) => driver.queue.push(block);
        driver.ready = true;
    };
    if (ctx.audioWorklet && typeof AudioWorkletNode === "function") {
        ctx.audioWorklet.addModule("sound_worklet.js").then(() => {
            if (driver.closed) return;
            const node = new AudioWorkletNode(ctx, "course-sound", { numberOfInputs: 0, outputChannelCount: [2] });
            node.port.onmessage = (event) => driver.heard(event.data);
            node.connect(output);
            driver.node = node;
            driver.post = (block) => node.port.postMessage(block, [block.buffer]);
            driver.ready = true;
            if (Module._course_audio_pump()) Module.page.wake();
        }, (error) => {
            console.warn("sound: no audio worklet (" + error + "); playing through a script processor");
            if (!driver.closed) useProcessor();
        });
    } else {
        useProcessor();
    }
    return 1;
});

EM_JS(int, jsSoundRunning, (), {
    const driver = Module.soundDriver;
    return driver && driver.ready && driver.ctx.state === "running" ? 1 : 0;
});

EM_JS(double, jsSoundLead, (), {
    const driver = Module.soundDriver;
    return driver ? driver.posted - driver.played : 0;
});

EM_JS(void, jsSoundPost, (const float* samples, int frames), {
    const driver = Module.soundDriver;
    driver.post(HEAPF32.slice(samples >> 2, (samples >> 2) + 2 * frames));
    driver.posted += frames;
});

EM_JS(void, jsSoundClose, (), {
    const driver = Module.soundDriver;
    if (!driver) return;
    driver.closed = true;
    if (driver.node) {
        if (driver.node.port) driver.node.port.onmessage = null;
        else driver.node.onaudioprocess = null;
        driver.node.disconnect();
    }
    Module.soundDriver = null;
});

}  // namespace

WebSoundDriver::~WebSoundDriver() { close(); }

Result<void> WebSoundDriver::open(int rate, Fill fill) {
    if (opened_) close();
    if (!jsSoundOpen(rate, static_cast<int>(kLowWater))) return Error{"this browser has no Web Audio"};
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

std::size_t WebSoundDriver::lead() const {
    return opened_ ? static_cast<std::size_t>(std::max(0.0, jsSoundLead())) : 0;
}

void WebSoundDriver::pump() {
    if (!isOpen()) return;
    for (std::size_t ahead = lead(); ahead < kLead; ahead += kBlock) {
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
