// The JavaScript half of the browser's clipboard (web_clipboard.h), linked
// into the module as an emscripten library. The page hands over the copy,
// cut or paste event it is handling (Module.courseClipboard.during) so that
// the wasm reads and writes that event's clipboardData inside the gesture.

mergeInto(LibraryManager.library, {
  // The event being handled, and a way to hand one over.
  $courseClipboardState: function () {
    const clipboard = { event: null };
    // Runs `handle` with `event` (a copy, cut or paste event) as the
    // clipboard's; gives what it gives.
    clipboard.during = (event, handle) => {
      clipboard.event = event;
      try {
        return handle();
      } finally {
        clipboard.event = null;
      }
    };
    return clipboard;
  },
  $CourseClipboard__deps: ["$courseClipboardState"],
  $CourseClipboard: {},
  $CourseClipboard__postset: 'CourseClipboard = courseClipboardState(); Module["courseClipboard"] = CourseClipboard;',

  courseClipboardRead__deps: ["$CourseClipboard", "malloc"],
  courseClipboardRead: function () {
    const event = CourseClipboard.event;
    if (!event || event.type !== "paste" || !event.clipboardData) return 0;
    const text = event.clipboardData.getData("text/plain");
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
  },

  courseClipboardWrite__deps: ["$CourseClipboard"],
  courseClipboardWrite: function (pointer) {
    const text = UTF8ToString(pointer);
    const event = CourseClipboard.event;
    if (event && (event.type === "copy" || event.type === "cut") && event.clipboardData) {
      event.clipboardData.setData("text/plain", text);
      event.preventDefault();
      return;
    }
    // Said as the run's other messages are (runtime/web/web_diagnostics.h).
    const refused = (error) => {
      const line = "course: the clipboard refused the text (" + (error && error.message) + ")";
      if (Module.page && Module.page.report) Module.page.report("warning", line);
      else console.warn(line);
    };
    if (typeof navigator !== "undefined" && navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(text).catch(refused);
  },
});
