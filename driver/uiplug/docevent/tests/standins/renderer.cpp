// A rendering side for the document-event and added-content tests: a plug-in
// that hooks only the document calls and DrvEscape and answers the private
// escapes of the user-interface plug-in as the package's renderer does - the
// start mark, the queries (DEVMODE of the DC, settings list, document state),
// the job data - and the page-description engine's escapes with answers the
// test chose (the page record, the header and footer record, the page number,
// the spooler job id it was started with). It records every escape it is
// sent, with and without its input.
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
  std::vector<BYTE> devmode;            // what queries 3 and 4 answer
  std::vector<BYTE> settings;           // what query 5 answers
  std::vector<std::vector<BYTE>> jobs;  // blocks of escape 0x4650446A
  std::vector<std::vector<BYTE>> texts; // blocks of escape 0x4650446F
  std::vector<BYTE> page_record = std::vector<BYTE>(44, 0);
  std::vector<BYTE> header_footer;      // what 0x5006 answers; none: refused
  std::vector<BYTE> tool_data, extra_data;
  // Sizes answered for the two blocks in place of their own (0: their own).
  DWORD tool_size = 0, extra_size = 0;
  BYTE job_start[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::string log;
  std::string inputs;                   // one "code:input bytes" line per escape (small inputs)
  std::map<ULONG, INT> answers;         // escape -> answer the test chose
  INT page_number = 1;
  DWORD job = 0;                        // of the last StartDoc
  bool mark = false;
  bool started = false;
  bool spooled = false;  // the document is rendered later (EMF spooling)
  int form_job_answer = 1;
  bool refuse_pdev = false;  // EnablePDEV fails: no context can be made
} g;

void Note(ULONG escape, ULONG in_size, PVOID in) {
  char text[40];
  std::snprintf(text, sizeof text, "%X:%u ", escape, in_size);
  g.log += text;
  std::snprintf(text, sizeof text, "%X:", escape);
  g.inputs += text;
  // Small inputs only: the job data and PostScript texts are kept apart.
  for (ULONG i = 0; i < in_size && in_size <= 64; ++i) {
    std::snprintf(text, sizeof text, "%02X", static_cast<BYTE*>(in)[i]);
    g.inputs += text;
  }
  g.inputs += '\n';
}

ULONG Copy(const std::vector<BYTE>& data, ULONG out_size, PVOID out) {
  if (out && out_size >= data.size()) std::memcpy(out, data.data(), data.size());
  return static_cast<ULONG>(data.size());
}

ULONG Respond(ULONG escape, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  const auto* bytes = static_cast<const BYTE*>(in);
  DWORD first = 0;
  if (in && in_size >= 4) std::memcpy(&first, in, 4);
  switch (escape) {
    case 0x4650446C:
      if (in_size < 8 || first != 1) return static_cast<ULONG>(-1);
      g.mark = true;
      return 1;
    case 0x4650446D: {
      if (in_size != 8) return static_cast<ULONG>(-1);
      const bool rendering = g.started && !g.spooled;
      if (first == 2 || first == 6) {
        if (out_size < 8 || !out) return static_cast<ULONG>(-1);
        const DWORD answer[2] = {first == 2 ? (g.mark && !rendering ? 2u : 0u) : (rendering ? 1u : 0u), 0};
        std::memcpy(out, answer, 8);
        return 8;
      }
      if (first == 3 || first == 4) return g.devmode.empty() ? static_cast<ULONG>(-1) : Copy(g.devmode, out_size, out);
      if (first == 5) return Copy(g.settings, out_size, out);
      return static_cast<ULONG>(-1);
    }
    case 0x4650446A:
      g.jobs.emplace_back(bytes, bytes + in_size);
      return 1;
    case 0x4650446E:  // the job-information file a side job's block goes to
      return in_size >= 4 && in_size % 2 == 0 ? 1 : static_cast<ULONG>(-1);
    case 0x4650446F:
      g.texts.emplace_back(bytes, bytes + in_size);
      return 1;
    case 0x5001:
      return Copy(g.page_record, out_size, out) ? 1 : 0;
    case 0x5003:
    case 0x5004:
    case 0x5008:
    case 0x5044:
      return 1;
    case 0x5006:
      if (g.header_footer.empty()) return 0;
      return Copy(g.header_footer, out_size, out) ? 1 : 0;
    case 0x500D:
      if (out && out_size >= 4) std::memcpy(out, &g.page_number, 4);
      return 1;
    case 0x5043:
      if (out && out_size >= 4) std::memcpy(out, &g.job, 4);
      return 1;
    case 0x5028:
      if (out && out_size >= 12) std::memcpy(out, g.job_start, 12);
      return 1;
    case 0x502B:
      return static_cast<ULONG>(g.form_job_answer);
    case 0x502E:
    case 0x5034: {
      const std::vector<BYTE>& data = escape == 0x502E ? g.tool_data : g.extra_data;
      WORD which = 0;
      if (in && in_size >= 2) std::memcpy(&which, in, 2);
      if (which == 0) {
        const DWORD claimed = escape == 0x502E ? g.tool_size : g.extra_size;
        const DWORD size = claimed ? claimed : static_cast<DWORD>(data.size());
        if (out && out_size >= 4) std::memcpy(out, &size, 4);
        return 1;
      }
      Copy(data, out_size, out);
      return 1;
    }
    default:
      return 0;
  }
}

// The answer the test chose for an escape, else the renderer's own.
ULONG HookEscape(SURFOBJ*, ULONG escape, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  Note(escape, in_size, in);
  const ULONG own = Respond(escape, in_size, in, out_size, out);
  auto it = g.answers.find(escape);
  return it == g.answers.end() ? own : static_cast<ULONG>(it->second);
}

BOOL HookStartDoc(SURFOBJ*, PWSTR, DWORD job) {
  g.started = true;
  g.job = job;
  return TRUE;
}
BOOL HookEndDoc(SURFOBJ*, FLONG) {
  g.started = false;
  g.mark = false;
  return TRUE;
}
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
    *static_cast<DWORD*>(buffer) = mode == OEMGI_GETSIGNATURE ? 0x44455654 : mode == OEMGI_GETVERSION ? 0x10000 : 0;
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
    if (g.refuse_pdev) return E_FAIL;
    gdi->ulHorzRes = 40;
    gdi->ulVertRes = 40;
    *devoem = reinterpret_cast<PDEVOEM>(this);
    return S_OK;
  }
};

}  // namespace

PAL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
  return pal::test::GetRenderPluginClass<Plugin>(clsid, riid, ppv);
}

// ---- what the tests set and read ----

PAL_EXPORT void RendererReset() { g = State(); }
PAL_EXPORT void RendererSetDevmode(const BYTE* bytes, DWORD size) { g.devmode.assign(bytes, bytes + size); }
PAL_EXPORT void RendererSetSettings(const BYTE* bytes, DWORD size) { g.settings.assign(bytes, bytes + size); }
PAL_EXPORT void RendererSetSpooled(BOOL spooled) { g.spooled = spooled != FALSE; }
PAL_EXPORT void RendererSetPageRecord(const BYTE* bytes) { g.page_record.assign(bytes, bytes + 44); }
PAL_EXPORT void RendererSetHeaderFooter(const BYTE* bytes, DWORD size) {
  if (bytes) g.header_footer.assign(bytes, bytes + size);
  else g.header_footer.clear();
}
PAL_EXPORT void RendererSetData(BOOL tool, const BYTE* bytes, DWORD size) {
  (tool ? g.tool_data : g.extra_data).assign(bytes, bytes + size);
}
PAL_EXPORT void RendererSetDataSize(BOOL tool, DWORD size) { (tool ? g.tool_size : g.extra_size) = size; }
PAL_EXPORT DWORD RendererJobCount() { return static_cast<DWORD>(g.jobs.size()); }
PAL_EXPORT DWORD RendererJob(DWORD index, const BYTE** bytes) {
  if (index >= g.jobs.size()) return 0;
  *bytes = g.jobs[index].data();
  return static_cast<DWORD>(g.jobs[index].size());
}
PAL_EXPORT DWORD RendererTextCount() { return static_cast<DWORD>(g.texts.size()); }
PAL_EXPORT const char* RendererLog() { return g.log.c_str(); }
PAL_EXPORT const char* RendererInputs() { return g.inputs.c_str(); }
PAL_EXPORT void RendererClearLog() { g.log.clear(), g.inputs.clear(); }
PAL_EXPORT void RendererSetAnswer(ULONG escape, INT answer) { g.answers[escape] = answer; }
PAL_EXPORT void RendererSetPageNumber(INT page) { g.page_number = page; }
PAL_EXPORT void RendererRefusePdev(BOOL refuse) { g.refuse_pdev = refuse != FALSE; }
PAL_EXPORT DWORD RendererText(DWORD index, const BYTE** bytes) {
  if (index >= g.texts.size()) return 0;
  *bytes = g.texts[index].data();
  return static_cast<DWORD>(g.texts[index].size());
}
