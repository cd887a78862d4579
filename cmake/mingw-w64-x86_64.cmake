# Cross build for 64-bit Windows with mingw-w64 on Debian (g++-mingw-w64-x86-64-posix).
#
# The POSIX thread flavour of the compiler: with GCC 12 only it has std::thread and std::mutex.
# Everything is linked statically (libgcc, libstdc++, winpthread), so the .exe files run with
# nothing beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MATELOCK_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MATELOCK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MATELOCK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MATELOCK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MATELOCK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Lets CTest run the built programs on Linux, under Wine (Debian package wine64).
find_program(MATELOCK_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(MATELOCK_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MATELOCK_WINE64})
endif()
