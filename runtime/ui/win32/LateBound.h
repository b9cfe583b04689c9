#pragma once
// A system call looked up in its DLL the first time it is wanted, so that
// the DLL is loaded by the programs that use it and no earlier: the common
// dialogs and controls are for a few moments of a session, and loading
// them at start-up costs tens of milliseconds under wine.
#include <windows.h>

namespace savepane::win32 {

template <class Fn>
Fn* lateBound(const wchar_t* dll, const char* name) {
  const HMODULE module = ::LoadLibraryW(dll);  // kept loaded: the call may be wanted again
  return module ? reinterpret_cast<Fn*>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

}  // namespace savepane::win32
