/*
 * Links the slider's thumb drag to the global output volume, passing each value through the
 * transform kept in the control's state.
 */
#include "shell/volume_control.h"

#include <any>

#include "runtime/clip.h"
#include "runtime/slider.h"
#include "runtime/stage.h"
#include "shell/names.h"

namespace shell {

void volumeControlFrame(rt::Clip& self, const rt::FrameAction&) {
    // Running this action again puts the stored volume back to 1 without touching the audio
    // output.
    self.state() = VolumeTransform{};
    rt::DisplayObject* object = self.child(kVolumeSlider);
    rt::Slider* slider = object ? object->asSlider() : nullptr;
    if (!slider) return;
    // The slider lives inside the control, so the control outlives the handler.
    rt::Clip* control = &self;
    slider->on(rt::EventType::ThumbDrag, "shell.volume", [control, slider](rt::DisplayObject&) {
        // The cast gives null if the state has come to hold another type, and the drag is then
        // ignored.
        auto* transform = std::any_cast<VolumeTransform>(&control->state());
        if (!transform) return;
        transform->volume = slider->value();
        if (rt::AudioOutput* audio = control->stage().services().audio) audio->setVolume(transform->volume);
    });
}

}  // namespace shell
