#pragma once
// The course running in the page on the browser backends. The page calls
// course_frame on every animation frame; a frame takes the queued events,
// runs the ticks the frame clock says are due (following the audio clock
// while a frame-bound sound plays), and draws when something visible
// changed or the canvas was resized.

namespace rt::web {

// Ends the course on show, if any (before a course-sim run in the page).
void stopCourse();

}  // namespace rt::web
