// A driver user-interface module for the printer-DC tests: its
// DrvDocumentEvent records every document event it is sent, answers the event
// filter it was told to, and at STARTDOCPOST sends a private escape to the
// rendering side of the same DC.
#include <string>
#include <vector>

#include "pal/gdi.h"

namespace {

// Every entry point appends to this one string and TestEventsReset empties it, so it gives the
// calls in the order they came, across all three entries.
std::string g_log;
std::vector<DWORD> g_filter;
bool g_answer_filter = false;
int g_fail_on = 0;

// Keeps the low byte of each UTF-16 unit, which is exact for ASCII names. A null string gives an
// empty one.
std::string Narrow(LPCWSTR s) {
  std::string out;
  for (; s && *s; ++s) out.push_back(static_cast<char>(*s));
  return out;
}

}  // namespace

// A negative count leaves the filter query unanswered, 0 answers it with an empty filter, and a
// positive count answers with that many events. With no events to copy, `filter` may be null.
// `fail_on` is the number of the event to refuse.
PAL_EXPORT void TestEventsReset(const DWORD* filter, int count, int fail_on) {
  g_log.clear();
  g_answer_filter = count >= 0;
  g_filter.assign(filter, filter + (count > 0 ? count : 0));
  g_fail_on = fail_on;
}

// The pointer leads into g_log, so the next event or reset can invalidate it; callers copy the
// text.
PAL_EXPORT const char* TestEventsLog() { return g_log.c_str(); }

// The event is logged before it is answered, so a refused one still shows in the log. The filter
// query returns early and is therefore not subject to g_fail_on.
PAL_EXPORT int DrvDocumentEvent(HANDLE, HDC dc, int event, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  std::string line;
  switch (event) {
    case DOCUMENTEVENT_QUERYFILTER: {
      line = "QUERYFILTER";
      g_log += line + "\n";
      if (!g_answer_filter) return DOCUMENTEVENT_UNSUPPORTED;
      auto* f = static_cast<DOCEVENT_FILTER*>(out);
      // The full count is reported even when the caller has less room: three events with room for
      // two give 3 needed and 2 returned.
      f->cElementsNeeded = static_cast<UINT>(g_filter.size());
      f->cElementsReturned = 0;
      for (DWORD e : g_filter)
        if (f->cElementsReturned < f->cElementsAllocated) f->aDocEventCall[f->cElementsReturned++] = e;
      return DOCUMENTEVENT_SUCCESS;
    }
    case DOCUMENTEVENT_CREATEDCPRE: {
      auto* pre = static_cast<DOCEVENT_CREATEDCPRE*>(in);
      line = "CREATEDCPRE " + Narrow(pre->pszDriver) + " " + Narrow(pre->pszDevice) +
             (pre->pdm ? " copies " + std::to_string(pre->pdm->dmCopies) : " no devmode");
      (void)out_size;
      break;
    }
    case DOCUMENTEVENT_CREATEDCPOST:
      // Here `in` points to a DEVMODE pointer, which may itself be null.
      line = *static_cast<PDEVMODEW*>(in) ? "CREATEDCPOST" : "CREATEDCPOST no devmode";
      break;
    case DOCUMENTEVENT_RESETDCPRE:
      line = "RESETDCPRE copies " + std::to_string((*static_cast<PDEVMODEW*>(in))->dmCopies);
      break;
    case DOCUMENTEVENT_RESETDCPOST: line = "RESETDCPOST"; break;
    case DOCUMENTEVENT_STARTDOC:
      line = "STARTDOC " + Narrow((*static_cast<const DOCINFOW**>(in))->lpszDocName);
      break;
    case DOCUMENTEVENT_STARTDOCPOST: {
      line = "STARTDOCPOST job " + std::to_string(*static_cast<LONG*>(in));
      char mark[2] = {1, 2};
      // The escape runs inside the event, so its answer lands on this line. With the test
      // rendering plug-in below, that is "escape 7".
      line += " escape " + std::to_string(ExtEscape(dc, 0x1000, 2, mark, 0, nullptr));
      break;
    }
    case DOCUMENTEVENT_STARTPAGE: line = "STARTPAGE"; break;
    case DOCUMENTEVENT_ENDPAGE: line = "ENDPAGE"; break;
    case DOCUMENTEVENT_ENDDOC: line = "ENDDOC"; break;
    case DOCUMENTEVENT_ENDDOCPOST: line = "ENDDOCPOST"; break;
    case DOCUMENTEVENT_ABORTDOC: line = "ABORTDOC"; break;
    case DOCUMENTEVENT_DELETEDC: line = "DELETEDC"; break;
    case DOCUMENTEVENT_ESCAPE: {
      auto* e = static_cast<DOCEVENT_ESCAPE*>(in);
      line = "ESCAPE " + std::to_string(e->iEscape) + " " + std::to_string(e->cjInput);
      break;
    }
    default: line = "event " + std::to_string(event); break;
  }
  (void)in_size;
  g_log += line + "\n";
  return event == g_fail_on ? DOCUMENTEVENT_FAILURE : DOCUMENTEVENT_SUCCESS;
}

// The configuration file's capability and printer-event entries: each call
// is logged; a capability answers ten times its index and writes the index
// as its one list entry.
PAL_EXPORT DWORD DrvDeviceCapabilities(HANDLE, PWSTR device, WORD capability, PVOID output, PDEVMODEW devmode) {
  g_log += "DEVICECAPABILITIES " + Narrow(device) + " " + std::to_string(capability) +
           (devmode ? " copies " + std::to_string(devmode->dmCopies) : "") + "\n";
  if (output) *static_cast<WORD*>(output) = capability;
  return capability * 10u;
}

PAL_EXPORT BOOL DrvPrinterEvent(PWSTR printer, int event, DWORD, LPARAM) {
  g_log += "PRINTEREVENT " + Narrow(printer) + " " + std::to_string(event) + "\n";
  return TRUE;
}
