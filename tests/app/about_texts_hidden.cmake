# The about box's lines are not in the program file as they read: it holds
# them scrambled and restores them when the box is made.
#   cmake -DPROGRAM=<Gridgoal> -DTEXTS=<about_texts.txt> -P about_texts_hidden.cmake
file(STRINGS ${TEXTS} lines)
file(STRINGS ${PROGRAM} printable)  # what `strings` shows
set(found "")
foreach(line ${lines})
  # The short words stand elsewhere too ("Gridgoal", the menu's "About
  # Gridgoal"); a line with several words does not.
  string(LENGTH "${line}" length)
  if(length LESS 20)
    continue()
  endif()
  foreach(text ${printable})
    string(FIND "${text}" "${line}" at)
    if(NOT at EQUAL -1)
      list(APPEND found "${line}")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "In the program as they read: ${found}")
endif()
message(STATUS "The about box's texts are hidden")
