/*
 * Opens an SDL window, puts rendered frames on it and turns SDL's events into WindowEvents.
 * DeviceWindow::open settles how frames reach the screen for the window's whole life: straight
 * into the window's surface when onSurface_ is set, otherwise through pixels_, a streaming texture
 * and SDL's renderer. Both present calls and pixelSize follow that choice. poll passes queued
 * events through translate, which drops those of no interest and uses keyOf and editKeyOf for
 * keys. The hints in prepareSdl have to be set before video starts.
 */
#include "runtime/device/device_window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "runtime/renderer.h"
#include "runtime/stage.h"

namespace rt::device {

// From here on w owns whatever has been made, so an early error return frees the half-built window
// through the destructor, which skips null members.
Result<std::unique_ptr<DeviceWindow>> DeviceWindow::open(const std::string& title, double stageWidth,
                                                         double stageHeight, WindowMode mode) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Error{std::string("no display to open a window on (") + SDL_GetError() + ")"};
    std::unique_ptr<DeviceWindow> w(new DeviceWindow());
    w->mode_ = mode;
    // A desktop window starts at the stage's size, made smaller to fit the
    // screen when it would not.
    int width = static_cast<int>(std::lround(stageWidth)), height = static_cast<int>(std::lround(stageHeight));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // The cap of 1.0 means the window is never enlarged. A 1600 by 1200 stage on a usable area
        // of 1920 by 1000 gives 1.08 and 0.75, so the window becomes 1200 by 900.
        double fit = std::min({1.0, 0.9 * usable.w / width, 0.9 * usable.h / height});
        width = std::max(1, static_cast<int>(width * fit));
        height = std::max(1, static_cast<int>(height * fit));
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (mode == WindowMode::FullScreen) {
        // The desktop kind of full screen keeps the display's current video mode instead of
        // switching it.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made at the screen's size from the start: without a window
        // manager (a bare X server) the full-screen request alone leaves the
        // window at its first size.
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0) {
            width = screen.w;
            height = screen.h;
        }
    }
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->window_) return Error{std::string("no display to open a window on (") + SDL_GetError() + ")"};
    // The window's own pixels where the system has them natively; a
    // texture through the renderer otherwise.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string_view name = driver ? driver : "";
    if (name == "x11" || name == "dummy" || name == "offscreen") {
        // Set before the surface is asked for, as SDL may otherwise back the window surface with
        // an accelerated texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Surface* surface = SDL_GetWindowSurface(w->window_)) {
            Uint32 format = surface->format->format;
            // Any other pixel layout leaves onSurface_ false, and the window falls back to the
            // renderer below.
            w->onSurface_ = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
        }
    }
    if (!w->onSurface_) {
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
        if (!w->renderer_) return Error{std::string("cannot draw in the window (") + SDL_GetError() + ")"};
    }
    // Either cursor may be null where the system has none; setCursor then leaves the current one,
    // so this is no error.
    w->arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    w->hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    // Brings SDL in line with textInput_, which starts false; setTextInput skips calls that change
    // nothing and would not correct a difference.
    SDL_StopTextInput();  // on only while an editable field has the focus
    return w;
}

// What depends on something goes first: the texture before its renderer, the renderer before its
// window. The window surface belongs to SDL and goes with the window.
DeviceWindow::~DeviceWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (arrow_) SDL_FreeCursor(arrow_);
    if (hand_) SDL_FreeCursor(hand_);
    if (window_) SDL_DestroyWindow(window_);
}

void DeviceWindow::setFullScreen(bool on) {
    // A window opened as Windowed ignores requests for full screen, whoever makes them.
    if (mode_ == WindowMode::Windowed) return;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void DeviceWindow::setCursor(Cursor cursor) {
    SDL_Cursor* c = cursor == Cursor::Hand ? hand_ : arrow_;
    if (c) SDL_SetCursor(c);
}

void DeviceWindow::size(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

// Asks whichever path draws the frames. When neither can answer, the size in window coordinates
// stands in, which may be smaller than the real one on a high-density screen.
void DeviceWindow::pixelSize(int& width, int& height) const {
    if (onSurface_) {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface) {
            width = surface->w;
            height = surface->h;
            return;
        }
    }
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) size(width, height);
}

std::uint32_t DeviceWindow::id() const { return SDL_GetWindowID(window_); }

void DeviceWindow::setTextInput(bool on, int x, int y, int width, int height) {
    if (on) {
        // Updated on each call with the field on, before the early return, so that input methods
        // follow a field that moves while text input is already running.
        SDL_Rect box{x, y, width, height};
        SDL_SetTextInputRect(&box);
    }
    if (on == textInput_) return;
    textInput_ = on;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

// An empty region stands for the whole frame throughout the present functions.
void DeviceWindow::present(Renderer& renderer, Stage& stage) { presentRegion(renderer, stage, Rect{}); }

namespace {

// The whole pixels of a `width` by `height` frame that cover a stage region
// (all of them for an empty one), as the renderer rounds them.
SDL_Rect pixelsOf(const Rect& region, const Library& library, int width, int height) {
    // Written as "not greater than zero" so that a NaN stage size is caught too, before the
    // divisions.
    if (region.empty() || !(library.stageWidth > 0) || !(library.stageHeight > 0)) return SDL_Rect{0, 0, width, height};
    double sx = width / library.stageWidth, sy = height / library.stageHeight;
    // Rounds outwards so that partly covered edge pixels are included. At a scale of 1.5, a region
    // from 10.5 to 30.5 spans 15.75 to 45.75 and takes pixels 15 up to 46, a width of 31.
    int x0 = static_cast<int>(std::floor(std::max(0.0, region.x * sx)));
    int y0 = static_cast<int>(std::floor(std::max(0.0, region.y * sy)));
    int x1 = static_cast<int>(std::ceil(std::min<double>(width, (region.x + region.width) * sx)));
    int y1 = static_cast<int>(std::ceil(std::min<double>(height, (region.y + region.height) * sy)));
    // A region wholly outside the frame gives a negative difference; it becomes zero, and the
    // callers then put nothing on the screen.
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

void DeviceWindow::presentRegion(Renderer& renderer, Stage& stage, const Rect& region) {
    if (onSurface_) presentOnSurface(renderer, stage, region);
    else presentThroughTexture(renderer, stage, region);
}

void DeviceWindow::presentOnSurface(Renderer& renderer, Stage& stage, const Rect& region) {
    // Valid until the window's size changes; SDL makes a new one then (and
    // says so: the loop then draws everything).
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target || target->w <= 0 || target->h <= 0) return;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    // RGB888 is the same words as ARGB8888 with the top byte unused.
    PixelFrame frame{static_cast<std::uint8_t*>(target->pixels), target->w, target->h, target->pitch,
                     target->format->format != SDL_PIXELFORMAT_ARGB8888};
    SDL_Rect shown = pixelsOf(region, stage.library(), target->w, target->h);
    if (region.empty()) renderer.draw(stage, frame);
    else renderer.drawRegion(stage, frame, region);
    // Unlocked before SDL copies the pixels to the screen; only the redrawn rectangle is sent.
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (shown.w > 0 && shown.h > 0) SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
}

void DeviceWindow::presentThroughTexture(Renderer& renderer, Stage& stage, const Rect& region) {
    int width = 0, height = 0;
    pixelSize(width, height);
    if (width <= 0 || height <= 0) return;
    bool whole = region.empty();
    // A new texture has no defined content and pixels_ is cleared with it, so a partial request is
    // widened to a whole frame.
    if (!texture_ || width != textureWidth_ || height != textureHeight_) {
        if (texture_) SDL_DestroyTexture(texture_);
        // ARGB8888: native-endian words, alpha on top, as a PixelFrame has them.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture_) return;
        // The size is noted only once the texture exists; after a failure texture_ is null, and
        // the next present tries again.
        textureWidth_ = width;
        textureHeight_ = height;
        pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        whole = true;
    }
    PixelFrame frame{reinterpret_cast<std::uint8_t*>(pixels_.data()), width, height, 4 * width, false};
    // Takes whole into account rather than the region alone, so a fresh texture is filled
    // completely.
    SDL_Rect shown = pixelsOf(whole ? Rect{} : region, stage.library(), width, height);
    if (whole) renderer.draw(stage, frame);
    else renderer.drawRegion(stage, frame, region);
    if (shown.w <= 0 || shown.h <= 0) return;
    // The offset counts pixels and the pitch counts bytes: in a frame 1200 wide, a rectangle at x
    // 15, y 2 starts at word 2415, with rows 4800 bytes apart.
    const std::uint32_t* first = pixels_.data() + static_cast<std::size_t>(shown.y) * width + shown.x;
    SDL_UpdateTexture(texture_, &shown, first, 4 * width);
    // The whole texture is copied even after a partial update, because the renderer's back buffer
    // is not kept from one present to the next.
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

std::string DeviceWindow::SdlClipboard::text() {
    // SDL allocates this string and the caller must release it, hence the copy before SDL_free.
    char* t = SDL_GetClipboardText();
    std::string copy = t ? t : "";
    SDL_free(t);
    return copy;
}

void DeviceWindow::SdlClipboard::setText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

Clipboard& DeviceWindow::clipboard() { return clipboard_; }

// Returns one event per call and false once the queue is empty. Dropped events also go through
// translate, so the caller's event is overwritten even when the result is false.
bool DeviceWindow::poll(WindowEvent& event) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (translate(e, event)) return true;
    return false;
}

void DeviceWindow::wait(double seconds) {
    // Rounded up so that a short wait does not become zero: 0.0042 seconds waits 5 ms. Zero or
    // less returns at once.
    int ms = static_cast<int>(std::ceil(seconds * 1000));
    // With a null event SDL leaves what arrived in the queue, where poll finds it.
    if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
}

namespace {

// The runtime's key for an SDL keycode: the one place SDL's keys are named.
Key keyOf(SDL_Keycode code) {
    // These three ranges map by offset, so Key must keep its letters, digits and function keys
    // consecutive and in SDL's order: SDLK_c lies 2 after SDLK_a and becomes Key::A plus 2.
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    switch (code) {
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_RETURN: return Key::Return;
    case SDLK_KP_ENTER: return Key::KeypadEnter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_TAB: return Key::Tab;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    default: return Key::Other;
    }
}

// The editing an SDL key asks of a focused field; the letters only with
// Ctrl (or the command key).
std::optional<EditKey> editKeyOf(const SDL_Keysym& keysym) {
    bool command = (keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (keysym.sym) {
    case SDLK_BACKSPACE: return EditKey::Backspace;
    case SDLK_DELETE: return EditKey::Delete;
    case SDLK_LEFT: return EditKey::Left;
    case SDLK_RIGHT: return EditKey::Right;
    case SDLK_HOME: return EditKey::Home;
    case SDLK_END: return EditKey::End;
    // Without the modifier a letter is no edit command; the character itself arrives separately as
    // SDL_TEXTINPUT.
    case SDLK_a: return command ? std::optional(EditKey::SelectAll) : std::nullopt;
    case SDLK_c: return command ? std::optional(EditKey::Copy) : std::nullopt;
    case SDLK_x: return command ? std::optional(EditKey::Cut) : std::nullopt;
    case SDLK_v: return command ? std::optional(EditKey::Paste) : std::nullopt;
    default: return std::nullopt;
    }
}

}  // namespace

bool DeviceWindow::translate(const SDL_Event& e, WindowEvent& event) {
    using Type = WindowEvent::Type;
    // Cleared first so that no field of an earlier event shows through in a type that does not set
    // it.
    event = WindowEvent{};
    // Returns true so that the mouse cases can return its result directly; for buttons other than
    // the left one the && stops before it and the event is dropped.
    auto pointer = [&](Type type, int x, int y) {
        event.type = type;
        event.x = x;
        event.y = y;
        return true;
    };
    switch (e.type) {
    case SDL_QUIT:
        event.type = Type::Closed;
        return true;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        // SDL sends this for each change of size, including those the program asks for. The
        // numbers are window coordinates, not pixels.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            event.type = Type::Resized;
            event.width = e.window.data1;
            event.height = e.window.data2;
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
            event.type = Type::Exposed;
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            event.type = Type::Foreground;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            event.type = Type::Background;
            return true;
        }
        return false;
    case SDL_APP_WILLENTERBACKGROUND:
        event.type = Type::Background;
        return true;
    case SDL_APP_DIDENTERFOREGROUND:
        // Back in front: also draw again, what was shown may be gone.
        event.type = Type::Foreground;
        return true;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        event.type = Type::Exposed;
        return true;
    case SDL_MOUSEMOTION:
        return pointer(Type::PointerMove, e.motion.x, e.motion.y);
    case SDL_MOUSEBUTTONDOWN:
        return e.button.button == SDL_BUTTON_LEFT && pointer(Type::PointerDown, e.button.x, e.button.y);
    case SDL_MOUSEBUTTONUP:
        return e.button.button == SDL_BUTTON_LEFT && pointer(Type::PointerUp, e.button.x, e.button.y);
    case SDL_KEYDOWN:
        event.type = Type::KeyDown;
        event.key = keyOf(e.key.keysym.sym);
        // The back key leaves early, with edit and selection at their defaults, as it is no
        // editing key.
        if (event.key == Key::Back) return true;
        event.edit = editKeyOf(e.key.keysym);
        event.selection = (e.key.keysym.mod & KMOD_SHIFT) ? Selection::Extend : Selection::Collapse;
        return true;
    case SDL_TEXTINPUT:
        event.type = Type::Text;
        event.text = e.text.text;
        return true;
    case SDL_AUDIODEVICEADDED:
        event.type = e.adevice.iscapture ? Type::CaptureAdded : Type::OutputAdded;
        // For an added device SDL gives an index into its device list, but for a removed one the
        // id of the opened device, so the two numbers cannot be compared.
        event.device = e.adevice.which;
        return true;
    case SDL_AUDIODEVICEREMOVED:
        event.type = e.adevice.iscapture ? Type::CaptureRemoved : Type::OutputRemoved;
        event.device = e.adevice.which;
        return true;
    }
    return false;
}

void prepareSdl() {
    // With this hint the back key arrives as SDLK_AC_BACK, which keyOf turns into Key::Back.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Touch arrives as the pointer: SDL's mouse events made from touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // Keeping awake is asked for by the content, not assumed.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

void SdlKeepAwake::set(bool on) {
    // Keeps what was asked for, which isOn reports without consulting SDL.
    on_ = on;
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

}  // namespace rt::device
