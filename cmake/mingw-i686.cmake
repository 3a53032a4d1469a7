# Cross-build for 32-bit Windows with Debian's mingw-w64 compilers; the programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KESTROW_TRIPLE i686-w64-mingw32)


# Plain IEEE double arithmetic (SSE2) instead of the x87's extended precision, so the flight is
# the same double-for-double computation on every machine; Windows keeps the 32-bit stack only
# 4-byte aligned, so functions realign it for SSE.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
