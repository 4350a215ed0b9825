# SPDX-License-Identifier: GPL-3.0-or-later
# Every layer is a target of its own, and its headers are reached through an include folder of its
# own: a folder in the build tree that holds links to that layer's headers and nothing else. A
# target sees the headers of the layers it links, and no others, so an include that runs against
# the layer order (the program reaching for a front-end, the lesson for the teacher's menu) fails
# to compile. Headers are included by their folder under src/ ("console/console.h").
function(lexomar_layer_headers target)
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  foreach(folder IN LISTS ARGN)
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header IN LISTS headers)
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# Code above the front-ends (the console core and the program) must not reach SDL2 or curses
# either. Their system headers are found anywhere, so these targets search a folder first whose
# headers of those names stop the build with a message.
function(lexomar_fence_platform target)
  target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/platform_fence)
endfunction()
