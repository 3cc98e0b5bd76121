// Test support of the document events: the sample model installed with the
// stand-in core UI module as its configuration file and the stand-in
// rendering side as its driver file, so that the layer's printer DC
// (CreateDCW ... DeleteDC) sends its document events through the plug-in's
// dispatcher and its private escapes to a renderer the test reads. The
// description may be the sample's with a test's additions.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DocEventDispatcher.h"
#include "RoomLinks.h"
#include "SampleDriver.h"
#include "job/JobInfoFile.h"
#include "job/JobInfoRecord.h"
#include "model_fixture.h"
#include "pal/gdi.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/printuihost.h"
#include "pal/user.h"

namespace docevent_test {

using pal::printcore::CoreKind;

// The renderer's exports.
struct Renderer {
  void (*reset)() = nullptr;
  void (*set_devmode)(const BYTE*, DWORD) = nullptr;
  void (*set_settings)(const BYTE*, DWORD) = nullptr;
  void (*set_spooled)(BOOL) = nullptr;
  void (*set_page_record)(const BYTE*) = nullptr;
  void (*set_data)(BOOL, const BYTE*, DWORD) = nullptr;
  void (*set_data_size)(BOOL, DWORD) = nullptr;
  void (*set_header_footer)(const BYTE*, DWORD) = nullptr;
  DWORD (*job_count)() = nullptr;
  DWORD (*job)(DWORD, const BYTE**) = nullptr;
  DWORD (*text_count)() = nullptr;
  DWORD (*text)(DWORD, const BYTE**) = nullptr;
  const char* (*log)() = nullptr;

  std::vector<BYTE> Job(DWORD i) const {
    const BYTE* bytes = nullptr;
    const DWORD n = job(i, &bytes);
    return std::vector<BYTE>(bytes, bytes + n);
  }
  std::vector<BYTE> Text(DWORD i) const {
    const BYTE* bytes = nullptr;
    const DWORD n = text(i, &bytes);
    return std::vector<BYTE>(bytes, bytes + n);
  }
};

template <typename F>
void Bind(HMODULE module, const char* name, F& f) {
  f = reinterpret_cast<F>(GetProcAddress(module, name));
  ASSERT_NE(f, nullptr) << name;
}

// The core and kind the stand-in UI module hands with each event.
inline IPrintCoreHelper* g_helper = nullptr;
inline int g_kind = Kvpf::kDocCoreUnidrv;
inline HANDLE g_last_printer = nullptr;
// The last error a refusing event left (the layer's GDI turns "none" into
// ERROR_PRINT_CANCELLED for the application, so the tests look here).
inline DWORD g_refusal_error = 0;

inline int Forward(HANDLE printer, HDC dc, int event, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  if (event == DOCUMENTEVENT_CREATEDCPRE) g_last_printer = printer;
  SetLastError(0);
  const int answer =
      Kvpf::DocumentEventDispatcher(printer, dc, event, in_size, in, out_size, out, g_helper, g_kind);
  if (answer == DOCUMENTEVENT_FAILURE) g_refusal_error = GetLastError();
  return answer;
}

// Additions to the sample's description for the job-start checks: the
// settings those checks read, kept in the DEVMODE or in printer data.
inline const char kCheckSettings[] = R"(
*DHDLL: "kvdh.dll"
*CapSupport_DOCMON: True
*Feature: UseDocumentMonitor
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Off
    *Option: Off
    *Option: On
}
*Feature: wmName
{
    *OEMDataType: OEMDM_MUST
    *DataType: STR(66)
    *InputType: Text
    *MaxLength: 64
    *DefaultOption: ""
}
*Feature: SecurePrintUserID
{
    *OEMDataType: OEMDM_MUST
    *DataType: STR(34)
    *InputType: Text
    *MaxLength: 32
    *DefaultOption: ""
}
*Feature: SecurePrintPasscode
{
    *OEMDataType: OEMDM_MUST
    *DataType: STR(14)
    *InputType: Text
    *MaxLength: 12
    *DefaultOption: ""
}
*Feature: MinDigitPasscode
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: 4
    *Option: 0
    *Option: 4
}
*Feature: RetrieveDocType
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Auto
    *Option: Auto
    *Option: Manual
}
*Feature: RetrieveDocName
{
    *OEMDataType: OEMDM_MUST
    *DataType: STR(34)
    *InputType: Text
    *MaxLength: 32
    *DefaultOption: ""
}
*Feature: AccountMode
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: User
    *Option: User
    *Option: Administrator
}
*Feature: AccountPopup_User
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Off
    *Option: Off
    *Option: On
}
*Feature: SpecifyJobOwnerName_User
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: LoginName
    *Option: LoginName
    *Option: EnterName
}
*Feature: JobOwnerName_User
{
    *OEMDataType: OEMDM_MUST
    *DataType: STR(34)
    *InputType: Text
    *MaxLength: 32
    *DefaultOption: ""
}
*Feature: JobOwnerName_LoginName
{
    *OEMDataType: OEMDM_MUST
    *DataType: STR(34)
    *InputType: Text
    *MaxLength: 32
    *DefaultOption: "alice"
}
*Feature: BillingID_User
{
    *OEMDataType: OEMDM_MUST
    *DataType: STR(34)
    *InputType: Text
    *MaxLength: 32
    *DefaultOption: ""
}
*Feature: BillingIDPassword_User
{
    *Name: "Billing Passcode"
    *OEMDataType: OEMDM_MUST
    *DataType: STR(34)
    *InputType: Text
    *MaxLength: 32
    *DefaultOption: ""
}
*Feature: SelectAccountingID
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Other
    *Option: Other
    *Option: AccountID
    *Option: None
}
*Feature: FileNameOneTime
{
    *OEMDataType: OEMDM_MUST
    *DataType: STR(520)
    *InputType: Text
    *MaxLength: 259
    *DefaultOption: ""
}
*Feature: FormName
{
    *OEMDataType: OEMDM_MUST
    *DataType: STR(34)
    *InputType: Text
    *MaxLength: 32
    *DefaultOption: ""
}
*Feature: MailboxTray
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: False
    *Option: False
    *Option: True
}
*Feature: OutputMethod
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Tray
    *Option: Tray
    *Option: Mailbox3
}
*Feature: JobMon_IF_Version
{
    *OEMDataType: OEMDM_MUST
    *DataType: STR(10)
    *InputType: Text
    *MaxLength: 8
    *DefaultOption: "0xFF"
}
*Feature: pfsst_RQ4520
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Off
    *Option: Off
    *Option: On
}
*Feature: EGSIName
{
    *OEMDataType: OEMDM_MUST
    *DataType: STR(34)
    *InputType: Text
    *MaxLength: 32
    *MinMaxSb: "41,5a"
    *DefaultOption: "ABC"
}
*Feature: CHHYName
{
    *OEMDataType: OEMDM_MUST
    *DataType: STR(34)
    *InputType: Text
    *MaxLength: 32
    *MinMaxSb: "41,5a"
    *DefaultOption: "XYZ"
}
*Feature: FaxModule
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: False
    *Option: False
    *Option: True
}
*Feature: DocEventCreateJobType
{
    *OEMDataType: OEMDM_MUST
    *InputType: Integer
    *MinValue: 0
    *MaxValue: 1
    *DefaultOption: "0"
}
)";

class PrinterDc : public pal::test::SandboxTest {
 protected:
  // The sample, with `additions` appended to its description (CR LF lines,
  // as the vendor writes them) and "Form" added to its job types.
  // `preconfig` lines go into the configuration file's [DEFAULT] section.
  void Install(const std::string& additions = {}, CoreKind kind = CoreKind::Unidrv, const std::string& preconfig = {}) {
    using namespace core_test;
    const auto samples = pal::test::SamplePath("Lumeno4200");
    std::vector<std::u16string> files = SampleFiles();
    StageSampleFiles({u"Lumeno4200.dxd", u"Lumeno4200.cfg"});
    std::string dxd = ReadFile(samples / "Lumeno4200.dxd");
    // A feature the additions define replaces the sample's own definition:
    // the description keeps the first definition of a name.
    for (size_t at = additions.find("*Feature: "); at != std::string::npos;
         at = additions.find("*Feature: ", at + 1)) {
      const size_t end = additions.find_first_of("\r\n", at);
      DropFeature(dxd, additions.substr(at, end - at));
    }
    if (!additions.empty()) {
      const std::string fax = "    *Option: Fax\r\n}";
      const size_t at = dxd.find(fax);
      if (at != std::string::npos) dxd.replace(at, fax.size(), "    *Option: Fax\r\n    *Option: Form\r\n}");
      for (char c : additions) {
        if (c == '\n') dxd += '\r';
        dxd += c;
      }
    }
    PutText(kStaging + u"Lumeno4200.dxd", dxd);
    std::string cfg = ReadFile(samples / "Lumeno4200.cfg");
    const size_t section = cfg.find("[DEFAULT]\r\n");
    if (!preconfig.empty() && section != std::string::npos) cfg.insert(section + 11, preconfig + "\r\n");
    PutText(kStaging + u"Lumeno4200.cfg", cfg);
    PutCopy(kStaging + u"evrender.dll", DOCEVENT_RENDERER);
    PutCopy(kStaging + u"evui.dll", DOCEVENT_UI);
    if (through_plugin_) {
      PutCopy(kStaging + u"coreui.dll", COREUI_MODULE);
      PutCopy(kStaging + u"uiplug.dll", UIPLUG_MODULE);
      files.push_back(u"uiplug.dll");
    }
    PutCopy(kStaging + u"kvdh.dll", DOCEVENT_JOBOWNER);
    files.push_back(u"kvdh.dll");
    // The help file the direct-fax module is told of.
    PutText(kStaging + u"Lumeno4200.chm", "help");
    files.push_back(u"Lumeno4200.chm");
    // Another description is another driver: the process keeps descriptions
    // by driver name and files.
    const std::u16string name = kDriverName + (additions.empty() ? u"" : u" (checks)") +
                                (preconfig.empty() ? u"" : u" " + pal::ToUtf16(preconfig)) +
                                (through_plugin_ ? u" (plug-in)" : u"");
    printer_ = InstallDriver(name, files, u"Lumeno", u"evrender.dll", through_plugin_ ? u"coreui.dll" : u"evui.dll",
                             u"USB001");
    ASSERT_NE(printer_, nullptr);

    render_module_ = LoadLibraryW((kDriverFolder + u"evrender.dll").c_str());
    if (!through_plugin_) ui_module_ = LoadLibraryW((kDriverFolder + u"evui.dll").c_str());
    ASSERT_TRUE(render_module_ && (ui_module_ || through_plugin_));
    Bind(render_module_, "RendererReset", r_.reset);
    Bind(render_module_, "RendererSetDevmode", r_.set_devmode);
    Bind(render_module_, "RendererSetSettings", r_.set_settings);
    Bind(render_module_, "RendererSetSpooled", r_.set_spooled);
    Bind(render_module_, "RendererSetPageRecord", r_.set_page_record);
    Bind(render_module_, "RendererSetData", r_.set_data);
    Bind(render_module_, "RendererSetDataSize", r_.set_data_size);
    Bind(render_module_, "RendererSetHeaderFooter", r_.set_header_footer);
    Bind(render_module_, "RendererJobCount", r_.job_count);
    Bind(render_module_, "RendererJob", r_.job);
    Bind(render_module_, "RendererTextCount", r_.text_count);
    Bind(render_module_, "RendererText", r_.text);
    Bind(render_module_, "RendererLog", r_.log);
    if (ui_module_) {
      void (*set_target)(int (*)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID)) = nullptr;
      Bind(ui_module_, "SetDocumentEventTarget", set_target);
      set_target(&Forward);
    }
    // The plug-in's dialogs opened from the events, as the plug-in links
    // them when it loads.
    Kvpf::LinkUiRooms();
    r_.reset();

    core_ = std::make_unique<model_test::Core>(kind, SmallCoreModel());
    g_kind = kind == CoreKind::PostScript ? Kvpf::kDocCorePostScript : Kvpf::kDocCoreUnidrv;
    g_helper = kind == CoreKind::PostScript ? static_cast<IPrintCoreHelper*>(core_->ps)
                                            : static_cast<IPrintCoreHelper*>(core_->uni);
    public_.dmSize = sizeof(DEVMODEW);
    public_.dmSpecVersion = 0x0401;
    public_.dmDriverVersion = 0x0612;
    // Through the plug-in the core's user-interface side loads uiplug.dll
    // itself, as the spooler does, and hands it the events.
    if (through_plugin_) pal::printcore::SetPrinterUiPlugin(u"Lumeno", kDriverFolder + u"uiplug.dll", core_->unknown);
    mgr_ = model_test::MakeManager(*core_, printer_, loader_, &public_, &part_);
    std::unique_ptr<std::map<std::string, std::string>> all(mgr_->GetAllCurrentOptions());
    if (all) initial_ = *all;
  }

  void TearDown() override {
    mgr_.reset();
    if (through_plugin_) pal::printcore::SetPrinterUiPlugin(u"Lumeno", u"", nullptr);
    if (printer_) ClosePrinter(printer_);
    while (Kvpf::DocEventHandlerCount() && g_last_printer && Kvpf::RemoveDocEventHandler(g_last_printer)) {
    }
    if (ui_module_) FreeLibrary(ui_module_);
    if (render_module_) FreeLibrary(render_module_);
    core_.reset();
    g_helper = nullptr;
  }

  static pal::printcore::CoreModel SmallCoreModel() {
    pal::printcore::CoreModel model;
    model.features.push_back({"RESDLL", {{"x", {}}}, "", {}});
    model.features.push_back({"PageSize", {{"A4", {}}, {"Letter", {}}}, "A4", {}});
    return model;
  }

  // Removes the block "*Feature: NAME { ... }" of that heading line.
  static void DropFeature(std::string& dxd, const std::string& heading) {
    size_t at = 0;
    while ((at = dxd.find(heading, at)) != std::string::npos) {
      const size_t line_end = dxd.find_first_of("\r\n", at);
      const bool whole = (at == 0 || dxd[at - 1] == '\n') && line_end != std::string::npos &&
                         line_end == at + heading.size();
      const size_t open = whole ? dxd.find('{', line_end) : std::string::npos;
      if (open == std::string::npos) {
        at += heading.size();
        continue;
      }
      int depth = 0;
      size_t close = open;
      for (; close < dxd.size(); ++close) {
        if (dxd[close] == '{') ++depth;
        if (dxd[close] == '}' && --depth == 0) break;
      }
      dxd.erase(at, close + 1 - at);
      return;
    }
  }

  static std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  void Set(const char* feature, const char* value) {
    ASSERT_EQ(mgr_->SetValue(feature, value), S_OK) << feature << "=" << value;
  }
  void SetPrinterData(const char* feature, const char* value) {
    Set(feature, value);
    mgr_->SaveSettings(printer_, 0);
  }

  // The job's whole DEVMODE as the application and the renderer hold it:
  // public part, the core's part (its size in its own words) and the
  // plug-in's part with the settings the test made.
  std::vector<BYTE> JobDevmode() const {
    const bool ps = g_kind == Kvpf::kDocCorePostScript;
    const DWORD core_size = ps ? 120 : 16;
    std::vector<BYTE> dm(sizeof(DEVMODEW) + core_size + part_.bytes.size(), 0);
    std::memcpy(dm.data(), &public_, sizeof public_);
    auto* d = reinterpret_cast<DEVMODEW*>(dm.data());
    d->dmDriverExtra = static_cast<WORD>(core_size + part_.bytes.size());
    const WORD w = static_cast<WORD>(core_size);
    std::memcpy(dm.data() + sizeof(DEVMODEW) + (ps ? 114 : 8), &w, 2);
    std::memcpy(dm.data() + sizeof(DEVMODEW) + core_size, part_.bytes.data(), part_.bytes.size());
    return dm;
  }

  // A DC over the job's DEVMODE, which the renderer also answers.
  HDC OpenDc() {
    const std::vector<BYTE> dm = JobDevmode();
    r_.set_devmode(dm.data(), static_cast<DWORD>(dm.size()));
    return CreateDCW(u"WINSPOOL", u"Lumeno", nullptr, reinterpret_cast<const DEVMODEW*>(dm.data()));
  }

  Kvpf::CDocEvent* Handler() const { return Kvpf::FindDocEventHandler(g_last_printer); }

  // The items of a render-send block, and its job-information record.
  static std::vector<DWORD> Kinds(const std::vector<BYTE>& block) {
    Kvpf::CRenderSendData data;
    EXPECT_TRUE(data.Parse(block.data(), block.size()));
    std::vector<DWORD> kinds;
    for (const auto& item : data.Items()) kinds.push_back(item.kind);
    return kinds;
  }
  static std::vector<BYTE> Item(const std::vector<BYTE>& block, DWORD kind) {
    Kvpf::CRenderSendData data;
    EXPECT_TRUE(data.Parse(block.data(), block.size()));
    for (const auto& item : data.Items())
      if (item.kind == kind) return item.data;
    return {};
  }
  static void Record(const std::vector<BYTE>& block, Kvpf::JobInfoRecord& record) {
    const std::vector<BYTE> bytes = Item(block, Kvpf::kRenderItemJobInfo);
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(record.Deserialize(bytes.data(), static_cast<DWORD>(bytes.size())));
  }

  // The document events go to the plug-in module itself (uiplug.dll under
  // the layer's coreui.dll) instead of the dispatcher built into the test.
  bool through_plugin_ = false;
  HANDLE printer_ = nullptr;
  HMODULE render_module_ = nullptr;
  HMODULE ui_module_ = nullptr;
  Renderer r_;
  std::unique_ptr<model_test::Core> core_;
  Kvpf::CDXDSingleton loader_;
  DEVMODEW public_{};
  model_test::PrivatePart part_;
  std::unique_ptr<Kvpf::CDeviceModelMgr> mgr_;
  std::map<std::string, std::string> initial_;
};

// The printer with the settings of the job-start checks, and no message
// box left from an earlier test.
class CheckedPrinterDc : public PrinterDc {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    pal::ui::Reset();
    pal::ui::SetIdleTime(50);
    ASSERT_NO_FATAL_FAILURE(Install(CheckSettings()));
  }
  // The description's additions; a fixture of a model without the document
  // monitor changes them.
  virtual std::string CheckSettings() const { return kCheckSettings; }
};

}  // namespace docevent_test
