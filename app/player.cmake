# course-player: the application on the device backends. Included by
# app/CMakeLists.txt when the device backends are built.
if(TARGET runtime_device)
  add_executable(course-player ${CMAKE_CURRENT_SOURCE_DIR}/player_main.cpp)
  target_link_libraries(course-player PRIVATE course_core runtime_device PkgConfig::SDL2)
endif()
