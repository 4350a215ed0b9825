# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts under the prefix, and the Debian package CPack makes of it:
#   bin/lexomar, its front-end modules in lib/lexomar/frontends/, the manual page lexomar(6), the
#   desktop entry with its icon, and the README, the copyright and the changelog under
#   share/doc/lexomar/.
include(GNUInstallDirs)

install(TARGETS lexomar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The front-end modules, where the program looks for them from bin/: ../lib/lexomar/frontends/, a
# folder ldconfig never reads, so that the package needs no ldconfig call.
foreach(frontend window terminal)
  if(TARGET lexomar_${frontend}_module)
    install(TARGETS lexomar_${frontend}_module LIBRARY DESTINATION lib/lexomar/frontends
      PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()

# The manual page and the changelog are installed compressed, as Debian keeps them.
set(lexomar_dist ${CMAKE_CURRENT_BINARY_DIR}/dist)
configure_file(docs/lexomar.6.in ${lexomar_dist}/lexomar.6 @ONLY)
configure_file(packaging/changelog ${lexomar_dist}/changelog COPYONLY)
add_custom_command(
  OUTPUT ${lexomar_dist}/lexomar.6.gz ${lexomar_dist}/changelog.gz
  COMMAND gzip -9 -n -k -f lexomar.6 changelog
  WORKING_DIRECTORY ${lexomar_dist}
  DEPENDS ${lexomar_dist}/lexomar.6 ${lexomar_dist}/changelog
  VERBATIM)

# The icon is made by the program: cut from its title screen and enlarged pixel by pixel.
add_executable(lexomar_icon_from_screen tools/icon_from_screen.cpp)
target_link_libraries(lexomar_icon_from_screen PRIVATE PNG::PNG)
set(lexomar_icon_sizes 96 192)
set(lexomar_icons "")
foreach(size IN LISTS lexomar_icon_sizes)
  list(APPEND lexomar_icons ${lexomar_dist}/icons/${size}x${size}/lexomar.png)
endforeach()
add_custom_command(
  OUTPUT ${lexomar_icons}
  COMMAND ${CMAKE_COMMAND} -DLEXOMAR=$<TARGET_FILE:lexomar>
    -DICON_TOOL=$<TARGET_FILE:lexomar_icon_from_screen>
    -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/packaging/title_screen.script
    -DOUTPUT_DIR=${lexomar_dist}/icons "-DSIZES=${lexomar_icon_sizes}"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/title_screen_icon.cmake
  DEPENDS lexomar lexomar_icon_from_screen packaging/title_screen.script
    cmake/title_screen_icon.cmake
  VERBATIM)
add_custom_target(lexomar_dist ALL
  DEPENDS ${lexomar_dist}/lexomar.6.gz ${lexomar_dist}/changelog.gz ${lexomar_icons})

install(FILES ${lexomar_dist}/lexomar.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The desktop entry opens the window; a build without one starts the drill in a terminal
# window instead, and a build with neither has no entry.
set(lexomar_frontends "")
if(TARGET lexomar_window)
  list(APPEND lexomar_frontends window)
endif()
if(TARGET lexomar_terminal)
  list(APPEND lexomar_frontends terminal)
endif()
if(lexomar_frontends)
  if(TARGET lexomar_window)
    set(lexomar_desktop_exec "lexomar --window")
    set(lexomar_desktop_terminal false)
  else()
    set(lexomar_desktop_exec "lexomar --terminal")
    set(lexomar_desktop_terminal true)
  endif()
  configure_file(packaging/lexomar.desktop.in ${lexomar_dist}/lexomar.desktop @ONLY)
  install(FILES ${lexomar_dist}/lexomar.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size IN LISTS lexomar_icon_sizes)
    install(FILES ${lexomar_dist}/icons/${size}x${size}/lexomar.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()
install(FILES README.md packaging/copyright ${lexomar_dist}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The class server as a systemd service, not enabled by the installation, and its options. The
# options file belongs in /etc whatever the prefix (stage it with DESTDIR); the package keeps it
# as a conffile, so that an administrator's options survive an upgrade.
install(FILES packaging/lexomar-serve.service DESTINATION lib/systemd/system)
install(FILES packaging/lexomar-serve.default DESTINATION /etc/default RENAME lexomar-serve)
file(WRITE ${lexomar_dist}/conffiles "/etc/default/lexomar-serve\n")

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lexomar)
set(CPACK_PACKAGE_VENDOR "LEXOMAR developers")
set(CPACK_PACKAGE_CONTACT "LEXOMAR developers <maintainers@users.noreply.c-seed-9dfdc63c.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drill on how English nouns form their plurals")
# CPack writes the summary as the description's first line and indents this text below it.
set(CPACK_PACKAGE_DESCRIPTION "LEXOMAR is a self-paced drill for learners of English. A student signs in,
chooses a speed and works through 95 nouns: for each one the student picks
how its plural is spelled and how its ending sounds by stopping a moving
marker, and types the form of the noun that completes a sentence.

A stop writes the score and a log of every answer to a plain text file for
the teacher. The drill runs in a window, in a terminal, or headless from a
key script.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies are the runtime libraries the executable links (SDL2, ncursesw, libpng).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${lexomar_dist}/conffiles)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)

if(LEXOMAR_TESTS)
  # The install rules and the package, checked as an administrator and a user meet them.
  foreach(check staged_install debian_package)
    add_test(NAME ${check} COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/${check}_test.sh
      ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_VERSION}
      "${lexomar_frontends}")
    set_tests_properties(${check} PROPERTIES LABELS install TIMEOUT 300)
  endforeach()
endif()
