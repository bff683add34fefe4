#pragma once
// The volume control: a clip placed by the content holding the slider `sc`,
// whose value is the global output volume (0 silence, 1 full).

#include "runtime/action_registry.h"

namespace shell {

// Kept in the volume control clip's state(): created by its frame 1 action
// and reused for every change. The pan stays centred.
struct VolumeTransform {
    double volume = 1;
    double pan = 0;
};

// The volume control's frame 1 action: creates the volume transform, then
// attaches the thumb-drag handler to `sc`. Each drag applies the slider's
// value as it stands (no scaling, rounding or clamping); any other change of
// the slider leaves the volume alone.
void volumeControlFrame(rt::Clip& self, const rt::FrameAction& action);

}  // namespace shell
