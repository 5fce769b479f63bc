# Cross-compiling for 64-bit Windows with Debian's mingw-w64, the *-posix
# compilers (the ones whose std::thread and std::mutex work: the win32
# thread model has neither in GCC 12).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GRIDGOAL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GRIDGOAL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GRIDGOAL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GRIDGOAL_MINGW_TRIPLE}-windres)

# Look for libraries and headers in the mingw tree (and in whatever prefixes
# the caller adds with -DCMAKE_FIND_ROOT_PATH, such as our Qt for Windows),
# programs on the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${GRIDGOAL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
