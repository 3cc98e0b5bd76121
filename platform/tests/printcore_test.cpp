/*
 * Builds print cores from a small in-memory printer model and checks what they answer through
 * their COM interfaces, along with the byte layout of DEVMODEW and two OEM structures. The core
 * tests get an interface by QueryInterface, call it, and compare return codes, sizes and strings.
 * Passing a null DEVMODE addresses the options held in the core itself, while a buffer from
 * CoreDevmode carries a separate set. Cores are created per test, so changed options do not leak
 * between tests, but within a test later checks often read what earlier calls stored.
 */
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/printdriver.h"
#include "pal/xml.h"

namespace {

using pal::printcore::Attribute;
using pal::printcore::CoreKind;
using pal::printcore::CoreModel;

// Offsets are compared as plain numbers because the structure is exchanged as raw bytes. The first
// row already depends on 16-bit characters: a device name of 32 units puts dmSpecVersion at 64,
// where 4-byte characters would put it at 128. dmOrientation and dmPosition both expect 76 because
// they share storage in a union. The two OEM rows depend on 8-byte pointers.
TEST(Devmode, KeepsTheWindowsX64Layout) {
  struct Case {
    const char* field;
    size_t offset;
    size_t expected;
  } cases[] = {
      {"dmSpecVersion", offsetof(DEVMODEW, dmSpecVersion), 64},
      {"dmDriverExtra", offsetof(DEVMODEW, dmDriverExtra), 70},
      {"dmFields", offsetof(DEVMODEW, dmFields), 72},
      {"dmOrientation", offsetof(DEVMODEW, dmOrientation), 76},
      {"dmPaperSize", offsetof(DEVMODEW, dmPaperSize), 78},
      {"dmCopies", offsetof(DEVMODEW, dmCopies), 86},
      {"dmDefaultSource", offsetof(DEVMODEW, dmDefaultSource), 88},
      {"dmPrintQuality", offsetof(DEVMODEW, dmPrintQuality), 90},
      {"dmPosition", offsetof(DEVMODEW, dmPosition), 76},
      {"dmDuplex", offsetof(DEVMODEW, dmDuplex), 94},
      {"dmYResolution", offsetof(DEVMODEW, dmYResolution), 96},
      {"dmCollate", offsetof(DEVMODEW, dmCollate), 100},
      {"dmFormName", offsetof(DEVMODEW, dmFormName), 102},
      {"dmBitsPerPel", offsetof(DEVMODEW, dmBitsPerPel), 168},
      {"dmNup", offsetof(DEVMODEW, dmNup), 180},
      {"dmICMMethod", offsetof(DEVMODEW, dmICMMethod), 188},
      {"dmICMIntent", offsetof(DEVMODEW, dmICMIntent), 192},
      {"dmMediaType", offsetof(DEVMODEW, dmMediaType), 196},
      {"dmDitherType", offsetof(DEVMODEW, dmDitherType), 200},
      {"size", sizeof(DEVMODEW), 220},
      {"OEMDMPARAM.pPublicDMOut", offsetof(OEMDMPARAM, pPublicDMOut), 40},
      {"OEMUIPSPARAM.pOEMDM", offsetof(OEMUIPSPARAM, pOEMDM), 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(c.offset, c.expected);
  }
}

// The tests rely on these exact names, counts and order, so a change here means changing the
// expected values below, such as the three features and the 27-byte feature list.
CoreModel SampleModel() {
  CoreModel m;
  // The default is the second option on purpose: a core that ignored the default and took the
  // first option would answer "A4" and be caught.
  m.features.push_back({"PageSize",
                        {{"A4", {Attribute::Size("PaperDimension", 210000, 297000)}},
                         {"Letter", {Attribute::Size("PaperDimension", 215900, 279400)}}},
                        "Letter",
                        {Attribute::Wide("DisplayName", u"Paper Size")}});
  // With an empty default, the current option falls back to the first in the list, here "None".
  m.features.push_back({"Duplex", {{"None", {}}, {"DuplexNoTumble", {}}}, "", {}});
  // No options are listed, yet the UI test stores "8192" here, so the value cannot be checked
  // against a list as it is for PageSize.
  m.features.push_back({"%PSMemory", {}, "", {}, true});
  m.global_attributes.push_back(Attribute::Bool("ColorDevice", true));
  m.global_attributes.push_back(Attribute::Text("Product", "(Sample)"));
  m.font_substitutions.emplace_back(u"Arial", u"Helvetica");
  return m;
}

// Returns null when the interface is refused. On success the caller owns one reference and must
// release it. T has to match iid, or be a base of that interface such as IUnknown, since the cast
// from void* checks nothing.
template <typename T>
T* Query(IUnknown* unknown, REFIID iid) {
  void* p = nullptr;
  return SUCCEEDED(unknown->QueryInterface(iid, &p)) ? static_cast<T*>(p) : nullptr;
}

// Holds the creation reference for the length of a scope. Interfaces obtained through Query carry
// their own references and are released separately.
struct Core {
  explicit Core(CoreKind kind) : unknown(pal::printcore::CreatePrintCore(SampleModel(), kind)) {}
  ~Core() { unknown->Release(); }
  IUnknown* unknown;
};

TEST(PrintCore, AnswersTheHelperInterfacesOfItsKind) {
  struct Case {
    CoreKind kind;
    bool uni;
    bool ps;
  } cases[] = {{CoreKind::Unidrv, true, false}, {CoreKind::PostScript, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uni ? "Unidrv" : "PostScript");
    Core core(c.kind);
    // The two kind-specific helpers must exclude each other, while the common helper and the UI
    // interface are answered by both kinds. IID_IPrintOemUI is the negative case that neither kind
    // may answer.
    for (auto [iid, expected] : {std::pair{IID_IPrintCoreHelperUni, c.uni}, std::pair{IID_IPrintCoreHelperPS, c.ps},
                                 std::pair{IID_IPrintCoreHelper, true}, std::pair{IID_IPrintCoreUI2, true},
                                 std::pair{IID_IPrintOemUI, false}}) {
      IUnknown* got = Query<IUnknown>(core.unknown, iid);
      EXPECT_EQ(got != nullptr, expected);
      if (got) got->Release();
    }
  }
}

TEST(PrintCore, BothHelpersMakeOnlyTheXmlLibrarysObjects) {
  // Requires S_OK exactly, so the test expects a thread on which COM is not yet initialised; a
  // repeated initialisation would give S_FALSE. The call is balanced by CoUninitialize at the end.
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  struct Case {
    const CLSID* clsid;
    const IID* iid;
    HRESULT result;
  } cases[] = {{&CLSID_DOMDocument60, &IID_IXMLDOMDocument2, S_OK},
               {&CLSID_MXNamespaceManager60, &IID_IMXNamespaceManager, S_OK},
               {&CLSID_MXNamespaceManager60, &IID_IXMLDOMDocument2, E_NOINTERFACE},
               {&IID_IPrintOemUI, &IID_IUnknown, REGDB_E_CLASSNOTREG}};
  for (CoreKind kind : {CoreKind::Unidrv, CoreKind::PostScript}) {
    Core core(kind);
    IPrintCoreHelper* helper = Query<IPrintCoreHelper>(core.unknown, IID_IPrintCoreHelper);
    ASSERT_TRUE(helper);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (kind == CoreKind::Unidrv ? "Unidrv " : "PostScript ") << (&c - cases));
      // Starts as a non-null marker so that a failing call has to clear the pointer itself. In the
      // E_NOINTERFACE row the value must go from 1 to null.
      void* object = reinterpret_cast<void*>(1);
      EXPECT_EQ(helper->CreateInstanceOfMSXMLObject(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, *c.iid, &object),
                c.result);
      EXPECT_EQ(object != nullptr, c.result == S_OK);
      if (object) static_cast<IUnknown*>(object)->Release();
    }
    EXPECT_EQ(helper->CreateInstanceOfMSXMLObject(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                                  nullptr),
              E_INVALIDARG);
    helper->Release();
  }
  CoUninitialize();
}

TEST(PrintCore, KeepsCurrentOptionsApartFromThoseOfADevmode) {
  Core core(CoreKind::Unidrv);
  auto* helper = Query<IPrintCoreHelperUni>(core.unknown, IID_IPrintCoreHelperUni);
  ASSERT_NE(helper, nullptr);

  PCSTR* features = nullptr;
  DWORD count = 0;
  ASSERT_EQ(helper->EnumFeatures(&features, &count), S_OK);
  ASSERT_EQ(count, 3u);
  EXPECT_STREQ(features[0], "PageSize");
  PCSTR* options = nullptr;
  ASSERT_EQ(helper->EnumOptions("PageSize", &options, &count), S_OK);
  ASSERT_EQ(count, 2u);
  EXPECT_STREQ(options[1], "Letter");
  // An unknown feature must also reset the count, which still holds 2 from the PageSize call.
  EXPECT_EQ(helper->EnumOptions("Staple", &options, &count), E_INVALIDARG);
  EXPECT_EQ(count, 0u);

  PCSTR option = nullptr;
  ASSERT_EQ(helper->GetOption(nullptr, 0, "PageSize", &option), S_OK);
  EXPECT_STREQ(option, "Letter");  // the model's default
  ASSERT_EQ(helper->GetOption(nullptr, 0, "Duplex", &option), S_OK);
  EXPECT_STREQ(option, "None");  // no default: the first option

  // dm points into this vector, which must keep its storage for the rest of the test; the helper
  // reads and changes the options in place.
  std::vector<BYTE> buffer = pal::printcore::CoreDevmode(core.unknown, u"Sample 4200");
  auto* dm = reinterpret_cast<DEVMODEW*>(buffer.data());
  ASSERT_EQ(dm->dmSize, sizeof(DEVMODEW));
  ASSERT_EQ(buffer.size(), dm->dmSize + dm->dmDriverExtra);
  // The private part carries its size where either core keeps it.
  WORD at8, at114;
  // With dmSize at 220 the two copies read bytes 228 and 334 of the buffer, so the private part
  // has to be at least 116 bytes long. memcpy avoids reading a WORD through a pointer into a byte
  // buffer.
  std::memcpy(&at8, buffer.data() + dm->dmSize + 8, 2);
  std::memcpy(&at114, buffer.data() + dm->dmSize + 114, 2);
  EXPECT_EQ(at8, dm->dmDriverExtra);
  EXPECT_EQ(at114, dm->dmDriverExtra);
  DWORD size = static_cast<DWORD>(buffer.size());

  PRINT_FEATURE_OPTION pairs[] = {{"PageSize", "A4"}, {"Duplex", "DuplexNoTumble"}};
  DWORD written = 0, result = 99;
  ASSERT_EQ(helper->SetOptions(dm, size, TRUE, pairs, 2, &written, &result), S_OK);
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(result, SETOPTIONS_RESULT_NO_CONFLICT);
  ASSERT_EQ(helper->GetOption(dm, size, "PageSize", &option), S_OK);
  EXPECT_STREQ(option, "A4");
  // Setting A4 in the DEVMODE must leave the core's own choice at Letter.
  ASSERT_EQ(helper->GetOption(nullptr, 0, "PageSize", &option), S_OK);
  EXPECT_STREQ(option, "Letter");

  // A bad pair stops the call where it is.
  PRINT_FEATURE_OPTION bad[] = {{"Duplex", "None"}, {"PageSize", "A0"}};
  EXPECT_EQ(helper->SetOptions(dm, size, FALSE, bad, 2, &written, &result), E_INVALIDARG);
  EXPECT_EQ(written, 1u);

  // Damaged or short DEVMODEs are refused, not read.
  struct Case {
    const char* what;
    WORD driver_extra;
    DWORD size;
  } cases[] = {
      {"size below the public part", dm->dmDriverExtra, 100},
      {"private part beyond the caller's size", dm->dmDriverExtra, size - 4},
      {"private part too small", 8, size},
  };
  WORD extra = dm->dmDriverExtra;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dm->dmDriverExtra = c.driver_extra;
    EXPECT_EQ(helper->GetOption(dm, c.size, "PageSize", &option), E_INVALIDARG);
  }
  // Restored first, so that the flipped signature byte is the sole defect in the next check.
  dm->dmDriverExtra = extra;
  buffer[dm->dmSize] ^= 0xFF;  // signature
  EXPECT_EQ(helper->GetOption(dm, size, "PageSize", &option), E_INVALIDARG);
  helper->Release();
}

TEST(PrintCore, PostScriptAttributesPointIntoTheCore) {
  Core core(CoreKind::PostScript);
  auto* ps = Query<IPrintCoreHelperPS>(core.unknown, IID_IPrintCoreHelperPS);
  ASSERT_NE(ps, nullptr);
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  ASSERT_EQ(ps->GetGlobalAttribute("ColorDevice", &type, &data, &size), S_OK);
  EXPECT_EQ(type, kADT_BOOL);
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(data[0], 1);
  // The model lists no "DefaultOption" attribute for PageSize; the core answers it from the
  // feature's default.
  ASSERT_EQ(ps->GetFeatureAttribute("PageSize", "DefaultOption", &type, &data, &size), S_OK);
  EXPECT_EQ(type, kADT_ASCII);
  EXPECT_EQ(size, 7u);  // "Letter" and its zero
  EXPECT_STREQ(reinterpret_cast<char*>(data), "Letter");
  ASSERT_EQ(ps->GetOptionAttribute("PageSize", "A4", "PaperDimension", &type, &data, &size), S_OK);
  EXPECT_EQ(type, kADT_SIZE);
  ASSERT_EQ(size, 8u);
  LONG dims[2];
  // Two 4-byte LONGs fill the 8 bytes exactly, in the order they were given to Attribute::Size.
  std::memcpy(dims, data, 8);
  EXPECT_EQ(dims[0], 210000);
  EXPECT_EQ(dims[1], 297000);
  EXPECT_EQ(ps->GetOptionAttribute("PageSize", "A5", "PaperDimension", &type, &data, &size), E_INVALIDARG);
  EXPECT_EQ(ps->GetGlobalAttribute("Nonsense", &type, &data, &size), E_INVALIDARG);

  PCWSTR device_font = nullptr;
  ASSERT_EQ(ps->GetFontSubstitution(u"Arial", &device_font), S_OK);
  EXPECT_EQ(std::u16string(device_font), u"Helvetica");
  ASSERT_EQ(ps->SetFontSubstitution(u"Arial", u"Courier"), S_OK);
  // device_font still holds the pointer from before the change, so replacing a substitution must
  // not free or overwrite a string already handed out.
  EXPECT_EQ(std::u16string(device_font), u"Helvetica");  // earlier answers stay valid
  ASSERT_EQ(ps->GetFontSubstitution(u"Arial", &device_font), S_OK);
  EXPECT_EQ(std::u16string(device_font), u"Courier");
  // A null device font removes the entry. The lookup then gives S_FALSE, which SUCCEEDED accepts,
  // so callers have to compare with S_OK or test the pointer.
  ASSERT_EQ(ps->SetFontSubstitution(u"Arial", nullptr), S_OK);
  EXPECT_EQ(ps->GetFontSubstitution(u"Arial", &device_font), S_FALSE);
  EXPECT_EQ(device_font, nullptr);
  ps->Release();
}

TEST(PrintCore, UiCoreAnswersTheSizeProtocol) {
  Core core(CoreKind::PostScript);
  auto* ui = Query<IPrintCoreUI2>(core.unknown, IID_IPrintCoreUI2);
  ASSERT_NE(ui, nullptr);
  // The explicit length keeps the embedded zeros: 9 + 7 + 10 bytes for the terminated names, plus
  // one zero that ends the list.
  const std::string features("PageSize\0Duplex\0%PSMemory\0\0", 27);

  struct Case {
    const char* what;
    bool with_buffer;
    DWORD size;
    HRESULT expected;
  } cases[] = {
      {"no buffer", false, 0, E_OUTOFMEMORY},
      {"one byte short", true, 26, E_OUTOFMEMORY},
      {"exact", true, 27, S_OK},
      {"larger", true, 64, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char buf[64];
    // Filled with a non-zero byte so that the terminators found later must have been written by
    // the call.
    std::memset(buf, 'x', sizeof buf);
    DWORD needed = 0;
    EXPECT_EQ(ui->EnumFeatures(nullptr, 0, c.with_buffer ? buf : nullptr, c.size, &needed), c.expected);
    // The needed size is reported on success and failure alike, which lets a caller ask with no
    // buffer, allocate 27 bytes and call again.
    EXPECT_EQ(needed, 27u);
    if (c.expected == S_OK) {
      EXPECT_EQ(std::string(buf, 27), features);
    }
  }

  DWORD type = 0, needed = 0;
  BYTE dims[8];
  EXPECT_EQ(ui->GetOptionAttribute(nullptr, 0, "PageSize", "Letter", "PaperDimension", &type, dims, 4, &needed),
            E_OUTOFMEMORY);
  EXPECT_EQ(needed, 8u);
  EXPECT_EQ(ui->GetOptionAttribute(nullptr, 0, "PageSize", "Letter", "PaperDimension", &type, dims, 8, &needed),
            S_OK);
  EXPECT_EQ(type, kADT_SIZE);

  // The PostScript memory amount travels as a free-text option.
  char list[64] = {};
  // The array starts zeroed, so the copies leave the terminators at 9 and 14 and the closing zero
  // at 15, giving the 16 bytes passed below.
  std::memcpy(list, "%PSMemory", 9);
  std::memcpy(list + 10, "8192", 4);
  DWORD result = 99;
  ASSERT_EQ(ui->SetOptions(nullptr, SETOPTIONS_FLAG_KEEP_CONFLICT, list, 4 + 12, &result), S_OK);
  EXPECT_EQ(result, SETOPTIONS_RESULT_NO_CONFLICT);
  char out[64];
  // The input length 11 counts the literal's implicit zero, which closes the list of names. The
  // answer repeats each name with its value: 10 + 5 + 1 = 16 bytes.
  ASSERT_EQ(ui->GetOptions(nullptr, 0, "%PSMemory\0", 11, out, sizeof out, &needed), S_OK);
  EXPECT_EQ(std::string(out, needed), std::string("%PSMemory\0" "8192\0\0", 16));

  // This list is properly terminated, so the unknown feature name is the reason for refusal. The
  // next one has no zero within its 6 bytes and must be refused without reading past them.
  const char unknown[] = "Staple\0On\0";
  EXPECT_EQ(ui->SetOptions(nullptr, SETOPTIONS_FLAG_RESOLVE_CONFLICT, unknown, sizeof unknown, &result), E_INVALIDARG);
  const char unterminated[] = {'D', 'u', 'p', 'l', 'e', 'x'};
  EXPECT_EQ(ui->SetOptions(nullptr, SETOPTIONS_FLAG_RESOLVE_CONFLICT, unterminated, sizeof unterminated, &result),
            E_INVALIDARG);
  ui->Release();
}

TEST(PrintCore, AFaultingFeatureAnswersTheAccessViolationCode) {
  CoreModel m = SampleModel();
  m.features.push_back({"Broken", {{"On", {}}, {"Off", {}}}, "", {}});
  // back() is the feature just added, so this must stay directly after the push_back. The core is
  // created by hand because Core takes the unmodified sample model.
  m.features.back().faults = true;
  IUnknown* unknown = pal::printcore::CreatePrintCore(std::move(m), CoreKind::Unidrv);
  auto* helper = Query<IPrintCoreHelperUni>(unknown, IID_IPrintCoreHelperUni);
  ASSERT_NE(helper, nullptr);
  const auto fault = static_cast<HRESULT>(EXCEPTION_ACCESS_VIOLATION);
  PCSTR option = nullptr;
  EXPECT_EQ(helper->GetOption(nullptr, 0, "Broken", &option), fault);
  PRINT_FEATURE_OPTION pairs[] = {{"Duplex", "DuplexNoTumble"}, {"Broken", "Off"}};
  DWORD written = 0, result = 0;
  // The pair before the faulting one stays applied to the core's own options: written is 1, and
  // Duplex later reads DuplexNoTumble instead of its initial "None".
  EXPECT_EQ(helper->SetOptions(nullptr, 0, TRUE, pairs, 2, &written, &result), fault);
  EXPECT_EQ(written, 1u);
  // The core stays usable for the other features.
  ASSERT_EQ(helper->GetOption(nullptr, 0, "Duplex", &option), S_OK);
  EXPECT_STREQ(option, "DuplexNoTumble");
  helper->Release();
  unknown->Release();
}

}  // namespace
