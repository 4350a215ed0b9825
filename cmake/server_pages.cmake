# SPDX-License-Identifier: GPL-3.0-or-later
# The server's pages are files of their own under src/server/pages (HTML, CSS, JavaScript); the
# build writes them into a C++ source, again whenever one of them changes, and the server is
# compiled with it: lexomar_server_pages_source names it.
file(GLOB lexomar_server_page_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/server/pages/*)
set(lexomar_server_pages_source ${PROJECT_BINARY_DIR}/generated/server_pages.cpp)
add_custom_command(OUTPUT ${lexomar_server_pages_source}
  COMMAND ${CMAKE_COMMAND} -DPAGES_DIR=${PROJECT_SOURCE_DIR}/src/server/pages
    -DOUTPUT=${lexomar_server_pages_source} -P ${PROJECT_SOURCE_DIR}/cmake/embed_pages.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/embed_pages.cmake ${lexomar_server_page_files}
  COMMENT "Writing the server's pages into the program"
  VERBATIM)
