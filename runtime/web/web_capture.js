// The JavaScript half of the browser's microphone (web_capture.h), linked
// into the module as an emscripten library: getUserMedia's stream, held
// while the permission is granted, and the capture of that stream through
// the page's audio context (Module.page.audio) into blocks for the wasm.

mergeInto(LibraryManager.library, {
  // The microphone's state, made once when the module starts.
  $courseMicState: function () {
    const mic = {
      state: 0, // 0 not asked, 1 granted, 2 refused
      stream: null,
      present: true, // false once the browser says it has no capture device
      asking: new Set(), // the brokers waiting for the answer
      captures: new Map(), // capture (its address) -> its nodes
    };
    const devices = typeof navigator !== "undefined" ? navigator.mediaDevices : undefined;
    mic.available = () => mic.present && !!devices && !!devices.getUserMedia;
    mic.answer = (state) => {
      const brokers = Array.from(mic.asking);
      mic.asking.clear();
      for (const broker of brokers) Module["_course_mic_answered"](broker, state);
      // The answer reaches the course at its next frame.
      if (Module.page && Module.page.wake) Module.page.wake();
    };
    // Whether the browser has a microphone at all: it lists its capture
    // devices (by kind, before any permission), and again when they change.
    if (devices && devices.enumerateDevices) {
      const look = () => devices.enumerateDevices().then((list) => {
        mic.present = list.some((device) => device.kind === "audioinput");
      }, () => {});
      look();
      if (devices.addEventListener) devices.addEventListener("devicechange", look);
    }
    return mic;
  },
  $CourseMic__deps: ["$courseMicState"],
  $CourseMic: {},
  $CourseMic__postset: 'CourseMic = courseMicState(); Module["courseMic"] = CourseMic;',

  courseMicStatus__deps: ["$CourseMic"],
  courseMicStatus: function () {
    return CourseMic.state;
  },

  courseMicPresent__deps: ["$CourseMic"],
  courseMicPresent: function () {
    return CourseMic.available() ? 1 : 0;
  },

  courseMicRequest__deps: ["$CourseMic"],
  courseMicRequest: function (broker) {
    const mic = CourseMic;
    if (!mic.available()) {
      mic.asking.add(broker);
      mic.answer(2);
      return;
    }
    if (mic.state === 1) {
      mic.asking.add(broker);
      mic.answer(1);
      return;
    }
    const asked = mic.asking.size > 0;
    mic.asking.add(broker);
    if (asked) return; // one prompt at a time: its answer is everyone's
    navigator.mediaDevices
      .getUserMedia({ audio: { channelCount: 1, echoCancellation: false, noiseSuppression: false, autoGainControl: false } })
      .then((stream) => {
        mic.stream = stream;
        mic.state = 1;
        mic.answer(1);
      }, (error) => {
        // No capture device at all: the recorder says so from its next opening.
        if (error && error.name === "NotFoundError") mic.present = false;
        mic.state = 2;
        mic.answer(2);
      });
  },

  // A broker going away is answered no more.
  courseMicForget__deps: ["$CourseMic"],
  courseMicForget: function (broker) {
    CourseMic.asking.delete(broker);
  },

  // The tracks stop (the browser's recording light goes off); the next use
  // asks again.
  courseMicRelease__deps: ["$CourseMic"],
  courseMicRelease: function () {
    const mic = CourseMic;
    if (mic.stream) for (const track of mic.stream.getTracks()) track.stop();
    mic.stream = null;
    mic.state = 0;
  },

  // Mono blocks at the context's rate onto the wasm's capture; gives that
  // rate, or 0 without a granted stream or an audio context.
  courseCaptureOpen__deps: ["$CourseMic", "malloc"],
  courseCaptureOpen: function (capture) {
    const mic = CourseMic;
    const ctx = mic.stream && Module.page && Module.page.audio ? Module.page.audio.ensure() : null;
    if (!ctx) return 0;
    const kBlock = 4096;
    const nodes = {
      source: ctx.createMediaStreamSource(mic.stream),
      processor: ctx.createScriptProcessor(kBlock, 1, 1),
      mute: ctx.createGain(),
      buffer: _malloc(kBlock * 4),
    };
    nodes.processor.onaudioprocess = (event) => {
      const input = event.inputBuffer.getChannelData(0);
      const count = Math.min(input.length, kBlock);
      HEAPF32.set(input.subarray(0, count), nodes.buffer >> 2);
      Module["_course_capture_block"](capture, nodes.buffer, count);
    };
    // A processor runs only when connected onwards; it adds nothing heard.
    nodes.mute.gain.value = 0;
    nodes.source.connect(nodes.processor);
    nodes.processor.connect(nodes.mute);
    nodes.mute.connect(ctx.destination);
    mic.captures.set(capture, nodes);
    return ctx.sampleRate;
  },

  courseCaptureClose__deps: ["$CourseMic", "free"],
  courseCaptureClose: function (capture) {
    const nodes = CourseMic.captures.get(capture);
    if (!nodes) return;
    CourseMic.captures.delete(capture);
    nodes.processor.onaudioprocess = null;
    nodes.source.disconnect();
    nodes.processor.disconnect();
    nodes.mute.disconnect();
    _free(nodes.buffer);
  },
});
