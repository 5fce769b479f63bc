# The program's icons are drawn as SVG (src/app/ui/icons) and rendered to
# PNG at build time with rsvg-convert, at the sizes the windows and the
# desktop ask for, so the program needs no SVG renderer at run time (Qt for
# Windows is built without one). The PNG files go into the program's
# resources as icons/NAME-SIZE.png, where icons.cpp finds every size of a
# name; gridgoal.svg also goes in as it is, for the desktop's icon theme. A
# Windows build also gets gridgoal.ico for its version resource.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert is missing (Debian package librsvg2-bin): it renders the icons")
endif()

set(icon_dir ${CMAKE_SOURCE_DIR}/src/app/ui/icons)
set(out_dir ${GRIDGOAL_GENERATED}/icons)
# Menu and tool-bar sizes (and twice them, for screens at 200 %).
set(command_icons new undo opponent cup exit rename delete password player help file about)
set(command_sizes 16 24 32 48)
# The program's picture in the windows is 33 pixels; the rest are the
# desktop's and the title bars' sizes.
set(program_sizes 16 24 32 33 48 64 66 128 256)

set(qrc_entries "")
set(pngs "")
function(gridgoal_render_icon name width height)
  set(svg ${icon_dir}/${name}.svg)
  set(png ${out_dir}/${name}-${width}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${RSVG_CONVERT} -w ${width} -h ${height} -o ${png} ${svg}
    DEPENDS ${svg} VERBATIM)
  set(pngs ${pngs} ${png} PARENT_SCOPE)
  set(qrc_entries "${qrc_entries}    <file>${name}-${width}.png</file>\n" PARENT_SCOPE)
endfunction()

foreach(name ${command_icons})
  foreach(size ${command_sizes})
    gridgoal_render_icon(${name} ${size} ${size})
  endforeach()
endforeach()
# The victory window's cup is a 33-pixel picture.
gridgoal_render_icon(cup 33 33)
gridgoal_render_icon(cup 66 66)
foreach(size ${program_sizes})
  gridgoal_render_icon(gridgoal ${size} ${size})
endforeach()
gridgoal_render_icon(banner 400 100)
gridgoal_render_icon(banner 800 200)

file(COPY ${icon_dir}/gridgoal.svg DESTINATION ${out_dir})
file(WRITE ${out_dir}/icons.qrc.new
  "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/icons\">\n"
  "${qrc_entries}    <file>gridgoal.svg</file>\n  </qresource>\n</RCC>\n")
# Rewritten only when it changes, so that an unchanged list does not rebuild.
file(COPY_FILE ${out_dir}/icons.qrc.new ${out_dir}/icons.qrc ONLY_IF_DIFFERENT)
# Compiled with rcc ourselves: the files it lists are made by the build.
add_custom_command(OUTPUT ${out_dir}/qrc_icons.cpp
  COMMAND Qt6::rcc --name icons --output ${out_dir}/qrc_icons.cpp ${out_dir}/icons.qrc
  DEPENDS ${out_dir}/icons.qrc ${out_dir}/gridgoal.svg ${pngs} VERBATIM)
set(GRIDGOAL_ICONS_SOURCE ${out_dir}/qrc_icons.cpp)

if(WIN32)
  find_program(ICOTOOL icotool)
  if(NOT ICOTOOL)
    message(FATAL_ERROR "icotool is missing (Debian package icoutils): it makes gridgoal.ico")
  endif()
  set(ico_pngs "")
  foreach(size 16 24 32 48 64 128 256)
    list(APPEND ico_pngs ${out_dir}/gridgoal-${size}.png)
  endforeach()
  add_custom_command(OUTPUT ${GRIDGOAL_GENERATED}/gridgoal.ico
    COMMAND ${ICOTOOL} -c -o ${GRIDGOAL_GENERATED}/gridgoal.ico ${ico_pngs}
    DEPENDS ${ico_pngs} VERBATIM)
  add_custom_target(gridgoal_ico DEPENDS ${GRIDGOAL_GENERATED}/gridgoal.ico)
endif()
