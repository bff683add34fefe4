// The audio thread's side of the browser's sound output (web_sound_driver.h):
// plays the stereo blocks the main thread posts, in order, and after each
// block says how many frames it has played in all. Silence when it runs out.
class CourseSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.head = 0; // frames of queue[0] already played
    this.played = 0;
    this.port.onmessage = (event) => this.queue.push(event.data);
  }
  process(inputs, outputs) {
    const [left, right] = outputs[0];
    let at = 0;
    while (at < left.length && this.queue.length) {
      const block = this.queue[0];
      const frames = Math.min(left.length - at, block.length / 2 - this.head);
      for (let i = 0; i < frames; ++i) {
        left[at + i] = block[2 * (this.head + i)];
        right[at + i] = block[2 * (this.head + i) + 1];
      }
      at += frames;
      this.head += frames;
      this.played += frames;
      if (this.head * 2 >= block.length) {
        this.queue.shift();
        this.head = 0;
        this.port.postMessage(this.played);
      }
    }
    left.fill(0, at);
    right.fill(0, at);
    return true;
  }
}
registerProcessor("course-sound", CourseSound);
