# Read by CPack before each generator: the installer takes a name of its own.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_KESTROW_INSTALLER_NAME})
endif()
