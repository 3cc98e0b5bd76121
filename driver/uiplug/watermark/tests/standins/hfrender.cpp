// A rendering side for the header and footer tests: a plug-in that hooks
// only the document calls and DrvEscape, answers the escapes of the header
// and footer pass with what the test chose (the record it holds, the page
// number, the job id it was started with, the page record) and writes down
// every escape with its input, in the order sent.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pal/ddi.h"
#include "pal/errors.h"
#include "pal/printdriver.h"
#include "render_plugin_stub.h"

namespace {

struct State {
  std::vector<BYTE> record;  // what 0x5006 answers; none: the escape fails
  std::vector<BYTE> page_record = std::vector<BYTE>(44, 0);
  INT page_number = 1;
  DWORD job = 0;  // of the last StartDoc
  std::map<ULONG, INT> answers;  // escape -> answer the test chose
  std::string log;
} g;

INT Answer(ULONG escape, INT otherwise) {
  auto it = g.answers.find(escape);
  return it == g.answers.end() ? otherwise : it->second;
}

ULONG HookEscape(SURFOBJ*, ULONG escape, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  char head[16];
  std::snprintf(head, sizeof head, "%X:", escape);
  g.log += head;
  for (ULONG i = 0; i < in_size; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<BYTE*>(in)[i]);
    g.log += hex;
  }
  g.log += '\n';
  auto put = [&](const void* data, size_t size) {
    if (out && out_size >= size) std::memcpy(out, data, size);
  };
  switch (escape) {
    case 0x5001:
      put(g.page_record.data(), g.page_record.size());
      return static_cast<ULONG>(Answer(escape, 1));
    case 0x5006:
      if (g.record.empty()) return 0;
      put(g.record.data(), g.record.size());
      return 1;
    case 0x500D:
      put(&g.page_number, sizeof g.page_number);
      return static_cast<ULONG>(Answer(escape, 1));
    case 0x5043: {
      const INT id = static_cast<INT>(g.job);
      put(&id, sizeof id);
      return static_cast<ULONG>(Answer(escape, 1));
    }
    default:
      return static_cast<ULONG>(Answer(escape, 1));
  }
}

BOOL HookStartDoc(SURFOBJ*, PWSTR, DWORD job) {
  g.job = job;
  return TRUE;
}
BOOL HookEndDoc(SURFOBJ*, FLONG) { return TRUE; }
BOOL HookStartPage(SURFOBJ*) { return TRUE; }
BOOL HookSendPage(SURFOBJ*) { return TRUE; }

template <typename F>
PFN Entry(F f) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(f));
}

DRVFN g_hooks[] = {
    {INDEX_DrvStartDoc, Entry(&HookStartDoc)},   {INDEX_DrvEndDoc, Entry(&HookEndDoc)},
    {INDEX_DrvStartPage, Entry(&HookStartPage)}, {INDEX_DrvSendPage, Entry(&HookSendPage)},
    {INDEX_DrvEscape, Entry(&HookEscape)},
};

class Plugin final : public pal::test::RenderPluginStub {
 public:
  HRESULT GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) override {
    if (!needed) return E_FAIL;
    *needed = 4;
    if (!buffer || size < 4) return E_FAIL;
    *static_cast<DWORD*>(buffer) = mode == OEMGI_GETSIGNATURE ? 0x48464452 : mode == OEMGI_GETVERSION ? 0x10000 : 0;
    return S_OK;
  }
  HRESULT EnableDriver(DWORD, DWORD, PDRVENABLEDATA data) override {
    data->iDriverVersion = 0x00010000;
    data->c = sizeof g_hooks / sizeof g_hooks[0];
    data->pdrvfn = g_hooks;
    return S_OK;
  }
  HRESULT EnablePDEV(PDEVOBJ, PWSTR, ULONG, HSURF*, ULONG, GDIINFO* gdi, ULONG, DEVINFO*, DRVENABLEDATA*,
                     PDEVOEM* devoem) override {
    gdi->ulHorzRes = 120;
    gdi->ulVertRes = 80;
    *devoem = reinterpret_cast<PDEVOEM>(this);
    return S_OK;
  }
};

}  // namespace

PAL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
  return pal::test::GetRenderPluginClass<Plugin>(clsid, riid, ppv);
}

// ---- what the tests set and read ----

PAL_EXPORT void HfRendererReset() { g = State(); }
PAL_EXPORT void HfRendererSetRecord(const BYTE* bytes, DWORD size) {
  if (bytes) g.record.assign(bytes, bytes + size);
  else g.record.clear();
}
PAL_EXPORT void HfRendererSetPageRecord(const BYTE* bytes) { g.page_record.assign(bytes, bytes + 44); }
PAL_EXPORT void HfRendererSetPageNumber(INT page) { g.page_number = page; }
PAL_EXPORT void HfRendererSetAnswer(ULONG escape, INT answer) { g.answers[escape] = answer; }
PAL_EXPORT void HfRendererClearLog() { g.log.clear(); }
// One line per escape: code in hexadecimal, a colon, the input bytes.
PAL_EXPORT const char* HfRendererLog() { return g.log.c_str(); }
