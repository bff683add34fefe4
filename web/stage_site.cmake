# Puts the static site together in OUT: the page's files from SITE_SOURCE,
# the module (course.js, course.wasm) from BUILT, the package file by file from PACKAGE, the home-screen icons drawn
# from the SVG ones (rsvg-convert), and the
# libraries' licences from LICENCES
# (in licences/, which the service worker does not keep offline).
# TEST_MODE (ON or OFF) says whether the page offers course-sim (`?test`).
#
# The service worker lists every file with its SHA-256: it fills a new
# cache only with files that match, so that a new version is never mixed
# with pieces of an old one. Its version is made from the same hashes.
cmake_minimum_required(VERSION 3.21)
foreach(input SITE_SOURCE BUILT PACKAGE LICENCES OUT)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "stage_site.cmake: -D${input}= is missing")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
if(NOT DEFINED TEST_MODE)
  set(TEST_MODE ON)
endif()
if(TEST_MODE)
  set(test_mode "on")
else()
  set(test_mode "off")
endif()

set(files "")
file(GLOB sources RELATIVE ${SITE_SOURCE} ${SITE_SOURCE}/*)
foreach(name IN LISTS sources)
  if(name STREQUAL "sw.js")
    continue()
  endif()
  if(name STREQUAL "page.js")
    file(READ ${SITE_SOURCE}/page.js text)
    string(REPLACE "\"@COURSE_TEST_MODE@\"" "\"${test_mode}\"" text "${text}")
    file(WRITE ${OUT}/page.js.new "${text}")
    file(COPY_FILE ${OUT}/page.js.new ${OUT}/page.js ONLY_IF_DIFFERENT)
    file(REMOVE ${OUT}/page.js.new)
  else()
    configure_file(${SITE_SOURCE}/${name} ${OUT}/${name} COPYONLY)
  endif()
  list(APPEND files ${name})
endforeach()
foreach(name course.js course.wasm)
  configure_file(${BUILT}/${name} ${OUT}/${name} COPYONLY)
  list(APPEND files ${name})
endforeach()
file(REMOVE ${OUT}/course.data)

# The package, file by file, in package/, with package/files.json listing
# each with its size and its batch: the page fetches them a few at a time,
# showing its progress, and refuses a package larger than it takes before
# reading it. Batch 1 is what the course starts on: the manifest, the
# pictures, the home frame's background sounds and the first narration
# track (lessons 1 to 3); then the page fetches, in the background, batch 2
# (the other narration tracks) and batch 3 (the rest: the grammar
# narration). Each track stays one file, heard as one recording.
set(first_batch "^manifest\\.json$" "\\.png$" "^sounds/home_" "^sounds/mysound\\.ogg$")
set(second_batch "^sounds/mysound[0-9]+\\.ogg$")
function(package_batch name out)
  set(batch 3)
  foreach(pattern IN LISTS second_batch)
    if(name MATCHES "${pattern}")
      set(batch 2)
    endif()
  endforeach()
  foreach(pattern IN LISTS first_batch)
    if(name MATCHES "${pattern}")
      set(batch 1)
    endif()
  endforeach()
  set(${out} ${batch} PARENT_SCOPE)
endfunction()
file(GLOB_RECURSE package_files RELATIVE ${PACKAGE} ${PACKAGE}/*)
list(SORT package_files)
file(GLOB_RECURSE staged RELATIVE ${OUT}/package ${OUT}/package/*)
foreach(name IN LISTS staged)
  if(NOT name IN_LIST package_files AND NOT name STREQUAL "files.json")
    file(REMOVE ${OUT}/package/${name})
  endif()
endforeach()
set(listing "")
foreach(wanted 1 2 3)
  foreach(name IN LISTS package_files)
    package_batch(${name} batch)
    if(NOT batch EQUAL wanted)
      continue()
    endif()
    configure_file(${PACKAGE}/${name} ${OUT}/package/${name} COPYONLY)
    file(SIZE ${PACKAGE}/${name} size)
    if(listing)
      string(APPEND listing ",\n")
    endif()
    string(APPEND listing "    {\"path\": \"${name}\", \"size\": ${size}, \"batch\": ${batch}}")
    list(APPEND files package/${name})
  endforeach()
endforeach()
file(WRITE ${OUT}/package/files.json.new "{\n  \"files\": [\n${listing}\n  ]\n}\n")
file(COPY_FILE ${OUT}/package/files.json.new ${OUT}/package/files.json ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}/package/files.json.new)
list(APPEND files package/files.json)

# PNG icons: 192 and 512 for browsers, maskable ones (full bleed, the mark
# inside the safe circle), and 180 for iOS's home screen, which rounds the
# corners itself.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert (Debian's librsvg2-bin) draws the site's PNG icons; install it")
endif()
foreach(icon "icon.svg;192;icon-192.png" "icon.svg;512;icon-512.png"
             "icon-maskable.svg;192;icon-maskable-192.png" "icon-maskable.svg;512;icon-maskable-512.png"
             "icon-maskable.svg;180;apple-touch-icon.png")
  list(GET icon 0 from)
  list(GET icon 1 size)
  list(GET icon 2 to)
  if(NOT EXISTS ${OUT}/${to} OR ${SITE_SOURCE}/${from} IS_NEWER_THAN ${OUT}/${to})
    execute_process(COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${OUT}/${to} ${SITE_SOURCE}/${from}
                    RESULT_VARIABLE drawn)
    if(NOT drawn EQUAL 0)
      message(FATAL_ERROR "rsvg-convert could not draw ${to} from ${from}")
    endif()
  endif()
  list(APPEND files ${to})
endforeach()

file(REMOVE_RECURSE ${OUT}/licences)
file(COPY ${LICENCES}/ DESTINATION ${OUT}/licences)

list(SORT files)
set(digest "")
set(listed "")
foreach(name IN LISTS files)
  file(SHA256 ${OUT}/${name} hash)
  string(APPEND digest "${hash}")
  string(APPEND listed "  \"./${name}\": \"${hash}\",\n")
  if(name STREQUAL "index.html")
    # The site's address itself is the page too.
    string(APPEND listed "  \"./\": \"${hash}\",\n")
  endif()
endforeach()
string(SHA256 version "${digest}${test_mode}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${SITE_SOURCE}/sw.js worker)
string(REPLACE "@COURSE_VERSION@" "${version}" worker "${worker}")
string(REPLACE "@COURSE_FILES@" "${listed}" worker "${worker}")
file(WRITE ${OUT}/sw.js.new "${worker}")
file(COPY_FILE ${OUT}/sw.js.new ${OUT}/sw.js ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}/sw.js.new)
