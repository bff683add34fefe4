#pragma once
// The course running in the page on the browser backends, on the host's one
// step (rt::host::HostLoop): the page's timer calls course_step, which runs
// the ticks the frame clock says are due (following the audio clock while a
// frame-bound sound plays), the input waiting and the devices, draws what
// changed, and says when the next step is due.

namespace rt::web {

// Ends the course on show, if any (before a course-sim run in the page).
void stopCourse();

}  // namespace rt::web
