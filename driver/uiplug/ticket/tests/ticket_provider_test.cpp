// The print-ticket provider under both helpers of the layer's core: its
// answers to the print system, the mark it sets in a DEVMODE made from a
// ticket, and the two features it keeps out of the Unidrv core's tickets and
// capabilities (documents compared by xmllint's canonical form).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PrintSchemaHelper.h"
#include "PrintTicketProvider.h"
#include "pal/strings.h"
#include "pal/xml.h"
#include "sandbox.h"

namespace {

using pal::printcore::CoreKind;
using Kvpf::CPrintTicketProvider;

constexpr std::u16string_view kPrivate = Kvpf::kPrivatePrintSchema;

// The layer's core with the one feature the provider sets.
struct Core {
  // The model knows just the keyword that the provider sets. "False" is what the core reports
  // until something sets the option, so a "True" read back from a DEVMODE can be told from the
  // starting state.
  explicit Core(CoreKind kind) : kind(kind) {
    pal::printcore::CoreModel model;
    pal::printcore::Feature mark;
    mark.keyword = "IsSetByPrintTicket";
    mark.options = {{"False", {}}, {"True", {}}};
    model.features.push_back(mark);
    unknown = pal::printcore::CreatePrintCore(std::move(model), kind);
  }
  // This drops the reference that CreatePrintCore returned. A provider that was given this core
  // holds its own reference from QueryInterface.
  ~Core() { unknown->Release(); }
  // A copy would release the same single reference a second time.
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;
  CoreKind kind;
  IUnknown* unknown;
};

const char* KindName(CoreKind kind) { return kind == CoreKind::Unidrv ? "Unidrv" : "PostScript"; }

// Each test gets a fresh provider_ that counts itself in objects_. Tests that build further
// providers pass the same counter, so the check in TearDown covers those too.
class TicketProviderTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    provider_ = new CPrintTicketProvider(&objects_);
  }
  void TearDown() override {
    if (provider_) provider_->Release();
    // The provider must be released before this check. A provider that still has an outstanding
    // reference keeps the count above zero and fails the test here.
    EXPECT_EQ(objects_, 0);
    CoUninitialize();
  }

  // Returns a document whose one reference belongs to the test, which has to release it before
  // TearDown closes COM. Text that doesn't parse is reported together with the text itself.
  static IXMLDOMDocument2* Document(const std::string& text) {
    IXMLDOMDocument2* doc = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                               reinterpret_cast<void**>(&doc)),
              S_OK);
    std::u16string wide = pal::ToUtf16(text);
    BSTR b = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    VARIANT_BOOL ok = VARIANT_FALSE;
    doc->loadXML(b, &ok);
    SysFreeString(b);
    EXPECT_EQ(ok, VARIANT_TRUE) << text;
    return doc;
  }
  static std::string Xml(IXMLDOMDocument2* doc) {
    BSTR b = nullptr;
    doc->get_xml(&b);
    // The length comes from the BSTR and not from a terminator, and the text is copied before the
    // BSTR is freed.
    std::string text = pal::ToUtf8(std::u16string(b, SysStringLen(b)));
    SysFreeString(b);
    return text;
  }
  // xmllint's canonical form of the text.
  static std::string Canonical(const std::string& text) {
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const auto file = std::filesystem::temp_directory_path() / ("ticket_" + std::to_string(getpid()) + ".xml");
    // The stream is a temporary, so it is closed and flushed at the end of this statement, before
    // xmllint opens the file.
    std::ofstream(file, std::ios::binary) << text;
    std::string out;
    // Error output is merged into the result, so a failed run returns xmllint's message and not an
    // empty string. The caller tells the two apart by the first character.
    if (FILE* pipe = popen(("xmllint --c14n '" + file.string() + "' 2>&1").c_str(), "r")) {
      char buffer[4096];
      size_t got = 0;
      while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
      pclose(pipe);
    }
    std::filesystem::remove(file);
    return out;
  }

  LONG volatile objects_ = 0;
  CPrintTicketProvider* provider_ = nullptr;
};

// A ticket of the given features, with the private namespace under `prefix`
// (none: not declared).
std::string Ticket(const std::string& root, const std::string& features, const char* prefix = "ns0000") {
  // With a null prefix the private namespace is not declared at all. A feature name may still use
  // "ns0000:", since the prefix then stands inside an attribute value and the document stays
  // well-formed.
  std::string declaration = prefix ? std::string(" xmlns:") + prefix + "=\"" + pal::ToUtf8(kPrivate) + "\"" : "";
  return "<psf:" + root +
         " xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\""
         " xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\"" +
         declaration + " version=\"1\">" + features + "</psf:" + root + ">";
}
const std::string kNUp =
    "<psf:Feature name=\"psk:JobNUpAllDocumentsContiguously\"><psf:Option name=\"psk:OnePerSheet\"/></psf:Feature>";
// The default prefix is the one Ticket declares, so the two fit together unless a case changes one
// of them.
std::string Mark(const std::string& prefix = "ns0000") {
  return "<psf:Feature name=\"" + prefix + ":JobIsSetByPrintTicket\"><psf:Option name=\"" + prefix +
         ":True\"/></psf:Feature>";
}
const std::string kMedia =
    "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\"/></psf:Feature>";

// Runs the same questions under each kind of helper, since these answers must not depend on it.
// The provider is a local one because the fixture's would keep the first helper it was given.
TEST_F(TicketProviderTest, AnswersVersionsNamespacesAndValidationUnderBothHelpers) {
  for (CoreKind kind : {CoreKind::Unidrv, CoreKind::PostScript}) {
    SCOPED_TRACE(KindName(kind));
    Core core(kind);
    auto* provider = new CPrintTicketProvider(&objects_);
    ASSERT_EQ(provider->PublishPrintTicketHelperInterface(core.unknown), S_OK);
    EXPECT_EQ(provider->is_pscript(), kind == CoreKind::PostScript);
    // The handle is never opened: the provider checks it for null, stores it and hands it back
    // through printer().
    HANDLE printer = reinterpret_cast<HANDLE>(0x1234);

    INT* versions = nullptr;
    INT count = 0;
    ASSERT_EQ(provider->GetSupportedVersions(printer, &versions, &count), S_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(versions[0], 1);
    // The array belongs to the caller once the call has succeeded.
    CoTaskMemFree(versions);
    EXPECT_EQ(provider->GetSupportedVersions(printer, nullptr, &count), E_INVALIDARG);
    EXPECT_EQ(provider->GetSupportedVersions(printer, &versions, nullptr), E_INVALIDARG);

    struct Bind {
      INT version;
      HRESULT result;
      INT count;
    } binds[] = {{2, E_VERSION_NOT_SUPPORTED, 0}, {0, E_VERSION_NOT_SUPPORTED, 0}, {1, S_OK, 1}};
    for (const Bind& b : binds) {
      SCOPED_TRACE(b.version);
      // The outputs start with values the call must overwrite: 77, 9 and a pointer of 1. For
      // version 2 the count has to turn from 9 into 0 and the pointer into null, which shows that
      // they are cleared before the version is refused.
      OEMPTOPTS options = 77;
      INT n = 9;
      BSTR* spaces = reinterpret_cast<BSTR*>(1);
      EXPECT_EQ(provider->BindPrinter(printer, b.version, &options, &n, &spaces), b.result);
      EXPECT_EQ(n, b.count);
      if (b.result != S_OK) {
        EXPECT_EQ(spaces, nullptr);
        continue;
      }
      EXPECT_EQ(options, 0u);
      EXPECT_EQ(provider->printer(), printer);
      ASSERT_TRUE(spaces && spaces[0]);
      EXPECT_EQ(std::u16string(spaces[0]), kPrivate);
      EXPECT_NE(kPrivate.find(u"/printing/2005/08/printticket"), std::u16string_view::npos);
      // The string goes before the array that holds the pointer to it.
      SysFreeString(spaces[0]);
      CoTaskMemFree(spaces);
    }
    OEMPTOPTS options = 0;
    INT n = 0;
    BSTR* spaces = nullptr;
    // Each of the four calls leaves out one argument and keeps the others valid, so each null
    // check is tested by itself.
    EXPECT_EQ(provider->BindPrinter(nullptr, 1, &options, &n, &spaces), E_INVALIDARG);
    EXPECT_EQ(provider->BindPrinter(printer, 1, nullptr, &n, &spaces), E_INVALIDARG);
    EXPECT_EQ(provider->BindPrinter(printer, 1, &options, nullptr, &spaces), E_INVALIDARG);
    EXPECT_EQ(provider->BindPrinter(printer, 1, &options, &n, nullptr), E_INVALIDARG);

    BSTR uri = nullptr;
    ASSERT_EQ(provider->QueryDeviceDefaultNamespace(&uri), S_OK);
    EXPECT_EQ(std::u16string(uri, SysStringLen(uri)), kPrivate);
    SysFreeString(uri);
    EXPECT_EQ(provider->QueryDeviceDefaultNamespace(nullptr), E_INVALIDARG);

    // Any ticket is without conflicts; it is not even read.
    IXMLDOMDocument2* empty = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                               reinterpret_cast<void**>(&empty)),
              S_OK);
    EXPECT_EQ(provider->ValidatePrintTicket(empty), S_PT_NO_CONFLICT);
    EXPECT_EQ(provider->ValidatePrintTicket(nullptr), E_INVALIDARG);
    EXPECT_EQ(provider->ExpandIntentOptions(empty), S_OK);
    empty->Release();

    void* same = nullptr;
    EXPECT_EQ(provider->QueryInterface(IID_IPrintOemPrintTicketProvider, &same), S_OK);
    EXPECT_EQ(same, static_cast<IPrintOemPrintTicketProvider*>(provider));
    // Gives back the reference QueryInterface added; otherwise the last Release of this round
    // would not reach zero.
    static_cast<IUnknown*>(same)->Release();
    // `same` still holds the earlier pointer, so finding null afterwards proves that a refused
    // interface clears the output.
    EXPECT_EQ(provider->QueryInterface(IID_IPrintOemUI2, &same), E_NOINTERFACE);
    EXPECT_EQ(same, nullptr);
    // The two objects are the fixture's provider_ and the local provider.
    EXPECT_EQ(objects_, 2);
    // A result of 0 shows that the calls above left no extra reference on the provider.
    EXPECT_EQ(provider->Release(), 0u);
  }
}

TEST_F(TicketProviderTest, TakesTheFirstHelperPublishedAndRefusesOthers) {
  EXPECT_EQ(provider_->PublishPrintTicketHelperInterface(nullptr), E_INVALIDARG);
  IXMLDOMDocument2* not_a_core = Document("<a/>");
  // A DOM document is a valid COM object but answers neither helper interface. The refusal stores
  // nothing, so the next publish still counts as the first.
  EXPECT_EQ(provider_->PublishPrintTicketHelperInterface(not_a_core), E_FAIL);
  not_a_core->Release();
  // Both cores go out of scope before TearDown releases provider_, so the provider lives on with
  // nothing but its own reference to the helper.
  Core unidrv(CoreKind::Unidrv), postscript(CoreKind::PostScript);
  ASSERT_EQ(provider_->PublishPrintTicketHelperInterface(unidrv.unknown), S_OK);
  // The second helper gets S_OK although it is ignored, so the order matters here: is_pscript()
  // stays false because Unidrv came first.
  ASSERT_EQ(provider_->PublishPrintTicketHelperInterface(postscript.unknown), S_OK);
  EXPECT_FALSE(provider_->is_pscript());
}

// Walks one provider through both states: first without a helper, where the call succeeds and
// changes nothing, then with one, where the option can be read back from the DEVMODE.
TEST_F(TicketProviderTest, MarksADevmodeMadeFromATicketOnceAHelperIsPublished) {
  for (CoreKind kind : {CoreKind::Unidrv, CoreKind::PostScript}) {
    SCOPED_TRACE(KindName(kind));
    Core core(kind);
    auto* provider = new CPrintTicketProvider(&objects_);
    // The DEVMODE comes from the core itself, so its size and layout are ones that SetOptions and
    // GetOption accept.
    std::vector<BYTE> devmode = pal::printcore::CoreDevmode(core.unknown);
    ASSERT_FALSE(devmode.empty());
    auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
    const ULONG size = static_cast<ULONG>(devmode.size());
    BYTE private_part[8] = {};
    IXMLDOMDocument2* ticket = Document(Ticket("PrintTicket", kMedia));

    EXPECT_EQ(provider->ConvertPrintTicketToDevMode(nullptr, size, dm, 8, private_part), E_INVALIDARG);
    EXPECT_EQ(provider->ConvertPrintTicketToDevMode(ticket, 0, dm, 8, private_part), E_INVALIDARG);
    EXPECT_EQ(provider->ConvertPrintTicketToDevMode(ticket, size, nullptr, 8, private_part), E_INVALIDARG);
    EXPECT_EQ(provider->ConvertPrintTicketToDevMode(ticket, size, dm, 0, private_part), E_INVALIDARG);
    EXPECT_EQ(provider->ConvertPrintTicketToDevMode(ticket, size, dm, 8, nullptr), E_INVALIDARG);

    // Without a helper nothing can be set.
    const std::vector<BYTE> before = devmode;
    // The whole buffer is compared with the copy, so a change to a single byte would be noticed.
    EXPECT_EQ(provider->ConvertPrintTicketToDevMode(ticket, size, dm, 8, private_part), S_OK);
    EXPECT_EQ(devmode, before);

    ASSERT_EQ(provider->PublishPrintTicketHelperInterface(core.unknown), S_OK);
    EXPECT_EQ(provider->ConvertPrintTicketToDevMode(ticket, size, dm, 8, private_part), S_OK);
    IPrintCoreHelper* helper = nullptr;
    // The option is read through the general helper interface, which serves both kinds of core, so
    // the check needs no branch on the kind.
    ASSERT_EQ(core.unknown->QueryInterface(IID_IPrintCoreHelper, reinterpret_cast<void**>(&helper)), S_OK);
    PCSTR option = nullptr;
    ASSERT_EQ(helper->GetOption(dm, size, "IsSetByPrintTicket", &option), S_OK);
    EXPECT_STREQ(option, "True");
    // The core's current settings are not the DEVMODE's.
    ASSERT_EQ(helper->GetOption(nullptr, 0, "IsSetByPrintTicket", &option), S_OK);
    EXPECT_STREQ(option, "False");
    helper->Release();
    ticket->Release();
    provider->Release();
  }
}

TEST_F(TicketProviderTest, UnidrvDocumentsLoseExactlyTheTwoFeaturesAndPostScriptOnesStay) {
  // The comparison rests on xmllint, so without the tool the test is skipped and not failed.
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint (libxml2-utils) missing";
  enum Call { kTicket, kCapabilities };
  // Each case gives a document and what must be left of it; where `out` repeats `in`, nothing may
  // change. Without a declared private prefix the N-up feature still goes, but
  // JobIsSetByPrintTicket stays both unprefixed and under the undeclared "ns0000", because neither
  // resolves to the private namespace. The nested case shows that features below another feature
  // are left alone.
  struct Case {
    const char* what;
    CoreKind kind;
    Call call;
    std::string in;
    std::string out;
  } cases[] = {
      {"both features go", CoreKind::Unidrv, kTicket, Ticket("PrintTicket", kNUp + kMedia + Mark()),
       Ticket("PrintTicket", kMedia)},
      {"from capabilities too", CoreKind::Unidrv, kCapabilities,
       Ticket("PrintCapabilities", Mark() + kMedia + kNUp), Ticket("PrintCapabilities", kMedia)},
      {"the document's own prefixes", CoreKind::Unidrv, kTicket,
       "<f:PrintTicket xmlns:f=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\""
       " xmlns:k=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" xmlns:o=\"" +
           pal::ToUtf8(kPrivate) +
           "\"><f:Feature name=\"k:JobNUpAllDocumentsContiguously\"/><f:Feature name=\"o:JobIsSetByPrintTicket\"/>"
           "<f:Feature name=\"k:PageMediaSize\"/></f:PrintTicket>",
       "<f:PrintTicket xmlns:f=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\""
       " xmlns:k=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" xmlns:o=\"" +
           pal::ToUtf8(kPrivate) + "\"><f:Feature name=\"k:PageMediaSize\"/></f:PrintTicket>"},
      {"no prefix for the private namespace", CoreKind::Unidrv, kTicket,
       Ticket("PrintTicket", kNUp + "<psf:Feature name=\"JobIsSetByPrintTicket\"/>" + Mark("ns0000"), nullptr),
       Ticket("PrintTicket", "<psf:Feature name=\"JobIsSetByPrintTicket\"/>" + Mark("ns0000"), nullptr)},
      {"a nested feature stays", CoreKind::Unidrv, kTicket,
       Ticket("PrintTicket", "<psf:Feature name=\"psk:PageMediaSize\">" + kNUp + "</psf:Feature>"),
       Ticket("PrintTicket", "<psf:Feature name=\"psk:PageMediaSize\">" + kNUp + "</psf:Feature>")},
      {"PostScript ticket unchanged", CoreKind::PostScript, kTicket, Ticket("PrintTicket", kNUp + kMedia + Mark()),
       Ticket("PrintTicket", kNUp + kMedia + Mark())},
      {"PostScript capabilities unchanged", CoreKind::PostScript, kCapabilities,
       Ticket("PrintCapabilities", kNUp + Mark()), Ticket("PrintCapabilities", kNUp + Mark())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Core core(c.kind);
    // A new provider is needed for each case, because one that already has a helper would keep it
    // and ignore a core of the other kind.
    auto* provider = new CPrintTicketProvider(&objects_);
    ASSERT_EQ(provider->PublishPrintTicketHelperInterface(core.unknown), S_OK);
    IXMLDOMDocument2* doc = Document(c.in);
    // The buffer's contents play no part in the removal; the size and the pointers just have to
    // pass the argument check.
    BYTE devmode[220] = {}, private_part[8] = {};
    auto* dm = reinterpret_cast<DEVMODEW*>(devmode);
    if (c.call == kTicket)
      EXPECT_EQ(provider->ConvertDevModeToPrintTicket(sizeof devmode, dm, 8, private_part, doc), S_OK);
    else
      EXPECT_EQ(provider->CompletePrintCapabilities(nullptr, doc), S_OK);
    const std::string expected = Canonical(c.out);
    // Checks that xmllint produced XML and not an error message. Two runs failing with the same
    // message would otherwise compare as equal and pass.
    ASSERT_TRUE(!expected.empty() && expected[0] == '<') << expected;
    // Canonical form evens out differences that carry no meaning, such as attribute order or <a/>
    // against <a></a>, so what remains is a difference in content.
    EXPECT_EQ(Canonical(Xml(doc)), expected);
    doc->Release();
    provider->Release();
  }
}

TEST_F(TicketProviderTest, ConversionsRefuseMissingArgumentsAndWorkWithoutAHelper) {
  IXMLDOMDocument2* doc = Document(Ticket("PrintTicket", kNUp));
  BYTE devmode[220] = {}, private_part[8] = {};
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode);
  // Each call spoils one argument, and the fixture's provider has no helper. The argument checks
  // therefore come before anything that depends on the core.
  EXPECT_EQ(provider_->ConvertDevModeToPrintTicket(0, dm, 8, private_part, doc), E_INVALIDARG);
  EXPECT_EQ(provider_->ConvertDevModeToPrintTicket(220, nullptr, 8, private_part, doc), E_INVALIDARG);
  EXPECT_EQ(provider_->ConvertDevModeToPrintTicket(220, dm, 0, private_part, doc), E_INVALIDARG);
  EXPECT_EQ(provider_->ConvertDevModeToPrintTicket(220, dm, 8, nullptr, doc), E_INVALIDARG);
  EXPECT_EQ(provider_->ConvertDevModeToPrintTicket(220, dm, 8, private_part, nullptr), E_INVALIDARG);
  EXPECT_EQ(provider_->CompletePrintCapabilities(doc, nullptr), E_INVALIDARG);
  // No helper: no namespace manager, the documents stay as they are.
  const std::string before = Xml(doc);
  // The ticket does contain the N-up feature, so the unchanged text below shows that the removal
  // did not run, and not that it had nothing to find.
  EXPECT_EQ(provider_->ConvertDevModeToPrintTicket(220, dm, 8, private_part, doc), S_OK);
  EXPECT_EQ(provider_->CompletePrintCapabilities(nullptr, doc), S_OK);
  EXPECT_EQ(Xml(doc), before);
  doc->Release();
}

TEST_F(TicketProviderTest, TheFactoryCallMakesAProviderThatCountsItself) {
  // A separate counter starts at zero, whereas objects_ already counts the fixture's provider.
  LONG volatile objects = 0;
  void* made = nullptr;
  ASSERT_EQ(Kvpf::CreatePrintTicketProvider(IID_IPrintOemPrintTicketProvider, &made, &objects), S_OK);
  EXPECT_EQ(objects, 1);
  // The factory leaves the caller with the only reference, so one Release destroys the object and
  // the count returns to 0.
  static_cast<IUnknown*>(made)->Release();
  EXPECT_EQ(objects, 0);
  // `made` still holds the address of the destroyed provider, so the null check proves that the
  // factory overwrites it.
  EXPECT_EQ(Kvpf::CreatePrintTicketProvider(IID_IPrintOemUI, &made, &objects), E_NOINTERFACE);
  EXPECT_EQ(made, nullptr);
  // A provider was built for the refused request too; the zero shows that it was destroyed again.
  EXPECT_EQ(objects, 0);
}

}  // namespace
