#include "runtime/device/device_window.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "runtime/device/renderer.h"
#include "runtime/stage.h"

namespace rt::device {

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
        double fit = std::min({1.0, 0.9 * usable.w / width, 0.9 * usable.h / height});
        width = std::max(1, static_cast<int>(width * fit));
        height = std::max(1, static_cast<int>(height * fit));
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (mode == WindowMode::FullScreen) {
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
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Surface* surface = SDL_GetWindowSurface(w->window_)) {
            Uint32 format = surface->format->format;
            w->onSurface_ = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
        }
    }
    if (!w->onSurface_) {
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
        if (!w->renderer_) return Error{std::string("cannot draw in the window (") + SDL_GetError() + ")"};
    }
    w->arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    w->hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    SDL_StopTextInput();  // on only while an editable field has the focus
    return w;
}

DeviceWindow::~DeviceWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (arrow_) SDL_FreeCursor(arrow_);
    if (hand_) SDL_FreeCursor(hand_);
    if (window_) SDL_DestroyWindow(window_);
}

void DeviceWindow::setFullScreen(bool on) {
    if (mode_ == WindowMode::Windowed) return;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void DeviceWindow::setCursor(Cursor cursor) {
    SDL_Cursor* c = cursor == Cursor::Hand ? hand_ : arrow_;
    if (c) SDL_SetCursor(c);
}

void DeviceWindow::size(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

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
        SDL_Rect box{x, y, width, height};
        SDL_SetTextInputRect(&box);
    }
    if (on == textInput_) return;
    textInput_ = on;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

void DeviceWindow::present(Renderer& renderer, Stage& stage) {
    if (onSurface_) presentOnSurface(renderer, stage);
    else presentThroughTexture(renderer, stage);
}

void DeviceWindow::presentOnSurface(Renderer& renderer, Stage& stage) {
    // Valid until the window's size changes; SDL makes a new one then.
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target || target->w <= 0 || target->h <= 0) return;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    // RGB888 is the same words as ARGB8888 with the top byte unused.
    cairo_format_t format =
        target->format->format == SDL_PIXELFORMAT_ARGB8888 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(target->pixels),
                                                                   format, target->w, target->h, target->pitch);
    cairo_t* cr = cairo_create(surface);
    renderer.draw(stage, cr, target->w, target->h);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    SDL_UpdateWindowSurface(window_);
}

void DeviceWindow::presentThroughTexture(Renderer& renderer, Stage& stage) {
    int width = 0, height = 0;
    pixelSize(width, height);
    if (width <= 0 || height <= 0) return;
    if (!texture_ || width != textureWidth_ || height != textureHeight_) {
        if (texture_) SDL_DestroyTexture(texture_);
        // ARGB8888 is Cairo's ARGB32: native-endian words, alpha on top.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture_) return;
        textureWidth_ = width;
        textureHeight_ = height;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels),
                                                                   CAIRO_FORMAT_ARGB32, width, height, pitch);
    cairo_t* cr = cairo_create(surface);
    renderer.draw(stage, cr, width, height);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    SDL_UnlockTexture(texture_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void DevicePlatform::attach(DeviceWindow* window) {
    window_ = window;
    if (!window_) return;
    if (displayStateSet_) window_->setFullScreen(displayState_ == DisplayState::FullScreenInteractive);
    window_->setCursor(cursor_);
}

void DevicePlatform::setDisplayState(DisplayState state) {
    displayState_ = state;
    displayStateSet_ = true;
    if (window_) window_->setFullScreen(state == DisplayState::FullScreenInteractive);
}

void DevicePlatform::setKeepAwake(bool on) {
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

void DevicePlatform::setCursor(Cursor cursor) {
    cursor_ = cursor;
    if (window_) window_->setCursor(cursor);
}

void DevicePlatform::exit(int code) {
    exitRequested_ = true;
    exitCode_ = code;
}

}  // namespace rt::device
