# course-player: the application on the device backends. Included by
# app/CMakeLists.txt when the device backends are built.
if(TARGET runtime_device)
  add_executable(course-player ${CMAKE_CURRENT_SOURCE_DIR}/player_main.cpp)
  target_link_libraries(course-player PRIVATE course_core runtime_device PkgConfig::SDL2)

  set(desktop ${CMAKE_CURRENT_SOURCE_DIR}/desktop)
  set(desktop_id org.example.GradedCourse)
  install(TARGETS course-player RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${desktop}/${desktop_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${desktop}/${desktop_id}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${desktop}/${desktop_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
