# The help: the pages of help/ beside the program (build/help/), and
# Gridgoal.chm compiled from them with Free Pascal's chmcmd, beside the
# program too, where the program looks for both.
find_program(CHMCMD chmcmd)
if(NOT CHMCMD)
  message(FATAL_ERROR "chmcmd is missing (Debian package fp-utils): it compiles the help")
endif()
set(GRIDGOAL_HELP_SOURCES index.html rules.html playing.html levels.html players.html
                          records.html backup.html tools.html style.css)
set(help_outputs "")
set(help_inputs ${CMAKE_SOURCE_DIR}/help/Gridgoal.hhp ${CMAKE_SOURCE_DIR}/help/Gridgoal.hhc
                ${CMAKE_SOURCE_DIR}/help/Gridgoal.hhk)
foreach(page ${GRIDGOAL_HELP_SOURCES})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/help/${page}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/help/${page} ${CMAKE_BINARY_DIR}/help/${page}
    DEPENDS ${CMAKE_SOURCE_DIR}/help/${page})
  list(APPEND help_outputs ${CMAKE_BINARY_DIR}/help/${page})
  list(APPEND help_inputs ${CMAKE_SOURCE_DIR}/help/${page})
endforeach()
# Compiled in a folder of its own, so that the sources stay clean.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/Gridgoal.chm
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/help-chm
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/help ${CMAKE_BINARY_DIR}/help-chm
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/help-chm ${CHMCMD} Gridgoal.hhp
          > ${CMAKE_BINARY_DIR}/help-chm.log
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/help-chm/Gridgoal.chm ${CMAKE_BINARY_DIR}/Gridgoal.chm
  DEPENDS ${help_inputs}
  COMMENT "Compiling the help (Gridgoal.chm)")
add_custom_target(gridgoal_help ALL DEPENDS ${CMAKE_BINARY_DIR}/Gridgoal.chm ${help_outputs})
