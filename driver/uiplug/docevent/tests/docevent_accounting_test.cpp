// The accounting checks at job start: the outside tool's user-details prompt
// (a COM component of ours standing in for the tool, registered with the
// layer), the driver's own accounting dialog, the billing pass code, and the
// accounting web page's address.
#include <gtest/gtest.h>

#include <atomic>

#include "DocEvent.h"
#include "UserDetailsPrompt.h"
#include "docevent_fixture.h"
#include "job/MultiSz.h"
#include "job/Scrambler.h"
#include "pal/com.h"
#include "pal/errors.h"

namespace docevent_test {
namespace {

using Kvpf::UserDetails;

// The accounting tool's prompt: records what it is told and answers what
// the test scripted.
class Component final : public Kvpf::IUserDetailsComponent {
 public:
  Component(IID iid, std::string answer, HRESULT shown) : iid_(iid), answer_(std::move(answer)), shown_(shown) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!(riid == IID_IUnknown || riid == iid_)) return E_NOINTERFACE;
    *ppv = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }
  HRESULT SetTitle(BSTR title) override {
    log += "title;";
    (void)title;
    return S_OK;
  }
  HRESULT Reserved() override { return S_OK; }
  HRESULT AddField(const char* name, const char* definition) override {
    std::string d;
    for (const char* p = definition; *p; p += std::strlen(p) + 1) d += std::string(p) + "|";
    log += std::string(name) + ":" + d + ";";
    return S_OK;
  }
  HRESULT Show(HWND, const char* order, char* result, int size) override {
    std::string o;
    for (const char* p = order; *p; p += std::strlen(p) + 1) o += std::string(p) + ",";
    log += "show " + o + " " + std::to_string(size) + ";";
    if (answer_.size() + 1 <= static_cast<size_t>(size)) std::memcpy(result, answer_.data(), answer_.size() + 1);
    return shown_;
  }
  std::string log;
  std::atomic<ULONG> refs_{1};

 private:
  IID iid_;
  std::string answer_;
  HRESULT shown_;
};

class Factory final : public IClassFactory {
 public:
  explicit Factory(Component* c) : c_(c) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!(riid == IID_IUnknown || riid == IID_IClassFactory)) return E_NOINTERFACE;
    *ppv = this;
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override { return c_->QueryInterface(riid, ppv); }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  Component* c_;
};

// A result list of "name=value" texts ended by an empty one.
std::string Answers(std::initializer_list<std::string> pairs) {
  std::string out;
  for (const auto& p : pairs) out += p + '\0';
  return out;
}

class Tool : public pal::test::SandboxTest {
 protected:
  void Register(bool newer, std::string answer, HRESULT shown) {
    component_ = std::make_unique<Component>(newer ? Kvpf::kUserDetailsNewerInterface : Kvpf::kUserDetailsOlderInterface,
                                             std::move(answer), shown);
    factory_ = std::make_unique<Factory>(component_.get());
    ASSERT_EQ(CoRegisterClassObject(newer ? Kvpf::kUserDetailsNewerClass : Kvpf::kUserDetailsOlderClass,
                                    factory_.get(), CLSCTX_INPROC_SERVER, 0, &cookie_),
              S_OK);
  }
  void TearDown() override {
    if (cookie_) CoRevokeClassObject(cookie_);
  }
  bool Prompt(UserDetails& details, bool* cancelled) {
    CoInitialize(nullptr);
    Kvpf::UserDetailsPromptContext context{true, &details};
    return Kvpf::ShowUserDetailsPrompt(context, nullptr, cancelled);
  }
  std::unique_ptr<Component> component_;
  std::unique_ptr<Factory> factory_;
  DWORD cookie_ = 0;
};

TEST_F(Tool, TheNewerToolAsksForFourFieldsAndTheAnswersAreTaken) {
  Register(true, Answers({"UserID=kim", "Password=secret", "AccountID=A-7", "Domain=lab"}), 0);
  UserDetails details;
  bool cancelled = true;
  ASSERT_TRUE(Prompt(details, &cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(component_->log,
            "title;"
            "UserID:CodeRange=0x20-0x7e,0xa1-0xdf,0x8140-0xfcfc|ValidLength=1-32|NullValid=False|;"
            "Password:CodeRange=0x20-0x7e|ValidLength=0-128|NullValid=True|;"
            "AccountID:CodeRange=0x20-0x7e|ValidLength=0-32|NullValid=True|;"
            "Domain:CodeRange=0x20-0x7e|ValidLength=0-64|NullValid=True|;"
            "show UserID,Password,AccountID,Domain, 1024;");
  EXPECT_EQ(details.Field(UserDetails::kUserId, 33), u"kim");
  EXPECT_EQ(details.Field(UserDetails::kAccountId, 33), u"A-7");
  EXPECT_EQ(details.Field(UserDetails::kDomain, 65), u"lab");
  // The password is kept only in its protected form.
  char protected_form[Kvpf::kProtectedPasswordBufferSize] = {};
  ASSERT_TRUE(Kvpf::ProtectPasswordBuffer("secret", protected_form));
  EXPECT_EQ(pal::ToUtf8(details.Field(UserDetails::kPassword, 179)), protected_form);
  EXPECT_EQ(component_->refs_, 1u) << "the component is released";
}

TEST_F(Tool, TheOlderToolHasThreeFieldsAndNoDomain) {
  Register(false, Answers({"UserID=kim", "Password=", "AccountID="}), 0);
  UserDetails details;
  details.text[UserDetails::kDomain] = u'x';
  bool cancelled = false;
  ASSERT_TRUE(Prompt(details, &cancelled));
  EXPECT_NE(component_->log.find("Password:CodeRange=0x20-0x7e|ValidLength=4-12|NullValid=True|;"), std::string::npos);
  EXPECT_EQ(component_->log.find("Domain"), std::string::npos);
  EXPECT_EQ(details.Field(UserDetails::kDomain, 65), u"");
  EXPECT_EQ(details.Field(UserDetails::kPassword, 179), u"") << "an empty password stays empty";
}

TEST_F(Tool, APreviousIdentityNeverPassesForTheNewOne) {
  struct Case {
    const char* name;
    std::string answer;
    HRESULT shown;
    bool ok, cancelled;
  } cases[] = {
      {"cancelled", Answers({}), 1, false, true},
      {"failed", Answers({}), 5, false, false},
      {"user ID too long", Answers({"UserID=" + std::string(33, 'u'), "Password=", "AccountID=", "Domain="}), 0,
       false, false},
      {"password too long to protect",
       Answers({"UserID=kim", "Password=" + std::string(129, 'p'), "AccountID=", "Domain="}), 0, false, false},
      {"no user ID", Answers({"Password=", "AccountID=", "Domain="}), 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Register(true, c.answer, c.shown);
    UserDetails details;
    const std::u16string earlier = u"previous-user";
    std::copy(earlier.begin(), earlier.end(), details.text + UserDetails::kUserId);
    bool cancelled = false;
    EXPECT_EQ(Prompt(details, &cancelled), c.ok);
    EXPECT_EQ(cancelled, c.cancelled);
    CoRevokeClassObject(cookie_);
    cookie_ = 0;
  }
}

TEST_F(Tool, ADoubleByteUserIdBecomesItsCharactersNotItsBytes) {
  // The tool answers in the ANSI code page: in code page 932 two bytes are
  // one character.
  sandbox_.Set("codepage", "932");
  Register(true, Answers({"UserID=\x93\xfa\x96\x7b", "Password=", "AccountID=", "Domain="}), 0);
  UserDetails details;
  bool cancelled = false;
  ASSERT_TRUE(Prompt(details, &cancelled));
  EXPECT_EQ(details.Field(UserDetails::kUserId, 33), u"日本");
}

TEST(AccountingWebPage, OnlyAWebAddressWithAKnownUserIsOpened) {
  struct Case {
    const char* url;
    const char16_t* user;
    const char16_t* address;
  } cases[] = {
      {"http://device/acct", u"kim", u"http://device/acct?kvid=kim"},
      {"HTTPS://device/acct", u"K Lee", u"HTTPS://device/acct?kvid=K+Lee"},
      {"http://device/acct", u"UnknownUser", u""},
      {"http://device/acct", u"", u""},
      {"file:///C:/Windows/notepad.exe", u"kim", u""},
      {"C:\\Windows\\notepad.exe", u"kim", u""},
      {"http://device/a b", u"kim", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(Kvpf::AccountingWebAddress(c.url, c.user), c.address);
  }
}

}  // namespace
}  // namespace docevent_test
