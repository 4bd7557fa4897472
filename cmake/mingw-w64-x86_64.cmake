# Cross-building for 64-bit Windows with Debian's mingw-w64. The -posix
# compilers: Qt needs their std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZORBAN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZORBAN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORBAN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZORBAN_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${ZORBAN_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ZORBAN_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_NM ${ZORBAN_MINGW_TRIPLE}-gcc-nm-posix CACHE FILEPATH "")

# The cross-built libraries: ZORBAN_WINDOWS_PREFIX (the build script's cache)
# before the compiler's own folder.
if(DEFINED ENV{ZORBAN_WINDOWS_PREFIX})
  set(ZORBAN_WINDOWS_PREFIX $ENV{ZORBAN_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH ${ZORBAN_WINDOWS_PREFIX} /usr/${ZORBAN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Tests and tools run through wine when CMake or CTest start them.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
