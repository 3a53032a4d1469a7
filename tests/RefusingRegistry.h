// A registry that cannot be written to, for the tests of a user without the rights to create the
// toy's key: put in registryCalls.createKey, it refuses as the system does.
#pragma once

#include <windows.h>

inline LSTATUS WINAPI RefuseToCreate(HKEY,
                                     LPCSTR,
                                     DWORD,
                                     LPSTR,
                                     DWORD,
                                     REGSAM,
                                     const SECURITY_ATTRIBUTES*,
                                     HKEY*,
                                     DWORD*) {
  return ERROR_ACCESS_DENIED;
}
