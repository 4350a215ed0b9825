# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the server's pages into one C++ source, run by the build whenever a page changes:
#
#   cmake -DPAGES_DIR=FOLDER -DOUTPUT=FILE.cpp -P embed_pages.cmake
#
# Each NAME.html of the folder becomes the constant lexomar::pages::kName (teacher_sign_in.html:
# kTeacherSignIn), declared in src/server/page_files.h. The server sends each page as one answer
# that needs nothing else, so its style sheet and script are written into it here: a
# <link rel="stylesheet" href="FILE.css"> becomes a <style> element with that file in it, a
# <script src="FILE.js"></script> a <script> element. A page that would still load anything
# (a <link> or a <script src> in any other form) stops the build, as its security policy would
# stop it in the browser. The licence line at the top of each file is left out.
cmake_minimum_required(VERSION 3.24)

set(delimiter "lexomar_page")

# The text of `file` without its first line if that names the licence.
function(read_page_file file out)
  if(NOT EXISTS "${PAGES_DIR}/${file}")
    message(FATAL_ERROR "src/server/pages: ${file} is named by a page but is not in the folder")
  endif()
  file(READ "${PAGES_DIR}/${file}" text)
  string(FIND "${text}" "\n" end)
  if(end GREATER -1)
    string(SUBSTRING "${text}" 0 ${end} first)
    if(first MATCHES "SPDX-License-Identifier")
      math(EXPR end "${end} + 1")
      string(SUBSTRING "${text}" ${end} -1 text)
    endif()
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Writes the files that `page` names with `pattern` into it, each in `open`...`close`.
function(inline_files page_name pattern open close closing_tag)
  set(page "${${page_name}}")
  string(REGEX MATCHALL "${pattern}" tags "${page}")
  foreach(tag IN LISTS tags)
    string(REGEX REPLACE "${pattern}" "\\1" file "${tag}")
    read_page_file("${file}" text)
    string(TOLOWER "${text}" lower)
    string(FIND "${lower}" "${closing_tag}" at)
    if(at GREATER -1)
      message(FATAL_ERROR "src/server/pages/${file} holds \"${closing_tag}\", which would end "
        "its element in the page")
    endif()
    string(REPLACE "${tag}" "${open}\n${text}${close}" page "${page}")
  endforeach()
  set(${page_name} "${page}" PARENT_SCOPE)
endfunction()

file(GLOB pages RELATIVE "${PAGES_DIR}" "${PAGES_DIR}/*.html")
list(SORT pages)
set(source "// Made by cmake/embed_pages.cmake from the files in src/server/pages: edit those.\n")
string(APPEND source "#include \"server/page_files.h\"\n\nnamespace lexomar::pages {\n")
foreach(file IN LISTS pages)
  read_page_file("${file}" page)
  inline_files(page "<link rel=\"stylesheet\" href=\"([a-z0-9_]+\\.css)\">" "<style>" "</style>"
    "</style")
  inline_files(page "<script src=\"([a-z0-9_]+\\.js)\"></script>" "<script>" "</script>"
    "</script")
  string(TOLOWER "${page}" lower)
  foreach(loading "<link" "<script src" "<script defer" "<script type")
    string(FIND "${lower}" "${loading}" at)
    if(at GREATER -1)
      message(FATAL_ERROR "src/server/pages/${file}: \"${loading}\" is not written into the page: "
        "name a style sheet as <link rel=\"stylesheet\" href=\"FILE.css\"> and a script as "
        "<script src=\"FILE.js\"></script>, files of this folder")
    endif()
  endforeach()
  string(FIND "${page}" ")${delimiter}\"" at)
  if(at GREATER -1)
    message(FATAL_ERROR "src/server/pages/${file} holds \")${delimiter}\"\", which ends the "
      "C++ string it is written into")
  endif()
  # teacher_sign_in.html: kTeacherSignIn.
  get_filename_component(base "${file}" NAME_WE)
  string(REPLACE "_" ";" words "${base}")
  set(name "k")
  foreach(word IN LISTS words)
    string(SUBSTRING "${word}" 0 1 initial)
    string(TOUPPER "${initial}" initial)
    string(SUBSTRING "${word}" 1 -1 rest)
    string(APPEND name "${initial}${rest}")
  endforeach()
  string(APPEND source "\nconst std::string_view ${name} = R\"${delimiter}(${page})${delimiter}\";\n")
endforeach()
string(APPEND source "\n}  // namespace lexomar::pages\n")
file(WRITE "${OUTPUT}" "${source}")
