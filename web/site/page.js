// The page around the course: the canvas, the hidden text input, the start
// and end screens, and the browser objects the wasm's backends talk to
// (Module.page: drawing, Web Audio, the microphone, the wake lock, the web
// pages). With ?test in the address, course-sim runs in the page instead
// (window.course.run, docs/course-sim.md), in the site built for trying and
// testing only: the site built for publishing has it "off" here, and starts
// the course at any address.
"use strict";

(() => {
  const testModeBuilt = "@COURSE_TEST_MODE@" !== "off";
  const testMode = testModeBuilt && new URLSearchParams(location.search).has("test");
  const canvas = document.getElementById("stage");
  const typing = document.getElementById("typing");
  const startScreen = document.getElementById("start");
  const endedScreen = document.getElementById("ended");
  const failedScreen = document.getElementById("failed");
  let Module = null;

  // --- sound -----------------------------------------------------------------
  // The audio context, made in the start tap (where a browser lets sound
  // start) and shared by the sound output and the microphone. What plays is
  // the course's own mixer, in the wasm: its driver
  // (runtime/web/web_sound_driver.cpp) connects to output(). The analyser
  // taps what the page plays (the browser tests read it). The "playback"
  // latency has the browser take sound a 1,024-frame buffer at a time
  // (about 23 ms), as it does for an <audio> element, rather than every
  // 10 ms: half the audio thread's wake-ups, and the driver's lead is
  // what keeps the sound in step with the stage.

  const audio = {
    ctx: null,
    analyser: null,
    ensure() {
      if (this.ctx) return this.ctx;
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      try {
        this.ctx = new Context({ sampleRate: 44100, latencyHint: "playback" });
      } catch (e) {
        this.ctx = new Context();
      }
      this.analyser = this.ctx.createAnalyser();
      this.analyser.fftSize = 2048;
      this.analyser.connect(this.ctx.destination);
      return this.ctx;
    },
    output() {
      return this.analyser;
    },
    running() {
      return this.ctx && this.ctx.state === "running";
    },
    // The loudness of what the page plays now (root mean square).
    level() {
      if (!this.analyser) return 0;
      const samples = new Float32Array(this.analyser.fftSize);
      this.analyser.getFloatTimeDomainData(samples);
      let sum = 0;
      for (const s of samples) sum += s * s;
      return Math.sqrt(sum / samples.length);
    },
    // The wasm's decoder on a file of its file system (the browser tests):
    // { channels, rate, frames }, or null with the decoder's line on the
    // console. Anything thrown past it is said the same way.
    decode(file) {
      const counts = Module._malloc(12);
      try {
        const data = Module.ccall("course_decode_sound", "number", ["string", "number", "number", "number"],
                                  [file, counts, counts + 4, counts + 8]);
        if (!data) return null;
        const at = counts >> 2;
        return { channels: Module.HEAP32[at], rate: Module.HEAP32[at + 1], frames: Module.HEAP32[at + 2] };
      } catch (e) {
        console.warn(`sound ${JSON.stringify(file)}: cannot be decoded (${e.message})`);
        return null;
      } finally {
        Module._free(counts);
      }
    },
  };

  // --- the microphone (WebMicrophone) ----------------------------------------

  const mic = {
    state: 0, // 0 not asked, 1 granted, 2 refused
    stream: null,
    asking: false,
    factor: 1,
    source: null,
    processor: null,
    present: true, // false once the browser says it has no capture device
    available() {
      return this.present && navigator.mediaDevices && navigator.mediaDevices.getUserMedia ? 1 : 0;
    },
    // Whether the browser has a microphone at all: it lists its capture
    // devices (by kind, before any permission), and again when they change.
    watchDevices() {
      const devices = navigator.mediaDevices;
      if (!devices || !devices.enumerateDevices) return;
      const look = () => devices.enumerateDevices().then((list) => {
        this.present = list.some((device) => device.kind === "audioinput");
      }, () => {});
      look();
      devices.addEventListener?.("devicechange", look);
    },
    permission() {
      return this.state;
    },
    request() {
      if (this.asking || this.state === 1 || !this.available()) {
        if (!this.available()) Module._course_mic_permission(2);
        return;
      }
      this.asking = true;
      navigator.mediaDevices
        .getUserMedia({ audio: { channelCount: 1, echoCancellation: false, noiseSuppression: false, autoGainControl: false } })
        .then((stream) => {
          this.stream = stream;
          this.state = 1;
          Module._course_mic_permission(1);
          wake();
        }, (error) => {
          // No capture device at all: the recorder says so from its next opening.
          if (error && error.name === "NotFoundError") this.present = false;
          this.state = 2;
          Module._course_mic_permission(2);
          wake();
        })
        .finally(() => { this.asking = false; });
    },
    setGain(factor) {
      this.factor = factor;
    },
    setRate() {
      // The audio context runs at 44,100 samples a second: capture does too.
    },
    // Mono blocks at the context's rate, scaled by the gain, onto the queue.
    // Without a granted stream nothing comes: the takes are empty.
    start() {
      this.stop();
      if (!this.stream || !audio.ensure()) return 0;
      const ctx = audio.ctx;
      this.source = ctx.createMediaStreamSource(this.stream);
      this.processor = ctx.createScriptProcessor(4096, 1, 1);
      this.processor.onaudioprocess = (event) => {
        const input = event.inputBuffer.getChannelData(0);
        const pointer = Module._malloc(input.length * 4);
        const samples = Module.HEAPF32.subarray(pointer >> 2, (pointer >> 2) + input.length);
        for (let i = 0; i < input.length; ++i) samples[i] = input[i] * this.factor;
        Module._course_mic_block(pointer, input.length);
        Module._free(pointer);
      };
      // A processor runs only when connected onwards; it adds nothing heard.
      const mute = ctx.createGain();
      mute.gain.value = 0;
      this.source.connect(this.processor);
      this.processor.connect(mute);
      mute.connect(ctx.destination);
      this.mute = mute;
      return 1;
    },
    stop() {
      if (this.processor) {
        this.processor.onaudioprocess = null;
        this.source.disconnect();
        this.processor.disconnect();
        this.mute.disconnect();
      }
      this.source = this.processor = this.mute = null;
    },
    release() {
      this.stop();
      if (this.stream) for (const track of this.stream.getTracks()) track.stop();
      this.stream = null;
      this.state = 0;
    },
  };

  // --- the page ---------------------------------------------------------------

  let wakeLock = null, wantAwake = false;
  const page = {
    canvas, // drawn on by the module's canvas (runtime/web/web_canvas.js)
    audio,
    mic,
    backCount: 0,
    pointerEvents: 0, // sent to the stage
    frameStats: { frames: 0, ticks: 0, lateTicks: 0, mostTicks: 0, draws: 0, stepMs: 0 },
    // The module's memory, in bytes (the benchmark follows it).
    memoryBytes: () => (Module ? Module.HEAPU8.length : 0),
    wantFullScreen() {
      // Asked for on the start screen's tap (a browser allows it only then).
    },
    keepAwake(on) {
      wantAwake = !!on;
      acquireWakeLock();
    },
    setCursor(hand) {
      canvas.style.cursor = hand ? "pointer" : "default";
    },
    // A field wants text (the hidden input takes the focus) or none does.
    textInput(on) {
      if (testMode) return;
      if (on) {
        typing.focus({ preventScroll: true });
        typingMirror.follow();
      } else if (document.activeElement === typing) {
        typing.blur();
      }
    },
    exited(code) {
      running = false;
      page.showPortraitHint?.();
      mic.release();
      if (wakeLock) wakeLock.release().catch(() => {});
      wakeLock = null;
      if (!testMode) endedScreen.hidden = false;
      page.exitCode = code;
    },
    openPage(url) {
      window.open(url, "_blank", "noopener,noreferrer");
    },
    logLine(line) {
      console.log(line);
    },
    simInput,
  };

  function acquireWakeLock() {
    if (!wantAwake || wakeLock || !("wakeLock" in navigator) || document.visibilityState !== "visible") return;
    navigator.wakeLock.request("screen").then((lock) => {
      wakeLock = lock;
      lock.addEventListener("release", () => { wakeLock = null; });
    }, () => {});
  }

  // The canvas fills the viewport at the device's pixel ratio; the module
  // hears its size in CSS pixels (the pointer's) and in device pixels.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(window.innerWidth * ratio));
    const height = Math.max(1, Math.round(window.innerHeight * ratio));
    if (canvas.width !== width || canvas.height !== height || !fitCanvas.told) {
      canvas.width = width;
      canvas.height = height;
      const box = canvas.getBoundingClientRect();
      if (Module) {
        Module._course_resize(Math.max(1, Math.round(box.width)), Math.max(1, Math.round(box.height)), width, height);
        fitCanvas.told = true;
      }
      // A resized canvas is blank; in ?test nothing else would draw it again.
      if (testMode && Module) Module._course_draw(width, height);
      return true;
    }
    return false;
  }

  // Where a pointer event falls on the canvas, in CSS pixels.
  function canvasPoint(event) {
    const box = canvas.getBoundingClientRect();
    return [event.clientX - box.left, event.clientY - box.top];
  }

  let running = false;

  // --- typing (runtime/web/web_typing.cpp) -----------------------------------

  // The hidden input holds the focused field's text, caret and selection. A
  // phone's keyboard composes, corrects and deletes words against that text;
  // each change of the input's value is handed over as the one span it
  // replaced (what differs between the old value and the new), so that a
  // word composed letter by letter lands once, and an autocorrection, a
  // paste or a deleted word replaces just what it replaces. While a
  // composition runs the input is left alone; after it, and after every
  // change the field makes itself, the input follows the field.
  const utf8 = new TextEncoder();
  const byteLength = (text) => utf8.encode(text).length;
  // A byte offset into `text` as an index of the input's (UTF-16).
  function inputIndex(text, bytes) {
    let index = 0, count = 0;
    for (const ch of text) {
      if (count >= bytes) break;
      count += byteLength(ch);
      index += ch.length;
    }
    return index;
  }
  const typingMirror = {
    value: "", // the field's text, as the input was last given it
    composing: false,
    // The field on show as the input should hold it; null: no field.
    field() {
      const pointer = Module._course_typing_text();
      if (!pointer) return null;
      const text = Module.UTF8ToString(pointer);
      return { text, caret: inputIndex(text, Module._course_typing_caret()),
               anchor: inputIndex(text, Module._course_typing_anchor()) };
    },
    // The input takes the field's text and selection.
    follow() {
      if (testMode || this.composing || document.activeElement !== typing) return;
      const field = this.field();
      if (!field) return;
      if (typing.value !== field.text) typing.value = field.text;
      this.value = field.text;
      const from = Math.min(field.caret, field.anchor), to = Math.max(field.caret, field.anchor);
      const direction = field.caret < field.anchor ? "backward" : "forward";
      if (typing.selectionStart !== from || typing.selectionEnd !== to || (from !== to && typing.selectionDirection !== direction))
        typing.setSelectionRange(from, to, direction);
    },
    // The input's value changed: the span that differs goes to the field.
    changed() {
      const before = this.value, after = typing.value;
      if (before === after) return;
      let start = 0;
      while (start < before.length && start < after.length && before[start] === after[start]) ++start;
      let end = 0;
      while (end < before.length - start && end < after.length - start &&
             before[before.length - 1 - end] === after[after.length - 1 - end]) ++end;
      // Never split a surrogate pair.
      const low = (text, i) => i > 0 && i < text.length && /[\udc00-\udfff]/.test(text[i]);
      while (start > 0 && (low(before, start) || low(after, start))) --start;
      while (end > 0 && (low(before, before.length - end) || low(after, after.length - end))) --end;
      const from = byteLength(before.slice(0, start));
      const to = byteLength(before.slice(0, before.length - end));
      const text = after.slice(start, after.length - end);
      this.value = after;
      Module.ccall("course_typing_replace", "number", ["number", "number", "string"], [from, to, text]);
    },
    // The input's caret moved by itself (the keyboard's cursor keys).
    selected() {
      if (this.composing || document.activeElement !== typing || typing.value !== this.value) return;
      const field = this.field();
      if (!field) return;
      const forward = typing.selectionDirection !== "backward";
      const caret = forward ? typing.selectionEnd : typing.selectionStart;
      const anchor = forward ? typing.selectionStart : typing.selectionEnd;
      if (caret === field.caret && anchor === field.anchor) return;
      const bytes = (i) => byteLength(typing.value.slice(0, i));
      Module._course_typing_select(bytes(anchor), bytes(caret));
      wake();
    },
  };
  page.typing = typingMirror;

  function installTyping() {
    typing.addEventListener("compositionstart", () => { typingMirror.composing = true; });
    typing.addEventListener("compositionend", () => {
      typingMirror.composing = false;
      if (testMode) return;
      typingMirror.changed();
      typingMirror.follow();
      wake();
    });
    typing.addEventListener("input", (event) => {
      if (!Module) return;
      if (testMode) {
        page.typed = typing.value;
        typing.value = "";
        return;
      }
      if (event.isComposing === false && event.inputType !== "insertCompositionText") typingMirror.composing = false;
      typingMirror.changed();
      typingMirror.follow();
      wake();
    });
    document.addEventListener("selectionchange", () => {
      if (Module && !testMode) typingMirror.selected();
    });
    typing.addEventListener("focus", () => typingMirror.follow());
  }

  function installInput() {
    // The module maps the pointer to the stage (the host's input router).
    const pointer = (type) => (event) => {
      if (!Module) return;
      const [x, y] = canvasPoint(event);
      const wantsText = Module._course_pointer(type, x, y);
      page.pointerEvents += 1;
      wake();
      if (type === 1 && event.isTrusted) canvas.setPointerCapture?.(event.pointerId);
      if (!testMode && type === 2) {
        // The release was handled now, inside the tap, so that a phone shows
        // its keyboard for a field the tap focused (it does only in a gesture).
        page.textInput(wantsText);
      }
      event.preventDefault();
    };
    canvas.addEventListener("pointermove", pointer(0));
    canvas.addEventListener("pointerdown", pointer(1));
    canvas.addEventListener("pointerup", pointer(2));
    canvas.addEventListener("contextmenu", (event) => event.preventDefault());

    installTyping();
    // Keys go to the module as the browser names them; it maps them to the
    // runtime's keys and editing keys (runtime/web/browser_keys.h) and says
    // whether the page must not act on them too (scroll, press) and whether
    // a field took one (the hidden input then follows the field).
    const keyDown = (event) => {
      // A composing keyboard's keys (a phone's, an input method's) come as
      // changes of the input's text, not as keys.
      if (!Module || event.isComposing || event.keyCode === 229 || event.key === "Process" ||
          event.key === "Unidentified") return;
      const command = event.ctrlKey || event.metaKey;
      if (event.target === typing && event.key.length === 1 && !command) return; // comes as input
      // An editing key acts on the selection the input shows, even before
      // its selectionchange has arrived.
      if (!testMode) typingMirror.selected();
      const answer = Module.ccall("course_key", "number", ["number", "string", "string", "number", "number"],
                                  [0, event.key, event.code, event.shiftKey ? 1 : 0, command ? 1 : 0]);
      if (!testMode && answer & 1) event.preventDefault();
      if (!testMode && answer & 2) typingMirror.follow();
      wake();
    };
    document.addEventListener("keydown", keyDown);

    // The back button or gesture: one entry of our own stays on the history,
    // so going back lands on the page again and counts as the back key.
    history.pushState({ course: "trap" }, "");
    window.addEventListener("popstate", () => {
      history.pushState({ course: "trap" }, "");
      page.backCount += 1;
      if (Module) Module._course_key(1, 0, 0, 0, 0);
      wake();
      if (backArrived) {
        const arrived = backArrived;
        backArrived = null;
        arrived();
      }
    });

    document.addEventListener("visibilitychange", () => {
      if (!Module || testMode) return;
      const shown = document.visibilityState === "visible";
      Module._course_lifecycle(shown ? 1 : 0);
      wake();
      if (shown) acquireWakeLock();
    });
    // A resized canvas is blank: the next step draws it whole, now.
    window.addEventListener("resize", () => { if (fitCanvas()) wake(); });
  }

  // The host's step (runtime/host/host_loop.h), run by a timer set for when
  // it says the next is due. A timer rather than the browser's animation
  // frames: those also wake the compositor sixty times a second when nothing
  // is drawn, and stop altogether in a hidden page, where the narration
  // plays on and its cue frames must still run.
  let frameTimer = null;
  // Input (and whatever the browser hands over) is taken at once.
  function wake() {
    if (!running || testMode) return;
    if (frameTimer !== null) clearTimeout(frameTimer);
    frameTimer = setTimeout(frame, 0);
  }
  page.wake = wake;

  function frame() {
    frameTimer = null;
    if (!running) return;
    fitCanvas();
    const drawn = Module._course_draws();
    // Each step plans the next for the next tick that can change anything,
    // letting the quiet ones before it run with it; a step that ran two
    // ticks or more beyond the plan the step before it made came over a
    // frame late for them.
    const planned = page.plannedTicks;
    const began = performance.now();
    const next = Module._course_step(began / 1000);
    const ticks = Module._course_frame_ticks();
    page.plannedTicks = Module._course_planned_ticks();
    const stats = page.frameStats;
    stats.frames += 1;
    stats.ticks += ticks;
    stats.lateTicks += Math.max(0, ticks - planned - 1);
    stats.mostTicks = Math.max(stats.mostTicks, ticks);
    stats.stepMs += performance.now() - began;
    if (Module._course_draws() !== drawn) {
      stats.draws += 1;
      if (!page.firstFrame) {
        page.firstFrame = performance.now();
        document.documentElement.dataset.firstFrame = String(page.firstFrame);
      }
    }
    if (next < 0) return;
    // A field the course changed itself (a revealed answer) shows in the input.
    if (document.activeElement === typing) typingMirror.follow();
    const wait = Math.max(0, next * 1000 - performance.now());
    if (frameTimer !== null) clearTimeout(frameTimer);
    frameTimer = setTimeout(frame, Math.ceil(wait) + 1);
  }

  function startCourse() {
    const code = Module._course_start();
    if (code !== 0) {
      failedScreen.hidden = false;
      document.getElementById("failed-message").textContent = Module.UTF8ToString(Module._course_message());
      return;
    }
    running = true;
    page.plannedTicks = 0;
    page.showPortraitHint?.();
    // The first step in a task of its own: the tap's task only builds the
    // stage, so that neither holds the page for long on a slow phone.
    frameTimer = setTimeout(frame, 0);
  }

  // The first tap: sound may start only after a gesture; full screen and the
  // orientation lock are asked for now, then the course starts (its root
  // frame 1 runs after this tap, which never reaches the stage).
  function onStartTap(event) {
    event.preventDefault();
    event.stopPropagation();
    const ctx = audio.ensure();
    if (ctx && ctx.state !== "running") ctx.resume();
    const standalone = window.matchMedia("(display-mode: fullscreen), (display-mode: standalone)").matches;
    const root = document.documentElement;
    if (!standalone && !document.fullscreenElement && root.requestFullscreen) {
      root.requestFullscreen({ navigationUI: "hide" })
        .then(() => screen.orientation?.lock?.("landscape"))
        .catch(() => {});
    } else {
      screen.orientation?.lock?.("landscape")?.catch(() => {});
    }
    startScreen.hidden = true;
    endedScreen.hidden = true;
    startCourse();
  }

  // --- course-sim in the page (?test) ----------------------------------------

  let backArrived = null;
  let simQueue = Promise.resolve();
  const kSettings = ["COURSE_SOCIAL_URL", "COURSE_WEBSITE_URL", "COURSE_PACKAGE"];

  // course-sim's input commands as the browser's own events: 0 move, 1 tap,
  // 4 press and 5 release at the stage point, 2 type through the hidden
  // input, 3 a key (the empty name is the back key: a back navigation,
  // which arrives later).
  function simInput(kind, x, y, text) {
    if (kind === 0 || kind === 1 || kind === 4 || kind === 5) {
      const box = canvas.getBoundingClientRect();
      const sw = Module._course_stage_width(), sh = Module._course_stage_height();
      const at = { clientX: box.left + (x * box.width) / sw, clientY: box.top + (y * box.height) / sh,
                   bubbles: true, cancelable: true, pointerId: 1, pointerType: "mouse", isPrimary: true };
      canvas.dispatchEvent(new PointerEvent("pointermove", at));
      if (kind === 1 || kind === 4) canvas.dispatchEvent(new PointerEvent("pointerdown", { ...at, buttons: 1 }));
      if (kind === 1 || kind === 5) canvas.dispatchEvent(new PointerEvent("pointerup", at));
      return 0;
    }
    if (kind === 2) {
      page.typed = null;
      typing.value = text;
      typing.dispatchEvent(new InputEvent("input", { inputType: "insertReplacementText", data: text, bubbles: true }));
      if (page.typed !== text) console.warn("course-sim type: the text did not come through the page's input");
      return 0;
    }
    if (text === "") {
      history.back();
      return 1;
    }
    document.dispatchEvent(new KeyboardEvent("keydown", { key: text, bubbles: true }));
    return 0;
  }

  const lines = (text) => (text === "" ? [] : text.replace(/\n$/, "").split("\n"));

  async function simRun(script, options) {
    for (const name of kSettings) Module.ccall("course_setenv", null, ["string", "string"], [name, ""]);
    for (const [name, value] of Object.entries(options.env || {}))
      Module.ccall("course_setenv", null, ["string", "string"], [name, String(value)]);
    fitCanvas();
    let code = Module.ccall("course_sim_begin", "number", ["string", "string", "string", "number"],
                            [script, options.name || "<script>", options.content || "", options.bare ? 1 : 0]);
    while (code === -1) {
      await new Promise((resolve) => { backArrived = resolve; });
      code = Module._course_sim_resume();
    }
    Module._course_draw(canvas.width, canvas.height);
    return {
      exit_code: code,
      out: lines(Module.UTF8ToString(Module._course_sim_out())),
      err: lines(Module.UTF8ToString(Module._course_sim_err())),
    };
  }

  // --- the package ------------------------------------------------------------

  // The course's package is a folder of files on the site (package/), listed
  // with their sizes and batches in package/files.json. The page fetches the
  // first batch (what the course starts on: the manifest, the pictures, the
  // home frame's sounds, the first narration track) while the module
  // compiles, counting what has come against it for the start screen, and
  // writes the files into the module's files at /package. The other batches
  // come in the background once the course has started, four files at a
  // time, in their order; a clip that needs a sound not yet in waits for it
  // (the frame clock holds, and a note over the stage says it is loading).
  // A background file that fails is fetched again twice, and one that still
  // fails is named once, with "Try again". A package larger than
  // kPackageLimit is refused from its list, before any of it is read; a file
  // that runs past its listed size is cut off there.
  const kPackageLimit = 128 * 1024 * 1024;
  const kPackageDir = "/package";
  const kBackgroundTries = 3;
  const megabytes = (bytes) => (bytes / 1048576).toFixed(1);
  class PackageFault extends Error {}
  const parcel = {
    list: null,
    total: 0,
    firstTotal: 0, // the first batch's bytes
    loaded: 0,
    arrived: new Map(), // path -> bytes not yet written into the module
    written: new Set(),
    onProgress: () => {},
    onArrived: () => {}, // a file of a later batch is in the module's files
    background: null, // the later batches' fetching, once begun
    failed: null, // the error of a later file that could not be fetched
    // The start screen is told at most ten times a second.
    progressTimer: null,
    progressed() {
      if (this.progressTimer !== null) return;
      this.progressTimer = setTimeout(() => {
        this.progressTimer = null;
        this.onProgress();
      }, 100);
    },
    async fetchList() {
      if (this.list) return;
      const response = await fetch("package/files.json").catch((error) => {
        throw new Error(`package/files.json: ${error.message}`);
      });
      if (!response.ok) throw new Error(`package/files.json: the server answered ${response.status}`);
      const text = await response.text();
      if (text.length > 1 << 20) throw new PackageFault("package/files.json is larger than a list of files can be");
      let list;
      try {
        list = JSON.parse(text);
      } catch (e) {
        throw new PackageFault("package/files.json is not a list of files (not JSON)");
      }
      const files = Array.isArray(list?.files) ? list.files : null;
      if (!files || !files.every((f) => typeof f.path === "string" && !f.path.split("/").includes("..") &&
                                      Number.isSafeInteger(f.size) && f.size >= 0 &&
                                      (f.batch === undefined || [1, 2, 3].includes(f.batch))))
        throw new PackageFault("package/files.json does not list the package's files with their sizes");
      const total = files.reduce((sum, f) => sum + f.size, 0);
      if (total > kPackageLimit)
        throw new PackageFault(`the package is ${megabytes(total)} MB, more than the ${megabytes(kPackageLimit)} MB ` +
                               "the browser edition takes");
      // A list without batches is fetched whole before the course starts.
      this.list = files.map((f) => ({ path: f.path, size: f.size, batch: f.batch ?? 1 }));
      this.total = total;
      this.firstTotal = this.list.filter((f) => f.batch === 1).reduce((sum, f) => sum + f.size, 0);
    },
    async fetchFile(file) {
      const response = await fetch("package/" + file.path).catch((error) => {
        throw new Error(`package/${file.path}: ${error.message}`);
      });
      if (!response.ok) throw new Error(`package/${file.path}: the server answered ${response.status}`);
      const bytes = new Uint8Array(file.size);
      let at = 0;
      const reader = response.body.getReader();
      try {
        for (;;) {
          const { done, value } = await reader.read();
          if (done) break;
          if (at + value.length > file.size) {
            reader.cancel().catch(() => {});
            throw new PackageFault(`package/${file.path} is larger than the ${file.size} bytes the package lists`);
          }
          bytes.set(value, at);
          at += value.length;
          this.loaded += value.length;
          this.progressed();
        }
        if (at !== file.size) throw new Error(`package/${file.path} came short: ${at} of ${file.size} bytes`);
      } catch (error) {
        this.loaded -= at; // fetched again whole on the next try
        throw error instanceof PackageFault || error.message.startsWith("package/")
          ? error : new Error(`package/${file.path}: ${error.message}`);
      }
      this.arrived.set(file.path, bytes);
    },
    // The files of `batches` not yet in, four at a time, in the list's
    // order; `tries` times each at most. The first error ends the fetching
    // (after the files under way) and is thrown; a failed file can be
    // fetched again.
    async fetchBatches(batches, { tries = 1, each = () => {} } = {}) {
      await this.fetchList();
      const waiting = this.list.filter((file) => batches.includes(file.batch) &&
                                                 !this.arrived.has(file.path) && !this.written.has(file.path));
      let failure = null;
      const worker = async () => {
        for (let file = waiting.shift(); file && !failure; file = waiting.shift()) {
          for (let attempt = 1; ; ++attempt) {
            try {
              await this.fetchFile(file);
              break;
            } catch (error) {
              if (error instanceof PackageFault || attempt >= tries) {
                failure ??= error;
                return;
              }
              await new Promise((r) => setTimeout(r, 1000 * attempt));
            }
          }
          each(file);
        }
      };
      await Promise.all([worker(), worker(), worker(), worker()]);
      if (failure) throw failure;
    },
    fetchFirst() { return this.fetchBatches([1]); },
    fetchAll() { return this.fetchBatches([1, 2, 3]); },
    // The later batches, in the background, each file handed over as it
    // comes. A file that still fails after its tries is said once, through
    // onProgress (this.failed), until fetchLater is asked again.
    fetchLater(module) {
      if (this.background) return this.background;
      this.failed = null;
      this.background = this.fetchBatches([2, 3], {
        tries: kBackgroundTries,
        each: (file) => {
          this.writeInto(module);
          this.onArrived(file);
        },
      }).then(() => {
        this.progressed();
      }, (error) => {
        console.warn("the course's package:", error?.message ?? error);
        this.failed = error;
        this.background = null;
        this.onProgress();
      });
      return this.background;
    },
    // The paths of the files not yet in the module.
    missing() {
      return this.list.filter((file) => !this.written.has(file.path)).map((file) => file.path);
    },
    writeInto(module) {
      for (const [path, bytes] of this.arrived) {
        let dir = kPackageDir;
        try { module.FS.mkdir(dir); } catch (e) { /* there already */ }
        for (const part of path.split("/").slice(0, -1)) {
          dir += "/" + part;
          try { module.FS.mkdir(dir); } catch (e) { /* there already */ }
        }
        module.FS.writeFile(kPackageDir + "/" + path, bytes);
        this.written.add(path);
      }
      this.arrived.clear();
    },
  };
  page.parcel = parcel;

  // --- the package's check (check_worker.js) ----------------------------------

  // Every sound and picture is decoded once before anything plays or shows
  // it, as on the desktop, but off the main thread: a worker runs its own
  // instance of the module (the one compiled here, handed over) on its own
  // copy of the files. The first batch is checked as the course starts on
  // it, every later file as it arrives; until its check has passed, a sound
  // counts as not in (a clip that needs it waits). A file that fails is
  // named in the desktop's words: on the start screen before the tap, and
  // after it the course stops with that message.
  const checker = {
    worker: null,
    checked: new Set(), // paths that passed
    expected: Infinity, // files in the package
    onFault: () => {},
    onPassed: () => {},
    start(wasm) {
      if (this.worker || typeof Worker === "undefined") return;
      this.worker = new Worker("check_worker.js");
      this.worker.onmessage = (event) => this.answered(event.data);
      this.worker.onerror = (event) => {
        event.preventDefault?.();
        this.onFault([`the package's check stopped: ${event.message || "the worker failed"}`]);
      };
      this.worker.postMessage({ kind: "start", wasm });
    },
    // The first batch's files, then its check (the later files named).
    // Without workers the headers alone are checked, as before any decoding.
    first(files, later) {
      this.expected = files.length + later.length;
      if (!this.worker) {
        this.answered({ paths: files.map(([path]) => path), faults: [] });
        return;
      }
      this.worker.postMessage({ kind: "files", files: files.map(([path, bytes]) => ({ path, bytes })) });
      this.worker.postMessage({ kind: "check", paths: files.map(([path]) => path), later });
    },
    arrived(path, bytes) {
      if (this.worker) this.worker.postMessage({ kind: "arrived", path, bytes });
      else this.answered({ paths: [path], faults: [] });
    },
    answered(answer) {
      if (answer.faults.length) {
        this.onFault(answer.faults);
        return;
      }
      for (const path of answer.paths) this.checked.add(path);
      this.onPassed(answer.paths);
      // Every file has passed: the worker goes, with its copy of the package.
      if (this.worker && this.checked.size >= this.expected) {
        this.worker.terminate();
        this.worker = null;
      }
    },
  };
  page.checker = checker;

  // --- start-up ---------------------------------------------------------------

  // The module, compiled here once and handed to the check's worker too.
  let moduleFailed = null;
  const compiled = (WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch("course.wasm"))
    : Promise.reject(new Error("no streaming compilation")))
    .catch(() => fetch("course.wasm").then((response) => {
      if (!response.ok) throw new Error(`course.wasm: the server answered ${response.status}`);
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes)));
  const ready = Promise.race([
    createCourseModule({
      page,
      print: (line) => console.log(line),
      printErr: (line) => console.warn(line),
      instantiateWasm(imports, receive) {
        compiled.then((wasm) => WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm)))
          .catch((error) => moduleFailed?.(error));
        return {};
      },
    }),
    new Promise((resolve, reject) => { moduleFailed = reject; }),
  ]).then((module) => {
    performance.mark("course-module");
    Module = module;
    installInput();
    fitCanvas();
    document.documentElement.dataset.ready = "1";
    return module;
  });
  // The module with `fetched`'s files in its files (the whole package, or
  // its first batch).
  const loaded = (fetched) => Promise.all([ready, fetched]).finally(() => {
    // Nothing more to count: the start screen says what came of it.
    clearTimeout(parcel.progressTimer);
    parcel.progressTimer = null;
  }).then(([module]) => module);

  if (testMode) {
    // No scenario's output may depend on the network: the page takes runs
    // only once the whole package is in.
    const whole = loaded(parcel.fetchAll()).then((module) => {
      parcel.writeInto(module);
      return module;
    });
    window.course = {
      ready: whole.then(() => true),
      // Runs a course-sim script in the page: {exit_code, out, err}, the
      // lists of lines course-sim would print. Options: env (the settings),
      // content (a package folder in the page's files), bare, name (the
      // script's name in messages).
      run(script, options = {}) {
        const result = simQueue.then(() => whole).then(() => simRun(String(script), options));
        simQueue = result.catch(() => {});
        return result;
      },
      // Puts a file into the page's files (a test package).
      writeFile(path, bytes) {
        return ready.then((module) => {
          const parts = path.split("/").filter(Boolean);
          let dir = "";
          for (const part of parts.slice(0, -1)) {
            dir += "/" + part;
            try { module.FS.mkdir(dir); } catch (e) { /* there already */ }
          }
          module.FS.writeFile(path, bytes);
        });
      },
      get backCount() { return page.backCount; },
      page,
    };
  } else {
    // The start screen is there at once: progress while the first batch
    // comes, a message and "Try again" if it cannot, the faults of a broken
    // package one a line, and "Tap to start" live only once the course can
    // start. Over the stage, a note while a sound the course needs is still
    // loading, and a later file that cannot be fetched named with "Try again".
    startScreen.hidden = false;
    const button = document.getElementById("start-button");
    const note = document.getElementById("start-note");
    const progress = document.getElementById("start-progress");
    const faults = document.getElementById("start-faults");
    const retry = document.getElementById("retry-button");
    const loadingNote = document.getElementById("loading");
    const loadingText = document.getElementById("loading-text");
    const loadingRetry = document.getElementById("loading-retry");
    let waiting = false; // the course waits for a sound
    button.disabled = true;
    const showLoading = () => {
      if (parcel.failed) {
        loadingText.textContent = `Part of the course could not be downloaded (${parcel.failed.message}).`;
      } else {
        loadingText.textContent = `Loading the course… ${megabytes(parcel.loaded)} of ${megabytes(parcel.total)} MB`;
      }
      loadingRetry.hidden = !parcel.failed;
      loadingNote.hidden = !running || (!waiting && !parcel.failed);
    };
    page.waiting = (on) => {
      waiting = !!on;
      showLoading();
    };
    parcel.onProgress = () => {
      if (!parcel.total) return;
      if (running || parcel.background || parcel.failed) {
        showLoading();
        return;
      }
      progress.max = parcel.firstTotal;
      progress.value = Math.min(parcel.loaded, parcel.firstTotal);
      note.textContent = `Loading the course… ${megabytes(parcel.loaded)} of ${megabytes(parcel.firstTotal)} MB`;
    };
    let attempted = false;
    let broken = false;
    const showFaults = (lines) => {
      broken = true;
      button.hidden = true;
      progress.hidden = true;
      retry.hidden = true;
      note.textContent = "The course's package is broken:";
      faults.replaceChildren(...lines.map((line) => Object.assign(document.createElement("li"), { textContent: line })));
      faults.hidden = false;
    };
    // A file fails its check: before the tap the start screen names it;
    // after it the course stops with that message.
    checker.onFault = (lines) => {
      if (!startScreen.hidden) {
        // The page's own reading of the package, if it failed, is the one shown.
        if (!broken) showFaults(lines);
        return;
      }
      if (running) {
        Module._course_stop();
        running = false;
        page.waiting(false);
      }
      endedScreen.hidden = true;
      failedScreen.hidden = false;
      document.getElementById("failed-message").textContent = lines.join("\n");
    };
    checker.onPassed = (paths) => {
      if (!Module) return;
      for (const path of paths) Module.ccall("course_sound_in", null, ["string"], [path]);
      wake();
    };
    parcel.onArrived = (file) => {
      checker.arrived(file.path, Module.FS.readFile(kPackageDir + "/" + file.path));
      parcel.progressed();
    };
    loadingRetry.addEventListener("click", () => {
      parcel.fetchLater(Module);
      showLoading();
    });
    compiled.then((wasm) => checker.start(wasm), () => {});
    const attempt = () => {
      // The module itself did not come: only a new load brings it.
      if (attempted && !Module) {
        location.reload();
        return;
      }
      attempted = true;
      retry.hidden = true;
      progress.hidden = false;
      note.textContent = "Loading the course…";
      loaded(parcel.fetchFirst()).then((module) => {
        performance.mark("course-first-batch");
        const first = [...parcel.arrived];
        parcel.writeInto(module);
        const later = parcel.missing();
        // The worker decodes the first batch while the page reads the
        // package by its headers; no sound counts as in before its check.
        checker.first(first, later);
        module.ccall("course_sounds_pending", null, ["string"],
                     [parcel.list.filter((f) => !checker.checked.has(f.path)).map((f) => f.path).join("\n")]);
        // The package is checked as the desktop checks it, before any tap.
        if (module.ccall("course_check", "number", ["string"], [later.join("\n")]) !== 0) {
          showFaults(module.UTF8ToString(module._course_message()).split("\n").filter(Boolean));
          return;
        }
        if (broken) return;
        performance.mark("course-checked");
        progress.hidden = true;
        note.textContent = "";
        button.disabled = false;
      }, (error) => {
        if (error instanceof PackageFault) {
          showFaults([error.message]);
          return;
        }
        console.warn("the course's package:", error?.message ?? error);
        note.textContent = `The course could not be downloaded (${error.message}). Check the connection.`;
        retry.hidden = false;
      });
    };
    retry.addEventListener("click", attempt);
    attempt();
    const tapped = (event) => {
      onStartTap(event);
      // The rest of the package, once the course shows its first frame.
      if (running) setTimeout(() => parcel.fetchLater(Module), 0);
    };
    button.addEventListener("click", tapped);
    document.getElementById("again-button").addEventListener("click", tapped);
    window.course = { page };
  }
  // An instance of the course on show, as course-sim's print has it, with
  // its box on the stage (for the browser tests).
  // The sound output's state (for the browser tests): { open, following, lead }.
  window.course.audioState = () =>
    Module ? JSON.parse(Module.UTF8ToString(Module.ccall("course_audio_state", "number", [], []))) : null;
  // The stage on show drawn whole n times (tests/web/draw_bench.mjs): the
  // median time of a frame in milliseconds, what its command buffer held and
  // its crossings into JavaScript. Reading a pixel back makes the browser
  // finish each drawing before the clock is read.
  window.course.drawBench = (n) => {
    const g = canvas.getContext("2d");
    const times = [];
    for (let i = 0; i < n; ++i) {
      const start = performance.now();
      Module._course_draw(canvas.width, canvas.height);
      g.getImageData(0, 0, 1, 1);
      times.push(performance.now() - start);
    }
    times.sort((a, b) => a - b);
    return { ms: times[Math.floor(n / 2)], commands: Module._course_draw_commands(),
             crossings: Module._course_draw_crossings() };
  };
  // The boxes of the text fields on show, on the stage (for the browser tests).
  window.course.textBoxes = () =>
    Module && Module._course_text_boxes ? JSON.parse(Module.UTF8ToString(Module._course_text_boxes())) : [];
  window.course.inspect = (path) =>
    Module && Module._course_inspect
      ? JSON.parse(Module.UTF8ToString(Module.ccall("course_inspect", "number", ["string"], [path]))) : null;
  // A stage point in the page's coordinates (exact fit).
  window.course.pagePoint = (x, y) => {
    const box = canvas.getBoundingClientRect();
    return [box.left + (x * box.width) / Module._course_stage_width(), box.top + (y * box.height) / Module._course_stage_height()];
  };

  // Offline use. A new version's worker takes over as soon as its cache is
  // whole; a page that was running the old one says so, with a reload.
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    const hadWorker = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (hadWorker) document.getElementById("update").hidden = false;
    });
    document.getElementById("update-button").addEventListener("click", () => location.reload());
    navigator.serviceWorker.register("sw.js", { updateViaCache: "none" })
      .catch((error) => console.warn("offline use unavailable:", error));
  }

  // Held upright, the stage is stretched tall: a small hint, in a band with
  // no control, asks for the phone to be turned; the course runs on behind
  // it, and OK puts it away for the visit.
  if (!testMode) {
    const hint = document.getElementById("portrait");
    const upright = window.matchMedia("(orientation: portrait)");
    let dismissed = false;
    const show = () => { hint.hidden = dismissed || !upright.matches || !running; };
    upright.addEventListener?.("change", show);
    document.getElementById("portrait-button").addEventListener("click", () => { dismissed = true; show(); });
    page.showPortraitHint = show;
  }
  mic.watchDevices();
})();
