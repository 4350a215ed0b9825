# SPDX-License-Identifier: GPL-3.0-or-later
# The real-time front-ends: the SDL2 window and the ncursesw terminal. Each is built when its
# library is found; the command line offers those that exist (LEXOMAR_HAVE_WINDOW and
# LEXOMAR_HAVE_TERMINAL reach every target that links them). A front-end left out is left out
# everywhere: the tests and benches that need it are not built either (test for TARGET
# lexomar_window or lexomar_terminal). LEXOMAR_WINDOW=OFF or LEXOMAR_TERMINAL=OFF builds as if
# the library were missing.
#
# The program itself links neither: each front-end is also a module, lexomar-window.so and
# lexomar-terminal.so beside the executable (lib/lexomar/frontends/ when installed), which the launch loads
# only when a run chooses it, so that a run in the browser or from a key script maps none of
# SDL2, X11 and curses. The static libraries serve the tests and the benches, which drive the
# front-ends themselves.
function(lexomar_frontend_module frontend)
  set(module lexomar_${frontend}_module)
  add_library(${module} MODULE
    ${CMAKE_CURRENT_SOURCE_DIR}/src/console/${frontend}/${frontend}_module.cpp)
  target_link_libraries(${module} PRIVATE lexomar_${frontend})
  set_target_properties(${module} PROPERTIES PREFIX "" OUTPUT_NAME lexomar-${frontend}
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR} CXX_VISIBILITY_PRESET hidden)
  # The module's own copy of the console code stays its own: it shows one function, no more.
  target_link_options(${module} PRIVATE -Wl,--exclude-libs,ALL)
endfunction()
option(LEXOMAR_WINDOW "Build the window front-end when SDL2 is found" ON)
option(LEXOMAR_TERMINAL "Build the terminal front-end when ncursesw is found" ON)
find_package(PkgConfig QUIET)

# SDL2: pkg-config first, else SDL2's own CMake package.
set(lexomar_sdl2_target "")
if(NOT LEXOMAR_WINDOW)
  # as if not found
elseif(PKG_CONFIG_FOUND)
  pkg_check_modules(LEXOMAR_SDL2 QUIET IMPORTED_TARGET sdl2)
  if(LEXOMAR_SDL2_FOUND)
    set(lexomar_sdl2_target PkgConfig::LEXOMAR_SDL2)
  endif()
endif()
if(LEXOMAR_WINDOW AND NOT lexomar_sdl2_target)
  find_package(SDL2 CONFIG QUIET)
  if(TARGET SDL2::SDL2)
    set(lexomar_sdl2_target SDL2::SDL2)
  endif()
endif()

# ncursesw: pkg-config first, else CMake's Curses module with wide characters.
set(lexomar_curses_target "")
if(NOT LEXOMAR_TERMINAL)
  # as if not found
elseif(PKG_CONFIG_FOUND)
  pkg_check_modules(LEXOMAR_NCURSESW QUIET IMPORTED_TARGET ncursesw)
  if(LEXOMAR_NCURSESW_FOUND)
    set(lexomar_curses_target PkgConfig::LEXOMAR_NCURSESW)
  endif()
endif()
if(LEXOMAR_TERMINAL AND NOT lexomar_curses_target)
  set(CURSES_NEED_NCURSES TRUE)
  set(CURSES_NEED_WIDE TRUE)
  find_package(Curses QUIET)
  if(CURSES_FOUND)
    add_library(lexomar_curses INTERFACE)
    target_include_directories(lexomar_curses INTERFACE ${CURSES_INCLUDE_DIRS})
    target_link_libraries(lexomar_curses INTERFACE ${CURSES_LIBRARIES})
    set(lexomar_curses_target lexomar_curses)
  endif()
endif()

if(lexomar_sdl2_target)
  file(GLOB window_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/console/window/*.cpp)
  list(FILTER window_sources EXCLUDE REGEX "_module\\.cpp$")
  add_library(lexomar_window STATIC ${window_sources})
  target_link_libraries(lexomar_window PUBLIC lexomar_console PRIVATE ${lexomar_sdl2_target})
  # Xlib itself, for its error handlers: SDL has no way to keep a lost X window or server from
  # ending the process before the lesson is saved.
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(LEXOMAR_X11 QUIET IMPORTED_TARGET x11)
  endif()
  if(LEXOMAR_X11_FOUND)
    target_link_libraries(lexomar_window PRIVATE PkgConfig::LEXOMAR_X11)
    target_compile_definitions(lexomar_window PRIVATE LEXOMAR_HAVE_X11=1)
  endif()
  lexomar_layer_headers(lexomar_window console/window)
  target_compile_definitions(lexomar_window INTERFACE LEXOMAR_HAVE_WINDOW=1)
  list(APPEND frontend_libraries lexomar_window)
  lexomar_frontend_module(window)
  message(STATUS "LEXOMAR: window front-end (SDL2) enabled")
else()
  message(STATUS "LEXOMAR: SDL2 not found or LEXOMAR_WINDOW off: no window front-end")
endif()

if(lexomar_curses_target)
  file(GLOB terminal_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/src/console/terminal/*.cpp)
  list(FILTER terminal_sources EXCLUDE REGEX "_module\\.cpp$")
  add_library(lexomar_terminal STATIC ${terminal_sources})
  target_link_libraries(lexomar_terminal PUBLIC lexomar_console PRIVATE ${lexomar_curses_target})
  lexomar_layer_headers(lexomar_terminal console/terminal)
  target_compile_definitions(lexomar_terminal INTERFACE LEXOMAR_HAVE_TERMINAL=1)
  list(APPEND frontend_libraries lexomar_terminal)
  lexomar_frontend_module(terminal)
  message(STATUS "LEXOMAR: terminal front-end (ncursesw) enabled")
else()
  message(STATUS "LEXOMAR: ncursesw not found or LEXOMAR_TERMINAL off: no terminal front-end")
endif()
