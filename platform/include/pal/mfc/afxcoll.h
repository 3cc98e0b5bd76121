// The class library's typed collections.
#pragma once

#include "pal/mfc/afxtempl.h"

// A growable array of 32-bit values.
class CDWordArray : public CArray<DWORD, DWORD> {};
