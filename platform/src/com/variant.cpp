// VARIANT lifetime and OleRun.
#include "pal/com.h"

// Empties VARIANTs by their type tag: VariantClear frees a string or releases an interface
// pointer, then ends in VariantInit, which leaves the value VT_EMPTY.
PAL_EXPORT void VariantInit(VARIANT* v) {
  if (!v) return;
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
}

PAL_EXPORT HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  switch (v->vt) {
    case VT_BSTR:
      SysFreeString(v->bstrVal);
      break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
      // An interface variant may hold null.
      if (v->punkVal) v->punkVal->Release();
      break;
    default:
      break;
  }
  VariantInit(v);
  return S_OK;
}

PAL_EXPORT HRESULT OleRun(IUnknown* unknown) { return unknown ? S_OK : E_INVALIDARG; }
