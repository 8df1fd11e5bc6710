# Installing the game as a desktop game, and its Debian package
# (`make install`, `make package`). The installed binary finds its data
# beside itself, in ../share/tarnwyk/assets (backends/sdl/resources.cpp),
# whatever the prefix.
#
# The checked build (make sanitize) leaves all of this to the plain one: it
# ships nothing, and its tests here would test what is shipped, not the code.
if(TARNWYK_SANITIZE)
  return()
endif()
include(GNUInstallDirs)

install(TARGETS tarnwyk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY assets/art assets/data assets/layout assets/icon
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnwyk/assets)
install(FILES assets/walkthrough.scn assets/tour.scn assets/pairs.scn
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnwyk/assets)

# The icon in the hicolor theme: the SVG, and PNGs rasterised from it at
# build time by the game's own SVG loader.
set(TARNWYK_ICON ${CMAKE_SOURCE_DIR}/assets/icon/tarnwyk.svg)
set(TARNWYK_ICON_PNGS)
foreach(size 16 22 24 32 48 64 128 256 512)
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/tarnwyk.png)
  # artview takes a scale: size / 512, written out in decimals (exact here).
  math(EXPR e8 "${size} * 100000000 / 512")
  string(LENGTH "${e8}" digits)
  if(digits GREATER 8)
    set(scale 1)
  else()
    math(EXPR padlen "8 - ${digits}")
    string(REPEAT 0 ${padlen} pad)
    set(scale "0.${pad}${e8}")
  endif()
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy $<TARGET_FILE:artview>
            ${TARNWYK_ICON} ${png} ${scale}
    DEPENDS artview ${TARNWYK_ICON}
    COMMENT "Icon at ${size} px" VERBATIM)
  list(APPEND TARNWYK_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${TARNWYK_ICON_PNGS})
install(FILES ${TARNWYK_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(FILES dist/tarnwyk.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/tarnwyk.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# The manual page, and the history a native Debian package keeps, both
# compressed the way Debian checks for (gzip -9n: no name, no time stamp).
foreach(doc tarnwyk.6 changelog)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${doc}.gz
    COMMAND sh -c "gzip -9n < '${CMAKE_SOURCE_DIR}/dist/${doc}' > '${CMAKE_BINARY_DIR}/${doc}.gz'"
    DEPENDS ${CMAKE_SOURCE_DIR}/dist/${doc}
    VERBATIM)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/tarnwyk.6.gz
                                              ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/tarnwyk.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# `make package`: the Debian package, its dependencies read from the shared
# libraries the binary links (dpkg-shlibdeps), plus the fonts it draws with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwyk)
set(CPACK_PACKAGE_VENDOR "The tarnwyk developers")
set(CPACK_PACKAGE_CONTACT "The tarnwyk developers <tarnwyk@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "escape-the-place point-and-click game")
set(CPACK_PACKAGE_DESCRIPTION
    "You wake up in a jungle camp on an island: walk through six places, tap\n"
    "spots to look closer, pick things up, use them where they fit, read the\n"
    "clues and open the locks until the great stone gate lets you out. Played\n"
    "by touch, mouse, keyboard or game controller; the game is saved as you go.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.example.org/tarnwyk/)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package_games_dir.cmake)
include(CPack)

add_test(NAME install.prefix
         COMMAND ${CMAKE_SOURCE_DIR}/tests/install-check ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
add_test(NAME dist.desktop_entry
         COMMAND ${CMAKE_SOURCE_DIR}/tests/dist-validate desktop ${CMAKE_SOURCE_DIR})
add_test(NAME dist.metainfo
         COMMAND ${CMAKE_SOURCE_DIR}/tests/dist-validate metainfo ${CMAKE_SOURCE_DIR})
add_test(NAME package.deb
         COMMAND ${CMAKE_SOURCE_DIR}/tests/package-check ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(dist.desktop_entry dist.metainfo package.deb PROPERTIES SKIP_RETURN_CODE 77)
