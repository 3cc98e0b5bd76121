// The fax tab's phone-book button over the stand-in direct-fax module: the
// help file goes first, then the plain or the extended phone book by the
// model's generation, with the module's data folder and the flags; a module
// without the extended phone book opens nothing when the flags ask for it.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DFaxHandlerProxy.h"
#include "GraphicsControls.h"
#include "MsgInfo.h"
#include "dfax_standin.h"
#include "docevent_fixture.h"
#include "model/DataMgr.h"
#include "pal/strings.h"
#include "util/CoreUtil.h"

namespace docevent_test {
namespace {

// The sheet's UI information with the driver's help file.
class SheetInfo : public Kvpf::CSystemUIInfo {
 public:
  explicit SheetInfo(HANDLE printer) : CSystemUIInfo(nullptr, nullptr, nullptr, Kvpf::kUiDocument) {
    this->printer = printer;
    permission = true;
  }
  bool GetHelpFileName(std::u16string& name) override {
    name = u"C:\\drv\\Lumeno4200.chm";
    return true;
  }
};

class FaxToolButton : public CheckedPrinterDc {
 protected:
  void SetUp() override {
    CheckedPrinterDc::SetUp();
    module_ = std::make_unique<StandIn>(Kvpf::PluginModuleFolder() + u"kvdfax.dll");
    ASSERT_TRUE(module_->set);
    module_->set(1, "");
    data_ = std::make_unique<Kvpf::LocalDataMgr>(mgr_.get());
  }
  void TearDown() override {
    data_.reset();
    module_.reset();
    CheckedPrinterDc::TearDown();
  }
  std::unique_ptr<StandIn> module_;
  std::unique_ptr<Kvpf::LocalDataMgr> data_;
};

// The phone book's line of the log, after the help file's.
std::string PhonebookCall(const std::string& log) {
  const size_t help = log.find('\n');
  if (log.rfind("SetHelpFax ", 0) != 0 || help == std::string::npos) return "no help file first: " + log;
  std::string rest = log.substr(help + 1);
  const size_t space = rest.find(' ');
  return space == std::string::npos ? rest : rest.substr(0, space);
}

TEST_F(FaxToolButton, TheModelsGenerationChoosesThePlainOrTheExtendedPhoneBook) {
  struct Case {
    const char* generation;
    const char* call;
  };
  const Case cases[] = {{"QMR_XII", "uiPhonebookEx"}, {"QMR_XI", "uiPhonebook"}};
  SheetInfo info(printer_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generation);
    Set("pfsst_QMR", c.generation);
    module_->set(1, "");
    Kvpf::CButton_FaxExeTool button(info, *data_->get(), nullptr, "BTN_T012_FaxExeTool", "TAB_T012_Fax");
    ASSERT_NE(button.GetProxy(), nullptr);
    ASSERT_TRUE(button.GetProxy()->bound());
    const DWORD flags = button.GetProxy()->GetPhonebookFlags();
    EXPECT_EQ((flags & Kvpf::kFaxPhonebookExtended) != 0, std::string(c.generation) == "QMR_XII");
    Kvpf::CMsgInfo msg(WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), 0, nullptr);
    button.OnCommand(msg);
    const std::string log = module_->Log();
    EXPECT_EQ(PhonebookCall(log), c.call) << log;
    // The folder the module keeps its data in, created for it.
    const std::u16string folder = button.GetProxy()->GetPhonebookFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(log.find(pal::ToUtf8(folder)), std::string::npos) << log;
    EXPECT_NE(GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

TEST_F(FaxToolButton, AModuleWithoutTheExtendedPhoneBookOpensNothingForIt) {
  const std::u16string folder = u"C:\\Book Plugin\\";
  core_test::PutCopy(folder + u"kvdfax.dll", DOCEVENT_DFAX_BOOK);
  StandIn book(folder + u"kvdfax.dll");
  ASSERT_TRUE(book.set);
  book.set(1, "");
  Kvpf::CDFaxHandlerProxy proxy(printer_, data_->get(), mgr_->GetDescription(), u"C:\\drv\\Lumeno4200.chm", folder);
  ASSERT_TRUE(proxy.bound());
  EXPECT_FALSE(proxy.OpenPhonebook(nullptr, u"C:\\Fax", Kvpf::kFaxPhonebookExtended));
  EXPECT_TRUE(proxy.OpenPhonebook(nullptr, u"C:\\Fax", 0));
  EXPECT_EQ(book.Log(), "uiPhonebook C:\\Fax 0\n");
}

// Without a help file the module is never asked; the button only does its
// own part.
TEST_F(FaxToolButton, WithoutAHelpFileThePhoneBookStaysClosed) {
  class NoHelp : public SheetInfo {
   public:
    using SheetInfo::SheetInfo;
    bool GetHelpFileName(std::u16string& name) override {
      name.clear();
      return false;
    }
  } info(printer_);
  Kvpf::CButton_FaxExeTool button(info, *data_->get(), nullptr, "BTN_T012_FaxExeTool", "TAB_T012_Fax");
  Kvpf::CMsgInfo msg(WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), 0, nullptr);
  button.OnCommand(msg);
  EXPECT_EQ(module_->Log(), "");
}

}  // namespace
}  // namespace docevent_test
