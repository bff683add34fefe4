# A Debian package of the installed tree (cpack -G DEB in the build folder,
# or the `deb` target): the player, course-sim, the default course, the
# desktop entry, icon and AppStream metadata, and the Debian documents a
# package carries (copyright, changelog). Its library dependencies are read
# from the binaries (dpkg-shlibdeps).

include(GNUInstallDirs)
set(course_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${COURSE_INSTALL_NAME})
set(course_desktop ${CMAKE_SOURCE_DIR}/app/desktop)

# Debian keeps the changelog compressed, without a time stamp in it.
set(course_changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${course_changelog}
  COMMAND gzip -9nc ${course_desktop}/changelog > ${course_changelog}
  DEPENDS ${course_desktop}/changelog
  VERBATIM)
add_custom_target(course_changelog ALL DEPENDS ${course_changelog})
install(FILES ${course_desktop}/copyright ${course_changelog} DESTINATION ${course_doc})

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
