# Installing: the viewer and the replay runner, the tunes, the launcher, the desktop entry with its icons,
# the man pages, and the Debian package CPack makes of the same tree. Included from the top-level list.
include(GNUInstallDirs)

set(DISKMAG_APP_ID example.driftwood.Diskmag)
set(DISKMAG_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(DISKMAG_INSTALL_TUNES ${CMAKE_INSTALL_DATADIR}/diskmag)

# The icon is the moon medallion at the top of the picture's left column, cut out in its own colours.
add_library(icon_cutter STATIC ${CMAKE_CURRENT_LIST_DIR}/icon_cutter.cpp)
target_include_directories(icon_cutter PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(icon_cutter PUBLIC PNG::PNG diskmag_media)
add_executable(make-icon ${CMAKE_CURRENT_LIST_DIR}/make_icon.cpp)
target_link_libraries(make-icon PRIVATE icon_cutter)
set(DISKMAG_ICON_SOURCE ${PROJECT_SOURCE_DIR}/data/background.png)
set(DISKMAG_ICON_SQUARE 9 12 56)  # x, y and side of the medallion's square
set(DISKMAG_ICONS)
foreach(size IN ITEMS 16 32 48 64 128 256)
  set(folder ${DISKMAG_PACKAGING_OUT}/icons/${size}x${size})
  set(icon ${folder}/${DISKMAG_APP_ID}.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND make-icon ${DISKMAG_ICON_SOURCE} ${DISKMAG_ICON_SQUARE} ${size} ${icon}
    DEPENDS make-icon ${DISKMAG_ICON_SOURCE}
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM
  )
  list(APPEND DISKMAG_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Man pages carry the project's version; gzipped, as Debian wants them, when gzip is there. The launcher's
# page is a link to the viewer's.
find_program(DISKMAG_GZIP gzip)
set(DISKMAG_MAN_PAGES)
foreach(page IN ITEMS diskmag.6 diskmag-launcher.6 viewer-replay.1)
  string(REGEX REPLACE ".*\\." "" section ${page})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${page} ${DISKMAG_PACKAGING_OUT}/man/${page}.in @ONLY)
  set(built ${DISKMAG_PACKAGING_OUT}/man/${page})
  if(DISKMAG_GZIP)
    add_custom_command(
      OUTPUT ${built}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${built}.in ${built}
      COMMAND ${DISKMAG_GZIP} -9nf ${built}
      DEPENDS ${built}.in
      COMMENT "Compressing the man page ${page}"
      VERBATIM
    )
    set(built ${built}.gz)
  else()
    add_custom_command(OUTPUT ${built} COMMAND ${CMAKE_COMMAND} -E copy ${built}.in ${built} DEPENDS ${built}.in VERBATIM)
  endif()
  list(APPEND DISKMAG_MAN_PAGES ${built})
  install(FILES ${built} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

# The launcher finds the tunes from its own folder, so the path between the two is all it is told.
configure_file(${CMAKE_CURRENT_LIST_DIR}/diskmag-launcher ${DISKMAG_PACKAGING_OUT}/diskmag-launcher @ONLY)

# Everything the install copies is made by the default build, the tunes included.
add_custom_target(packaging-files ALL DEPENDS ${DISKMAG_ICONS} ${DISKMAG_MAN_PAGES})
add_dependencies(packaging-files tunes)

install(TARGETS diskmag viewer-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${DISKMAG_PACKAGING_OUT}/diskmag-launcher DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${DISKMAG_TUNE_FILES} DESTINATION ${DISKMAG_INSTALL_TUNES})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${DISKMAG_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The built page that diskmag --publish writes issues with, when tools/build-web has made it. Its copies
# of the tunes become links to the installed ones.
set(DISKMAG_WEB_PAGE ${PROJECT_SOURCE_DIR}/build-web/site CACHE PATH "The built page to install (tools/build-web's site)")
set(DISKMAG_INSTALL_WEB ${DISKMAG_INSTALL_TUNES}/web)
set(tune_patterns)
set(tune_names)
foreach(tune IN LISTS DISKMAG_TUNE_FILES)
  get_filename_component(name ${tune} NAME)
  list(APPEND tune_patterns PATTERN ${name} EXCLUDE)
  list(APPEND tune_names ${name})
endforeach()
install(DIRECTORY ${DISKMAG_WEB_PAGE}/ DESTINATION ${DISKMAG_INSTALL_WEB} OPTIONAL ${tune_patterns})
install(CODE "
  set(web \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DISKMAG_INSTALL_WEB}\")
  if(IS_DIRECTORY \"\${web}\")
    foreach(tune ${tune_names})
      file(CREATE_LINK ../\${tune} \"\${web}/\${tune}\" SYMBOLIC)
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${web}/\${tune}\")
    endforeach()
  endif()")

if(DISKMAG_TESTS)
  include(${PROJECT_SOURCE_DIR}/tests/packaging/icon_test.cmake)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME diskmag)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Driftwood editors")
set(CPACK_PACKAGE_CONTACT "Driftwood editors <editors@driftwood.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for issue 7 of the Driftwood disk magazine")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The articles of the issue in a window of their own, a command bar of six
buttons, three background tunes and a text-mode sound set-up on the first
start. The desktop entry runs it in a folder of the reader's own, where it
keeps its sound configuration and saved articles. The package also holds
viewer-replay, which runs the viewer without a window from a script of timed
input and takes pictures of the screen.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# PRINT loads libcups when it first sends a job, so the library scan does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libcups2)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
