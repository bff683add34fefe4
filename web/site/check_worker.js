// The package's check, off the page's main thread (page.js, "the package's
// check"): this worker runs its own instance of the course's module, the
// one the page compiled, over its own copy of the package's files, and
// decodes each sound and picture once (web/package_check.cpp). Messages, in
// order:
//   {kind: "start", wasm}            the compiled module
//   {kind: "files", files}           [{path, bytes}]: files of the package
//   {kind: "check", paths, later}    decode what is in; `later` are on their way
//   {kind: "arrived", path, bytes}   one of those has come: decode it
// Each check is answered {paths, faults}: the files it covered, and the
// fault lines (none when they passed). Nothing the decoder does can stop
// the page: a fault of the module itself is a fault line too.
"use strict";

importScripts("course.js");

const kPackageDir = "/package";
let module = null;
let work = Promise.resolve();
const lines = (text) => text.split("\n").filter(Boolean);

function write(path, bytes) {
  let dir = kPackageDir;
  for (const part of ["", ...path.split("/").slice(0, -1)]) {
    if (part) dir += "/" + part;
    try { module.FS.mkdir(dir); } catch (e) { /* there already */ }
  }
  module.FS.writeFile(kPackageDir + "/" + path, bytes);
}

function checked(paths, run) {
  let faults;
  try {
    faults = run() === 0 ? [] : lines(module.UTF8ToString(module._course_worker_message()));
  } catch (error) {
    faults = [`${paths.length === 1 ? `package/${paths[0]}: ` : ""}cannot be decoded (the decoder stopped: ` +
              `${error?.message ?? error})`];
  }
  self.postMessage({ paths, faults });
}

async function handle(message) {
  switch (message.kind) {
  case "start":
    module = await createCourseModule({
      print: (line) => console.log(line),
      printErr: (line) => console.warn(line),
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(message.wasm, imports).then((instance) => receive(instance, message.wasm));
        return {};
      },
    });
    break;
  case "files":
    for (const file of message.files) write(file.path, file.bytes);
    break;
  case "check":
    checked(message.paths, () => module.ccall("course_worker_check", "number", ["string"], [message.later.join("\n")]));
    break;
  case "arrived":
    write(message.path, message.bytes);
    checked([message.path], () => module.ccall("course_worker_arrived", "number", ["string"], [message.path]));
    break;
  }
}

self.onmessage = (event) => {
  const message = event.data;
  work = work.then(() => handle(message)).catch((error) => {
    self.postMessage({ paths: message.paths ?? (message.path ? [message.path] : []),
                       faults: [`the package's check stopped: ${error?.message ?? error}`] });
  });
};
