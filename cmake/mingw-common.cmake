# The posix thread model of mingw-w64; libgcc, libstdc++ and winpthread are linked statically so
# the programs need only the system DLLs.
set(CMAKE_C_COMPILER ${KESTROW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KESTROW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KESTROW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KESTROW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine, in the project's own prefix inside the build tree.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run)
