# A Debian package of the installed tree (cpack -G DEB in the build folder,
# or the `deb` target): the player, course-sim, the default course, the
# desktop entry, icon and AppStream metadata, and the Debian documents a
# package carries (copyright, changelog). Its library dependencies are read
# from the binaries (dpkg-shlibdeps).

include(GNUInstallDirs)
set(course_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${COURSE_INSTALL_NAME})
set(course_desktop ${CMAKE_SOURCE_DIR}/app/desktop)

# The changelog and the manual pages are kept compressed, without a time
# stamp in them, as Debian has them.
set(course_compressed)
function(course_compress source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
  set(course_compressed ${course_compressed} ${output} PARENT_SCOPE)
endfunction()

course_compress(${course_desktop}/changelog ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${course_desktop}/copyright ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${course_doc})
foreach(program course-player course-sim)
  if(TARGET ${program})
    course_compress(${course_desktop}/${program}.1 ${CMAKE_BINARY_DIR}/${program}.1.gz)
    install(FILES ${CMAKE_BINARY_DIR}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
add_custom_target(course_compressed_docs ALL DEPENDS ${course_compressed})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${COURSE_INSTALL_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The graded course developers")
set(CPACK_PACKAGE_CONTACT "The graded course developers <course@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-study English course, worked by taps")
set(CPACK_PACKAGE_DESCRIPTION
    "Ten lessons of recorded dialogue shown one line at a time with the speaker's\n\
picture, a narrated grammar section, the vocabulary of each lesson, a quiz of\n\
thirty typed answers and a voice recorder. course-sim runs the course\n\
headless, driven by a script, for content authors.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.example.org/gradedcourse)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
