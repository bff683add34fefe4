#pragma once
// The application's one window (SDL2): full screen by default, or a
// resizable desktop window. It shows frames drawn by the Renderer at the
// window's real pixel size, which on a high-density screen is larger than
// its size in window coordinates.
//
// Frames are drawn on the processor, so where the system offers the
// window's own pixels (X11 shared memory) Cairo draws straight into them:
// no texture upload, and no graphics driver loaded (Mesa's alone weighs
// some 90 MB). Elsewhere the frame goes to the screen as a streaming texture
// through SDL's renderer.

#include <memory>
#include <string>

#include "runtime/platform.h"
#include "runtime/result.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;

namespace rt {
class Stage;
}

namespace rt::device {

class Renderer;

enum class WindowMode { FullScreen, Windowed };

class DeviceWindow {
public:
    // Fails with a message when there is no display to open a window on.
    static Result<std::unique_ptr<DeviceWindow>> open(const std::string& title, double stageWidth,
                                                      double stageHeight, WindowMode mode);
    ~DeviceWindow();
    DeviceWindow(const DeviceWindow&) = delete;
    DeviceWindow& operator=(const DeviceWindow&) = delete;

    // Full screen on request of the content, unless the learner asked for a
    // desktop window (--windowed), which then stays.
    void setFullScreen(bool on);
    void setCursor(Cursor cursor);
    // Draws the stage and shows it.
    void present(Renderer& renderer, Stage& stage);
    // Size in window coordinates (pointer positions) and in pixels.
    void size(int& width, int& height) const;
    void pixelSize(int& width, int& height) const;
    std::uint32_t id() const;
    // Text input (and the on-screen keyboard where there is one) while an
    // editable field has the focus; `box` in window coordinates.
    void setTextInput(bool on, int x, int y, int width, int height);

private:
    DeviceWindow() = default;
    void presentOnSurface(Renderer& renderer, Stage& stage);
    void presentThroughTexture(Renderer& renderer, Stage& stage);

    SDL_Window* window_ = nullptr;
    bool onSurface_ = false;  // drawing into the window's own pixels
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    SDL_Cursor* arrow_ = nullptr;
    SDL_Cursor* hand_ = nullptr;
    WindowMode mode_ = WindowMode::FullScreen;
    bool textInput_ = false;
};

// The platform of a desktop (or phone) run, on its window.
// Requests made before the window exists (the content's first frame runs
// while the package is opened) are kept and applied when it is attached.
class DevicePlatform final : public Platform {
public:
    void attach(DeviceWindow* window);

    void setDisplayState(DisplayState state) override;
    void setStageAlign(StageAlign) override {}      // the drawing aligns top-left, always
    void setStageScaleMode(StageScaleMode) override {}  // and scales by exact fit, always
    void setKeepAwake(bool on) override;
    void setCursor(Cursor cursor) override;
    void exit(int code) override;

    bool exitRequested() const { return exitRequested_; }
    int exitCode() const { return exitCode_; }

private:
    DeviceWindow* window_ = nullptr;
    DisplayState displayState_ = DisplayState::Normal;
    bool displayStateSet_ = false;
    Cursor cursor_ = Cursor::Arrow;
    bool exitRequested_ = false;
    int exitCode_ = 0;
};

}  // namespace rt::device
