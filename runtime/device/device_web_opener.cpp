#include "runtime/device/device_web_opener.h"

#include <SDL.h>

#include <cstdio>

#include "runtime/web_address.h"

namespace rt::device {

void DeviceWebOpener::open(const std::string& url) {
    if (!rt::isWebAddress(url)) {
        std::fprintf(stderr, "course-player: not opening \"%s\": not an http or https address\n", url.c_str());
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0)
        std::fprintf(stderr, "course-player: cannot open %s in the browser: %s\n", url.c_str(), SDL_GetError());
}

}  // namespace rt::device
