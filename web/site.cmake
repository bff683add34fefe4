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
  add_custom_target(web
    # emscripten's JavaScript tools look for Debian's acorn here.
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
            ${COURSE_EMCMAKE} ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${COURSE_WEB_BUILD} -G Ninja
            -DCMAKE_BUILD_TYPE=Release -DCOURSE_DEFAULT_PACKAGE=/package
            -DCOURSE_WEB_PACKAGE=${COURSE_DEFAULT_PACKAGE} -DCOURSE_WEB_OUT=${COURSE_WEB_SITE}
            -DCOURSE_WEB_PACKAGE_STAMP=${CMAKE_BINARY_DIR}/default_package.stamp
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
            ${CMAKE_COMMAND} --build ${COURSE_WEB_BUILD} -j ${COURSE_WEB_JOBS}
    DEPENDS default_package
    COMMENT "Building the web edition in ${COURSE_WEB_SITE}"
    USES_TERMINAL
    VERBATIM)
endif()
