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

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/keep_awake.h"
#include "runtime/platform.h"
#include "runtime/result.h"
#include "runtime/window.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
union SDL_Event;

namespace rt::device {

// Sets what SDL must know before it starts (the device's back key is handed
// to the application rather than closing it). Call once, first.
void prepareSdl();

enum class WindowMode { FullScreen, Windowed };

class DeviceWindow final : public Window {
public:
    // Fails with a message when there is no display to open a window on.
    static Result<std::unique_ptr<DeviceWindow>> open(const std::string& title, double stageWidth,
                                                      double stageHeight, WindowMode mode);
    ~DeviceWindow() override;
    DeviceWindow(const DeviceWindow&) = delete;
    DeviceWindow& operator=(const DeviceWindow&) = delete;

    void setFullScreen(bool on) override;
    void setCursor(Cursor cursor) override;
    void present(Renderer& renderer, Stage& stage) override;
    void presentRegion(Renderer& renderer, Stage& stage, const Rect& region) override;
    void size(int& width, int& height) const override;
    void pixelSize(int& width, int& height) const override;
    void setTextInput(bool on, int x, int y, int width, int height) override;
    bool poll(WindowEvent& event) override;
    void wait(double seconds) override;
    Clipboard& clipboard() override;

    std::uint32_t id() const;

private:
    struct SdlClipboard final : Clipboard {
        std::string text() override;
        void setText(const std::string& text) override;
    };

    DeviceWindow() = default;
    void presentOnSurface(Renderer& renderer, Stage& stage, const Rect& region);
    void presentThroughTexture(Renderer& renderer, Stage& stage, const Rect& region);
    // The window event an SDL event stands for; false for one that matters
    // not to the application.
    static bool translate(const SDL_Event& e, WindowEvent& event);

    SDL_Window* window_ = nullptr;
    bool onSurface_ = false;  // drawing into the window's own pixels
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    std::vector<std::uint32_t> pixels_;  // the frame behind the texture, kept for partial redraws
    SDL_Cursor* arrow_ = nullptr;
    SDL_Cursor* hand_ = nullptr;
    WindowMode mode_ = WindowMode::FullScreen;
    bool textInput_ = false;
    SdlClipboard clipboard_;
};

// SDL's screen saver held off while the content asks to keep awake.
class SdlKeepAwake final : public KeepAwake {
public:
    void set(bool on) override;
    bool isOn() const override { return on_; }

private:
    bool on_ = false;
};

}  // namespace rt::device
