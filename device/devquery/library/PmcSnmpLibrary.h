// The SNMP library's start and stop, counted once for the whole process.
//
// Net-SNMP keeps its state in the process (one copy of the shared library),
// while every module built over the device-query core (devquery.dll, a test
// program linking the core itself) has statics of its own. The count of the
// library's users therefore lives in this small shared library that each of
// them links: the first user starts the library, the last one stops it, so
// that unloading a module frees the library's state when nobody else uses it
// and never pulls it from under another module.
#pragma once

#if defined(__GNUC__)
#define PMC_SNMP_LIBRARY_API __attribute__((visibility("default")))
#else
#define PMC_SNMP_LIBRARY_API
#endif

namespace NPmcSnmpLibrary {

// Takes one hold of the library; the first hold of the process starts it
// without configuration or persistent files and without log lines of its own.
PMC_SNMP_LIBRARY_API void Hold();
// Gives one hold back; the last one stops the library (snmp_shutdown). A
// release without a hold is ignored.
PMC_SNMP_LIBRARY_API void Release();
// The holds alive in the process now.
PMC_SNMP_LIBRARY_API int Holders();

}  // namespace NPmcSnmpLibrary
