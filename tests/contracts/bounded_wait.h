#pragma once
// Waiting in a contract suite for a device that delivers in its own time:
// the desktop's on threads of its own, the browser's through the page's
// event loop, which runs only while the test gives the thread back (the
// browser's suite is built with Asyncify, and a pause yields to the page).
// Never a timing check: only a bound on a hang.

#include <chrono>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace contracts {

inline void pause(std::chrono::milliseconds duration) {
#ifdef __EMSCRIPTEN__
    emscripten_sleep(static_cast<unsigned>(duration.count()));
#else
    std::this_thread::sleep_for(duration);
#endif
}

// Whether `done` came true within about two seconds (eight in the browser,
// whose worklet module and media stream load first).
template <class Done>
bool eventually(Done done) {
#ifdef __EMSCRIPTEN__
    constexpr int kTries = 1600;
#else
    constexpr int kTries = 400;
#endif
    for (int i = 0; i < kTries; ++i) {
        if (done()) return true;
        pause(std::chrono::milliseconds(5));
    }
    return done();
}

}  // namespace contracts
