# The C and C++ libraries the wasm needs that emscripten does not bring:
# SoundTouch (the time-stretch), libogg and libvorbis (the sound opener),
# zlib and libpng (the pictures), and GoogleTest for the browser's contract
# suites.
# Each is compiled here from Debian's own source package at the version
# web/debian_sources.txt pins, fetched at configure time by
# scripts/debian_source.sh into build/web-build/debian-sources/ (apt checks
# it by its signed lists, the script by the pinned .dsc, dpkg-source every
# tarball by the .dsc). Nothing of them is in the repository.
#
# Defines the targets debian_ogg, debian_vorbis (with vorbisfile),
# debian_soundtouch, debian_zlib, debian_png and debian_gtest, and
# COURSE_DEBIAN_SOURCES_DIR (where the fetched files are: the site offers
# SoundTouch's, see stage_site.cmake).

set(COURSE_DEBIAN_SOURCES_DIR ${CMAKE_BINARY_DIR}/debian-sources)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian_sources.txt pin_lines REGEX "^[a-z]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/debian_sources.txt)
foreach(line IN LISTS pin_lines)
  string(REGEX MATCH "^([a-z0-9.+-]+)[ \t]+([^ \t]+)[ \t]+([0-9a-f]+)" matched "${line}")
  if(NOT matched)
    message(FATAL_ERROR "web/debian_sources.txt: a line is not 'name version sha256': ${line}")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(version ${CMAKE_MATCH_2})
  execute_process(
    COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/debian_source.sh ${name} ${version} ${CMAKE_MATCH_3} ${COURSE_DEBIAN_SOURCES_DIR}
    RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "The web edition needs Debian's source package ${name} ${version} (the message above says why it is missing)")
  endif()
  string(REPLACE "-" "_" variable ${name})
  # The tree's name leaves out the version's epoch ("1:"), as the script does.
  string(REGEX REPLACE "^[0-9]+:" "" plain ${version})
  set(COURSE_DEBIAN_${variable}_DIR ${COURSE_DEBIAN_SOURCES_DIR}/${name}-${plain})
  set(COURSE_DEBIAN_${variable}_VERSION ${version})
endforeach()
foreach(name soundtouch libogg libvorbis zlib libpng1.6 googletest)
  if(NOT DEFINED COURSE_DEBIAN_${name}_DIR)
    message(FATAL_ERROR "web/debian_sources.txt: no line for ${name}")
  endif()
endforeach()

# Their code is theirs: built as Debian builds it, without our warnings.
set(ogg ${COURSE_DEBIAN_libogg_DIR})
set(ogg_include ${CMAKE_BINARY_DIR}/debian-include/ogg)
set(INCLUDE_INTTYPES_H 1)
set(INCLUDE_STDINT_H 1)
set(INCLUDE_SYS_TYPES_H 1)
set(SIZE16 int16_t)
set(USIZE16 uint16_t)
set(SIZE32 int32_t)
set(USIZE32 uint32_t)
set(SIZE64 int64_t)
set(USIZE64 uint64_t)
configure_file(${ogg}/include/ogg/config_types.h.in ${ogg_include}/ogg/config_types.h @ONLY)
add_library(debian_ogg STATIC ${ogg}/src/bitwise.c ${ogg}/src/framing.c)
target_include_directories(debian_ogg SYSTEM PUBLIC ${ogg}/include ${ogg_include})
target_compile_options(debian_ogg PRIVATE -w -O2)

set(vorbis ${COURSE_DEBIAN_libvorbis_DIR}/lib)
# The decoder's half of the library, and vorbisfile over it (no encoder).
add_library(debian_vorbis STATIC
  ${vorbis}/mdct.c ${vorbis}/smallft.c ${vorbis}/block.c ${vorbis}/envelope.c ${vorbis}/window.c
  ${vorbis}/lsp.c ${vorbis}/lpc.c ${vorbis}/analysis.c ${vorbis}/synthesis.c ${vorbis}/psy.c
  ${vorbis}/info.c ${vorbis}/floor1.c ${vorbis}/floor0.c ${vorbis}/res0.c ${vorbis}/mapping0.c
  ${vorbis}/registry.c ${vorbis}/codebook.c ${vorbis}/sharedbook.c ${vorbis}/lookup.c ${vorbis}/bitrate.c
  ${vorbis}/vorbisfile.c)
target_include_directories(debian_vorbis SYSTEM PUBLIC ${COURSE_DEBIAN_libvorbis_DIR}/include PRIVATE ${vorbis})
target_link_libraries(debian_vorbis PUBLIC debian_ogg)
target_compile_options(debian_vorbis PRIVATE -w -O2)

set(touch ${COURSE_DEBIAN_soundtouch_DIR})
# Float samples, as Debian's libsoundtouch builds it; no x86 SIMD in a wasm.
add_library(debian_soundtouch STATIC
  ${touch}/source/SoundTouch/AAFilter.cpp ${touch}/source/SoundTouch/FIFOSampleBuffer.cpp
  ${touch}/source/SoundTouch/FIRFilter.cpp ${touch}/source/SoundTouch/InterpolateCubic.cpp
  ${touch}/source/SoundTouch/InterpolateLinear.cpp ${touch}/source/SoundTouch/InterpolateShannon.cpp
  ${touch}/source/SoundTouch/PeakFinder.cpp ${touch}/source/SoundTouch/RateTransposer.cpp
  ${touch}/source/SoundTouch/SoundTouch.cpp ${touch}/source/SoundTouch/TDStretch.cpp
  ${touch}/source/SoundTouch/cpu_detect_x86.cpp)
target_include_directories(debian_soundtouch SYSTEM PUBLIC ${touch}/include)
target_compile_definitions(debian_soundtouch PUBLIC SOUNDTOUCH_FLOAT_SAMPLES=1 PRIVATE SOUNDTOUCH_DISABLE_X86_OPTIMIZATIONS=1)
target_compile_options(debian_soundtouch PRIVATE -w -O2)

set(zlib ${COURSE_DEBIAN_zlib_DIR})
# The whole library; what libpng's reading needs (inflate and its checksums)
# is what the link keeps.
add_library(debian_zlib STATIC
  ${zlib}/adler32.c ${zlib}/compress.c ${zlib}/crc32.c ${zlib}/deflate.c ${zlib}/infback.c
  ${zlib}/inffast.c ${zlib}/inflate.c ${zlib}/inftrees.c ${zlib}/trees.c ${zlib}/uncompr.c ${zlib}/zutil.c)
target_include_directories(debian_zlib SYSTEM PUBLIC ${zlib})
target_compile_options(debian_zlib PRIVATE -w -O2)

set(png ${COURSE_DEBIAN_libpng1.6_DIR})
set(png_include ${CMAKE_BINARY_DIR}/debian-include/png)
# Debian's libpng is configured with every default option: the same as the
# pnglibconf.h upstream ships prebuilt (zlib's version left unchecked), so
# the wasm refuses what the desktop's libpng refuses, in the same words.
configure_file(${png}/scripts/pnglibconf.h.prebuilt ${png_include}/pnglibconf.h COPYONLY)
add_library(debian_png STATIC
  ${png}/png.c ${png}/pngerror.c ${png}/pngget.c ${png}/pngmem.c ${png}/pngpread.c ${png}/pngread.c
  ${png}/pngrio.c ${png}/pngrtran.c ${png}/pngrutil.c ${png}/pngset.c ${png}/pngtrans.c
  ${png}/pngwio.c ${png}/pngwrite.c ${png}/pngwtran.c ${png}/pngwutil.c)
target_include_directories(debian_png SYSTEM PUBLIC ${png} ${png_include})
target_link_libraries(debian_png PUBLIC debian_zlib)
# No SIMD filters in a wasm (they are x86's and ARM's).
target_compile_definitions(debian_png PRIVATE PNG_ARM_NEON_OPT=0 PNG_INTEL_SSE_OPT=0 PNG_MIPS_MSA_OPT=0 PNG_POWERPC_VSX_OPT=0)
target_compile_options(debian_png PRIVATE -w -O2)

# GoogleTest as Debian builds it, without threads (the browser's suites run
# on the page's one thread) and without death tests.
set(gtest ${COURSE_DEBIAN_googletest_DIR}/googletest)
add_library(debian_gtest STATIC ${gtest}/src/gtest-all.cc)
target_include_directories(debian_gtest SYSTEM PUBLIC ${gtest}/include PRIVATE ${gtest})
target_compile_definitions(debian_gtest PUBLIC GTEST_HAS_PTHREAD=0 GTEST_HAS_DEATH_TEST=0)
target_compile_options(debian_gtest PRIVATE -w -O2)
