# Installs the program with its desktop entry and icon, and describes the
# Debian package that `cpack -G DEB` makes of them.
include(GNUInstallDirs)

install(TARGETS panorin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/panorin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/panorin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/panorin-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME panorin.png)
endforeach()

set(CPACK_PACKAGE_NAME panorin)
set(CPACK_PACKAGE_VENDOR "Tovrak")
set(CPACK_PACKAGE_CONTACT "Tovrak <panorin@tovrak.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sonorel display emulator")
set(CPACK_PACKAGE_DESCRIPTION
    "Runs the firmware of the Sonorel audio-amplifier controller in a window: its colour panel, six buttons, dial and settings, and scripted headless runs.")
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
