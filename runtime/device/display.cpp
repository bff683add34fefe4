#include "runtime/device/display.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace rt::device {

namespace {

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Drivers that show nothing to anybody: taken only on request.
bool drawsNowhere(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// Without a runtime folder or a socket handed over, a Wayland client cannot
// connect, and trying only makes the Wayland library print its own line.
bool waylandReachable() {
    return isSet("WAYLAND_SOCKET") || isSet("XDG_RUNTIME_DIR");
}

}  // namespace

Result<void> startDisplay() {
    constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_WasInit(SDL_INIT_VIDEO)) return {};
    if (isSet("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(kSubsystems) == 0) return {};
        return Error{std::string("no display (") + SDL_GetError() + ")"};
    }
    // SDL takes a comma-separated list of drivers to try in turn.
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        std::string_view name = SDL_GetVideoDriver(i);
        if (drawsNowhere(name) || (name == "wayland" && !waylandReachable())) continue;
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    }
    if (!drivers.empty()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
        if (SDL_InitSubSystem(kSubsystems) == 0) return {};
    }
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
        return Error{"no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"};
    // Named as the user set them, so a wrong one can be seen.
    std::string tried;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!isSet(variable)) continue;
        if (!tried.empty()) tried += " or ";
        tried += std::string(variable) + "=" + std::getenv(variable);
    }
    return Error{"no display (cannot open " + tried + ")"};
}

}  // namespace rt::device
