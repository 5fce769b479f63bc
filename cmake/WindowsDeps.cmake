# What a Windows build needs that Debian does not ship for mingw-w64, built
# here from Debian's own sources:
#  - SQLite from its amalgamation (GRIDGOAL_SQLITE_DIR holds sqlite3.c and
#    sqlite3.h, made by scripts/test-windows from Debian's sqlite3 source);
#  - GoogleTest from the sources libgtest-dev installs in /usr/src.
set(GRIDGOAL_SQLITE_DIR "" CACHE PATH "Folder holding the SQLite amalgamation (sqlite3.c, sqlite3.h)")
if(NOT EXISTS "${GRIDGOAL_SQLITE_DIR}/sqlite3.c")
  message(FATAL_ERROR "GRIDGOAL_SQLITE_DIR must name a folder with SQLite's amalgamation "
                      "(scripts/test-windows makes one)")
endif()
enable_language(C)
add_library(gridgoal_sqlite STATIC ${GRIDGOAL_SQLITE_DIR}/sqlite3.c)
target_include_directories(gridgoal_sqlite SYSTEM PUBLIC ${GRIDGOAL_SQLITE_DIR})
# The same build options as Debian's library where they matter to us:
# serialized threading, no loadable extensions (we load none).
target_compile_definitions(gridgoal_sqlite PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
set_target_properties(gridgoal_sqlite PROPERTIES C_VISIBILITY_PRESET hidden)
add_library(SQLite::SQLite3 ALIAS gridgoal_sqlite)

if(GRIDGOAL_TESTS)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # Its own CMake makes the GTest::gtest and GTest::gtest_main targets.
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# The programs carry the mingw runtime (libstdc++, libgcc, winpthread) inside
# them, so they run from any folder without DLLs beside them.
add_link_options(-static)

# Every program gets the manifest that makes UTF-8 its code page. Called at
# the end of the top-level CMakeLists.txt, when every target exists.
function(gridgoal_add_windows_manifests dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/windows/manifest.rc)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    gridgoal_add_windows_manifests(${sub})
  endforeach()
endfunction()
