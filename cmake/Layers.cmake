# The program's layers: one library per area, its core (src/<area>/*.cpp,
# no Qt) apart from its windows (src/<area>/ui/*.cpp). A layer may include
# and link only itself and the layers listed for it. The build links
# exactly these, and the layer check (the `layers` test) fails on an
# include of anything else, and on any Qt header in a core layer.
#
# Layer names: an area's core is named after its folder (players), its
# windows with _ui (players_ui); tooling is tools/common, the code that
# only the command-line tools, benchmarks and tests use.
set(GRIDGOAL_LAYERS game opponents players records app tooling
                    app_ui players_ui records_ui game_ui)

set(GRIDGOAL_USES_game       "")
set(GRIDGOAL_USES_opponents  "game")
set(GRIDGOAL_USES_players    "game")
set(GRIDGOAL_USES_records    "game;players")
set(GRIDGOAL_USES_app        "game;players")
set(GRIDGOAL_USES_tooling    "game;opponents")
# app_ui is what every window stands on: the window kit, the seams through
# which windows talk to the user, the icons, help and the about box.
set(GRIDGOAL_USES_app_ui     "game;players;app")
set(GRIDGOAL_USES_players_ui "game;players;app_ui")
set(GRIDGOAL_USES_records_ui "game;players;records;app_ui;players_ui")
set(GRIDGOAL_USES_game_ui    "game;opponents;players;records;app;app_ui;players_ui;records_ui")

# Where each layer's sources are, relative to the source tree.
function(gridgoal_layer_folder layer out)
  if(layer STREQUAL "tooling")
    set(${out} "tools/common" PARENT_SCOPE)
  elseif(layer MATCHES "^(.*)_ui$")
    set(${out} "src/${CMAKE_MATCH_1}/ui" PARENT_SCOPE)
  else()
    set(${out} "src/${layer}" PARENT_SCOPE)
  endif()
endfunction()

# The layer an include path belongs to ("players/ui/login_form.h" is
# players_ui, "common/notation.h" is tooling), or "" for none of ours.
function(gridgoal_layer_of_include include out)
  set(layer "")
  if(include MATCHES "^common/")
    set(layer "tooling")
  elseif(include MATCHES "^([a-z]+)/ui/")
    set(layer "${CMAKE_MATCH_1}_ui")
  elseif(include MATCHES "^([a-z]+)/")
    set(layer "${CMAKE_MATCH_1}")
  endif()
  if(NOT layer IN_LIST GRIDGOAL_LAYERS)
    set(layer "")
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()
