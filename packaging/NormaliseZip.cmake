# Run by CPack after each generator, before WriteChecksums.cmake: the zip is rewritten with the
# same entries, in fixed owners (uid and gid 0), permissions (by the executable bit alone) and
# times (the commit's, SOURCE_DATE_EPOCH, which tools/package sets), so that two builds of one
# commit give the same bytes whoever makes them, wherever, under whatever umask and time zone.
foreach(package ${CPACK_PACKAGE_FILES})
  if(package MATCHES "\\.zip$")
    set(timestamp)
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
      set(timestamp --timestamp $ENV{SOURCE_DATE_EPOCH})
    endif()
    execute_process(COMMAND strip-nondeterminism --type zip ${timestamp} ${package}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
