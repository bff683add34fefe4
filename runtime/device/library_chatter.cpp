#include "runtime/device/library_chatter.h"

#if COURSE_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace rt::device {

#if COURSE_HAVE_ALSA
namespace {
// ALSA's messages about its configuration: SDL reports the failure they
// lead to, so they say nothing more to the learner.
void ignoreAlsa(const char*, int, const char*, int, const char*, ...) {}
}  // namespace
#endif

void quietLibraryChatter() {
#if COURSE_HAVE_ALSA
    // SDL loads ALSA at run time; the library is the same one, so the
    // handler set here is the one SDL's calls report through.
    snd_lib_error_set_handler(&ignoreAlsa);
#endif
}

}  // namespace rt::device
