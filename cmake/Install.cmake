# Installs the program with its desktop entry, icon, manual page, licence and
# notices, and describes the Debian package that `cpack -G DEB` makes of them.
include(GNUInstallDirs)

# The licence and the notices, which the About dialog shows.
set_target_properties(hostlib PROPERTIES AUTORCC ON)
target_sources(hostlib PRIVATE ${CMAKE_SOURCE_DIR}/dist/notices.qrc)

# The manual page, written from the command line's option table and help text
# by a program built from the same sources. It is written when installing, to
# name the documentation folder of the prefix installed to, and compressed as
# Debian wants.
add_executable(panorin-manpage ${CMAKE_SOURCE_DIR}/dist/manpage.cpp)
target_link_libraries(panorin-manpage PRIVATE hostlib displayport platform)
target_compile_options(panorin-manpage PRIVATE ${PANORIN_WARNINGS})
install(CODE "
  set(man \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\")
  message(STATUS \"Writing: \${man}/panorin.1.gz\")
  file(MAKE_DIRECTORY \"\${man}\")
  execute_process(COMMAND \"$<TARGET_FILE:panorin-manpage>\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}\"
                          \"\${man}/panorin.1\" RESULT_VARIABLE failed)
  if(NOT failed)
    execute_process(COMMAND gzip -n -9 -f \"\${man}/panorin.1\" RESULT_VARIABLE failed)
  endif()
  if(failed)
    message(FATAL_ERROR \"The manual page could not be written\")
  endif()")
# The package's changelog (the version at its top is the project's).
file(STRINGS ${CMAKE_SOURCE_DIR}/dist/changelog changelogTop LIMIT_COUNT 1)
if(NOT changelogTop MATCHES "^panorin \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "dist/changelog begins with '${changelogTop}', not version ${PROJECT_VERSION}")
endif()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/dist/changelog ${CMAKE_BINARY_DIR}/changelog
  COMMAND gzip -n -9 -f ${CMAKE_BINARY_DIR}/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/dist/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)

install(TARGETS panorin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/panorin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/panorin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright ${CMAKE_BINARY_DIR}/changelog.gz ${CMAKE_SOURCE_DIR}/docs/third-party.md
        ${CMAKE_SOURCE_DIR}/docs/scenarios.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/panorin-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME panorin.png)
endforeach()

set(CPACK_PACKAGE_NAME panorin)
set(CPACK_PACKAGE_VENDOR "Tovrak")
set(CPACK_PACKAGE_CONTACT "Tovrak <panorin@tovrak.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sonorel display emulator: an amplifier controller's panel in a window")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Runs the firmware of the Sonorel audio-amplifier controller on the desktop:\n"
  "its colour panel, six buttons, dial, settings and remote control in a\n"
  "window, and scenario files that drive it without a window and check its\n"
  "pictures, for firmware and user-interface developers.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY panorin)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tovrak.example/panorin")
# The dependencies are the packages of the libraries the program links (Qt's
# X and offscreen platform plugins come with its Gui library package).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
