#pragma once
// The device-facing services one run uses. Headless ones for tests and
// course-sim, device ones for the application; the system code sees only
// these interfaces.

#include "runtime/audio_output.h"
#include "runtime/debug_log.h"
#include "runtime/diagnostics.h"
#include "runtime/microphone.h"
#include "runtime/platform.h"
#include "runtime/platform_event.h"
#include "runtime/web_opener.h"

namespace rt {

struct Services {
    Platform* platform = nullptr;
    AudioOutput* audio = nullptr;
    Microphone* microphone = nullptr;
    WebOpener* web = nullptr;
    DebugLog* log = nullptr;
    EventQueue* events = nullptr;  // backends push; the Stage drains
    Diagnostics* diagnostics = nullptr;  // none: the runtime's messages go to standard error
};

}  // namespace rt
