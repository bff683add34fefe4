/*
 * Runs a stage against SDL until it ends. runMainLoop builds a Loop, whose run repeats three
 * steps: runFrame, a drawing if one is needed, and a sleep. runFrame calls back into Host, which
 * asks the clock for ticks, sends SDL's events through handle and key to the router, and pumps the
 * sound and the microphone. The steps share closed and redraw, which the event handlers set and
 * run reads after the frame. prepareSdl has to come before SDL's video starts, since the
 * screensaver hint is read at that moment.
 */
#include "runtime/device/main_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "runtime/device/device_services.h"
#include "runtime/device/frame_clock.h"
#include "runtime/device/input_router.h"
#include "runtime/device/renderer.h"
#include "runtime/device/scene_digest.h"
#include "runtime/device/steady_clock.h"
#include "runtime/frame.h"
#include "runtime/stage.h"

namespace rt::device {

namespace {

class SdlClipboard final : public Clipboard {
public:
    // SDL hands over an allocated string that the caller must release with SDL_free, so it is
    // copied first. A null result reads as empty text.
    std::string text() override {
        char* t = SDL_GetClipboardText();
        std::string copy = t ? t : "";
        SDL_free(t);
        return copy;
    }
    void setText(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
};

// Stage, services and window are held by reference and must outlive the loop. Renderer stands
// before router because members are built in declaration order and the router is given the
// renderer's address.
struct Loop {
    Stage& stage;
    DeviceServices& services;
    DeviceWindow& window;
    Renderer renderer;
    InputRouter router;
    SdlClipboard clipboard;
    FrameClock clock;
    LoopOptions options;
    bool redraw = true;
    bool closed = false;
    // Its starting value does not matter: redraw begins true, so the first drawing happens
    // whatever the digest is.
    std::uint64_t drawnDigest = 0;

    Loop(Stage& s, DeviceServices& d, DeviceWindow& w, const LoopOptions& o)
        : stage(s), services(d), window(w), router(s, d.events, &renderer), clock(s.library().frameRate), options(o) {
        // The router needs the size at the start; later sizes reach it through
        // SDL_WINDOWEVENT_SIZE_CHANGED.
        int width, height;
        window.size(width, height);
        router.setWindowSize(width, height);
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            closed = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                router.setWindowSize(e.window.data1, e.window.data2);
                redraw = true;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESTORED:
                redraw = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                router.foreground(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                router.foreground(false);
                break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            router.foreground(false);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            router.foreground(true);
            redraw = true;
            break;
        // The stage itself has not changed here, so its digest would match the last one. Only
        // redraw gets the picture drawn again.
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            redraw = true;
            break;
        case SDL_MOUSEMOTION:
            router.pointerMove(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) router.pointerDown(e.button.x, e.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) router.pointerUp(e.button.x, e.button.y);
            break;
        case SDL_KEYDOWN:
            key(e.key);
            break;
        case SDL_TEXTINPUT:
            router.text(e.text.text);
            break;
        // For an added device SDL's `which` is an index into the device list, for a removed one it
        // is the id of an opened device. That is why only removal passes it on.
        case SDL_AUDIODEVICEADDED:
            if (e.adevice.iscapture) services.microphone.deviceAdded();
            else services.audio.deviceAdded();
            break;
        case SDL_AUDIODEVICEREMOVED:
            if (e.adevice.iscapture) services.microphone.deviceRemoved(e.adevice.which);
            else services.audio.deviceRemoved(e.adevice.which);
            break;
        }
    }

    // Every key but Back is reported by name first, then tried as an editing key if the router
    // wants text. Typed characters do not come from here but from SDL_TEXTINPUT.
    void key(const SDL_KeyboardEvent& k) {
        SDL_Keycode sym = k.keysym.sym;
        if (sym == SDLK_AC_BACK) {
            router.keyDown(Key::Back, "back");
            return;
        }
        router.keyDown(Key::Other, SDL_GetKeyName(sym));
        if (!router.wantsText()) return;
        bool command = (k.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
        Selection selection = (k.keysym.mod & KMOD_SHIFT) ? Selection::Extend : Selection::Collapse;
        switch (sym) {
        case SDLK_BACKSPACE: router.edit(EditKey::Backspace, selection, &clipboard); break;
        case SDLK_DELETE: router.edit(EditKey::Delete, selection, &clipboard); break;
        case SDLK_LEFT: router.edit(EditKey::Left, selection, &clipboard); break;
        case SDLK_RIGHT: router.edit(EditKey::Right, selection, &clipboard); break;
        case SDLK_HOME: router.edit(EditKey::Home, selection, &clipboard); break;
        case SDLK_END: router.edit(EditKey::End, selection, &clipboard); break;
        // Without Ctrl or the GUI key, these four letters are plain typing and must not edit here.
        case SDLK_a: if (command) router.edit(EditKey::SelectAll, selection, &clipboard); break;
        case SDLK_c: if (command) router.edit(EditKey::Copy, selection, &clipboard); break;
        case SDLK_x: if (command) router.edit(EditKey::Cut, selection, &clipboard); break;
        case SDLK_v: if (command) router.edit(EditKey::Paste, selection, &clipboard); break;
        default: break;
        }
    }

    // A limit of 0 ticks is reached at once, so run then returns without a single frame.
    bool over() const {
        return closed || stage.exited() || (options.quitAfterTicks && stage.tickCount() >= *options.quitAfterTicks);
    }

    // --- the frame's platform side (runtime/frame.h) ---------------------------
    struct Host final : FrameHost {
        Loop& loop;
        // Set by ticksDue and reused by pumpDevices, so that the clock and the sound output work
        // from the same instant within a frame.
        double now = 0;
        explicit Host(Loop& l) : loop(l) {}
        std::uint64_t ticksDue() override {
            now = steadySeconds();
            auto due = static_cast<std::uint64_t>(loop.clock.advance(now, loop.services.audio.clockSeconds(now)));
            if (loop.options.quitAfterTicks) {
                std::uint64_t done = loop.stage.tickCount();
                // Keeps a late frame from overshooting the limit: with a limit of 100, 98 ticks
                // done and 5 due, only 2 are run. The comparison comes first because the
                // subtraction is unsigned and would wrap.
                std::uint64_t left = *loop.options.quitAfterTicks > done ? *loop.options.quitAfterTicks - done : 0;
                due = std::min(due, left);
            }
            return due;
        }
        void collectInput() override {
            // The test of over() precedes each poll, so events behind the one that closed the
            // window stay in the queue.
            SDL_Event e;
            while (!loop.over() && SDL_PollEvent(&e)) loop.handle(e);
        }
        void pumpDevices() override {
            loop.services.audio.pump(now);
            loop.services.microphone.pump();
        }
        bool ended() const override { return loop.closed; }
    };

    int run() {
        Host host(*this);
        while (!over()) {
            FrameReport frame = runFrame(stage, host);
            // The frame may have ended the loop; leaving here skips a last drawing and a last
            // sleep.
            if (over()) break;

            double x, y, w, h;
            bool typing = router.focusedBox(x, y, w, h);
            window.setTextInput(typing, int(x), int(y), int(std::ceil(w)), int(std::ceil(h)));
            // The digest walks the whole stage, so it is computed only if the frame reports a
            // change or a redraw was asked for.
            if (frame.changed || redraw) {
                std::uint64_t digest = sceneDigest(stage);
                if (redraw || digest != drawnDigest) window.present(renderer, stage);
                drawnDigest = digest;
                redraw = false;
            }
            double wait = clock.secondsToNextTick(steadySeconds());
            // Rounded up so as not to wake before the tick: 12.3 ms waits 13. Rounded down, the
            // last 0.3 ms would become 0 and the loop would spin through it.
            int ms = static_cast<int>(std::ceil(wait * 1000));
            // With a null event SDL only waits and leaves the event queued, for collectInput to
            // take in the next frame.
            if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
        }
        return stage.exited() ? stage.exitCode() : 0;
    }
};

}  // namespace

void prepareSdl() {
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Touch arrives as the pointer: SDL's mouse events made from touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // Keeping awake is asked for by the content, not assumed.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

int runMainLoop(Stage& stage, DeviceServices& services, DeviceWindow& window, const LoopOptions& options) {
    Loop loop(stage, services, window, options);
    return loop.run();
}

}  // namespace rt::device
