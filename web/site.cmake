# The `web` target of the native build: the static site of the web edition in
# build/web/ (page, module, package, manifest, service worker). The C++ is
# compiled by emscripten in a build folder of its own (build/web-build), with
# the package this build makes. Not part of `all`: scripts/run --web and the
# browser tests build it.

find_program(COURSE_EMCMAKE emcmake)
if(COURSE_EMCMAKE AND TARGET default_package)
  set(COURSE_WEB_BUILD ${CMAKE_BINARY_DIR}/web-build)
  set(COURSE_WEB_SITE ${CMAKE_BINARY_DIR}/web CACHE PATH "Where the `web` target puts the static site")
  set(COURSE_WEB_JOBS 4 CACHE STRING "Parallel compile jobs of the emscripten build")
  set(COURSE_WEB_PUBLISHED_SITE ${CMAKE_BINARY_DIR}/web-published CACHE PATH
      "Where the `web-published` target puts the site for publishing (no course-sim in the page)")
  set(configure_web
      ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
      ${COURSE_EMCMAKE} ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${COURSE_WEB_BUILD} -G Ninja
      -DCMAKE_BUILD_TYPE=Release -DCOURSE_DEFAULT_PACKAGE=/package
      -DCOURSE_WEB_PACKAGE=${COURSE_DEFAULT_PACKAGE} -DCOURSE_WEB_OUT=${COURSE_WEB_SITE}
      -DCOURSE_WEB_PUBLISHED_OUT=${COURSE_WEB_PUBLISHED_SITE}
      -DCOURSE_WEB_PACKAGE_STAMP=${CMAKE_BINARY_DIR}/default_package.stamp)
  # emscripten's JavaScript tools look for Debian's acorn in NODE_PATH.
  add_custom_target(web
    COMMAND ${configure_web}
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
            ${CMAKE_COMMAND} --build ${COURSE_WEB_BUILD} -j ${COURSE_WEB_JOBS} --target site
    DEPENDS default_package
    COMMENT "Building the web edition in ${COURSE_WEB_SITE}"
    USES_TERMINAL
    VERBATIM)
  # The same site for putting on a web host: without course-sim's `?test`.
  add_custom_target(web-published
    COMMAND ${configure_web}
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
            ${CMAKE_COMMAND} --build ${COURSE_WEB_BUILD} -j ${COURSE_WEB_JOBS} --target site-published
    DEPENDS default_package
    COMMENT "Building the web edition for publishing in ${COURSE_WEB_PUBLISHED_SITE}"
    USES_TERMINAL
    VERBATIM)
  # The browser's contract suites (tests/web/contracts/), in
  # web-build/contracts-site/ for tests/web/contracts.test.mjs.
  add_custom_target(web-contracts
    COMMAND ${configure_web}
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
            ${CMAKE_COMMAND} --build ${COURSE_WEB_BUILD} -j ${COURSE_WEB_JOBS} --target contracts-site
    DEPENDS default_package
    COMMENT "Building the browser's contract suites in ${COURSE_WEB_BUILD}/contracts-site"
    USES_TERMINAL
    VERBATIM)
endif()
