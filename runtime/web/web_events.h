#pragma once
// What the page's listeners send into the running course: pointer, keys,
// typed text, the page hidden or shown. Each becomes an event on the queue of the run on
// show (the course, or a course-sim run in `?test`), handled on the one
// thread at the next frame or, under course-sim, before its next command.

namespace rt {
class EventQueue;
class Stage;
}  // namespace rt

namespace rt::web {

// The queue the page's events go to, and the stage it draws; null: none.
void setEventQueue(EventQueue* queue);
void showStage(Stage* stage);
Stage* shownStage();

}  // namespace rt::web
