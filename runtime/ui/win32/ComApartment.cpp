/*
 * Enters COM on a thread's first call and keeps the answer, so a failure is not retried there.
 */
#include "runtime/ui/win32/ComApartment.h"

#include <windows.h>
#include <objbase.h>

namespace savepane::win32 {

bool joinComApartment() {
  thread_local const bool joined = [] {
    const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    return SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
  }();
  return joined;
}

}  // namespace savepane::win32
