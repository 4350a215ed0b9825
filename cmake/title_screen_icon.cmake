# SPDX-License-Identifier: GPL-3.0-or-later
# Cuts the desktop icon out of the program's own title screen: a headless run writes the screen
# as a PNG, and icon_from_screen takes the left part of the title frame with LEXOMAR in it.
#   cmake -DLEXOMAR=... -DICON_TOOL=... -DSCRIPT=... -DOUTPUT_DIR=... -DSIZES="96;192" -P this
file(REMOVE_RECURSE "${OUTPUT_DIR}")
file(MAKE_DIRECTORY "${OUTPUT_DIR}")
execute_process(COMMAND "${LEXOMAR}" --script "${SCRIPT}"
  WORKING_DIRECTORY "${OUTPUT_DIR}" RESULT_VARIABLE status OUTPUT_QUIET)
# The script ends on the title screen, where the drill waits for S: the run ends with 3.
if(NOT status EQUAL 3 OR NOT EXISTS "${OUTPUT_DIR}/title_screen.png")
  message(FATAL_ERROR "the headless run for the title screen failed (${status})")
endif()
# The frame's top left corner stands at (60, 20) and its bottom at row 60; the letters of
# LEXOMAR take x 80 to 135 of y 32 to 39, and "THE NOUN " below them ends on a blank at x 151.
foreach(size IN LISTS SIZES)
  math(EXPR scale "${size} / 96")
  file(MAKE_DIRECTORY "${OUTPUT_DIR}/${size}x${size}")
  execute_process(COMMAND "${ICON_TOOL}" "${OUTPUT_DIR}/title_screen.png" 56 16 96 48 ${scale}
      "${OUTPUT_DIR}/${size}x${size}/lexomar.png"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "icon_from_screen failed (${status})")
  endif()
endforeach()
file(REMOVE "${OUTPUT_DIR}/title_screen.png")
