// The data-map escape as a settings program uses it: it creates the named
// mutex, and each escape 4608 of its device context reaches the entry points
// with the request block as the device context delivers it (input and output
// with their real sizes; the program passes one buffer as both).
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "AdcInfomationControl.h"
#include "AdcModuleStub.h"
#include "DdmDataMgr.h"
#include "DdmIfEscape.h"
#include "agents.h"
#include "cabled_printer.h"
#include "datamap_fixture.h"
#include "features/FeatureHelpers.h"
#include "layout/ResourceHandler.h"
#include "netns.h"
#include "pal/controls.h"
#include "pal/handles.h"
#include "pal/modules.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/user.h"
#include "util/CoreUtil.h"

namespace {

using Kvpf::DdmIfBlock;

// One request block: header and data area.
struct Request {
  Request(SHORT request_class, SHORT function, INT parameter, DWORD size, const void* data = nullptr)
      : bytes(16 + size) {
    Put<SHORT>(4, request_class);
    Put<SHORT>(6, function);
    Put<INT>(8, parameter);
    Put<DWORD>(12, size);
    if (data && size) std::memcpy(bytes.data() + 16, data, size);
  }
  template <typename T>
  void Put(size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
  }
  template <typename T>
  T At(size_t at) const {
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
  }
  INT result() const { return At<INT>(0); }
  DWORD size() const { return At<DWORD>(12); }
  std::vector<BYTE> data() const { return std::vector<BYTE>(bytes.begin() + 16, bytes.end()); }
  std::string text() const { return std::string(bytes.begin() + 16, bytes.end()); }
  DdmIfBlock block() { return {bytes.data(), static_cast<DWORD>(bytes.size()), bytes.data(), static_cast<DWORD>(bytes.size())}; }
  std::vector<BYTE> bytes;
};

// The all-settings block read back entry by entry, by external item number.
struct AllSettings {
  explicit AllSettings(const std::vector<BYTE>& block) : bytes(block) {
    WORD count;
    std::memcpy(&count, bytes.data(), 2);
    for (WORD i = 0; i < count; ++i) {
      Entry e;
      std::memcpy(&e, bytes.data() + 8 + 12 * i, 12);
      entries.push_back(e);
    }
  }
  struct Entry {
    WORD item, type;
    DWORD size, offset;
  };
  BYTE* Value(const Entry& e) { return bytes.data() + 8 + 12 * entries.size() + e.offset; }
  const Entry* Find(WORD item) const {
    for (const Entry& e : entries)
      if (e.item == item) return &e;
    return nullptr;
  }
  INT Integer(WORD item) {
    INT v = -1;
    if (const Entry* e = Find(item)) std::memcpy(&v, Value(*e), 4);
    return v;
  }
  std::string Text(WORD item) {
    const Entry* e = Find(item);
    return e ? std::string(reinterpret_cast<const char*>(Value(*e)), strnlen(reinterpret_cast<const char*>(Value(*e)), e->size)) : "(none)";
  }
  std::vector<BYTE> bytes;
  std::vector<Entry> entries;
};

class SettingsProgram : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    sandbox_.Set("language", "0x0809");  // an A4 region: the sample's paper size defaults to A4
    driver_ = std::make_unique<core_test::SampleDriver>();
    core_ = std::make_unique<model_test::Core>(pal::printcore::CoreKind::Unidrv, datamap_test::SmallCore());
  }
  void TearDown() override {
    context_.reset();
    if (mutex_) CloseHandle(mutex_);
  }
  void TakeMutex() { mutex_ = CreateMutexW(nullptr, TRUE, Kvpf::kDdmIfMutexUnidrv); }

  // The first escape of a device context.
  bool Open(INT kind = 0) {
    Request r(0, 1000, kind, 0);
    context_.reset(Kvpf::CreateDdmIfContext(driver_->printer(), core_->uni, Kvpf::kDdmIfEscape, r.block(), false));
    if (context_) {
      EXPECT_EQ(r.result(), 1);
    }
    return context_ != nullptr;
  }
  // A later escape: whether it was handled.
  bool Send(Request& r) {
    return Kvpf::DispatchDdmIf(context_.get(), core_->uni, Kvpf::kDdmIfEscape, r.block(), false);
  }
  INT Ask(Request&& r) {
    EXPECT_TRUE(Send(r));
    return r.result();
  }
  void Begin() {
    ASSERT_TRUE(Open());
    ASSERT_EQ(Ask(Request(0, 1001, 0, 0)), 1);
  }
  AllSettings Read() {
    Request size(1, 1, 0, 0);
    EXPECT_TRUE(Send(size));
    EXPECT_EQ(size.result(), 1);
    Request get(2, 1, 0, size.size());
    EXPECT_TRUE(Send(get));
    EXPECT_EQ(get.result(), 1);
    return AllSettings(get.data());
  }
  // A list of texts by its size and then its data; one byte less is too
  // small.
  std::string List(SHORT function) {
    Request size(1, function, 0, 0);
    EXPECT_TRUE(Send(size));
    Request get(2, function, 0, size.size());
    EXPECT_TRUE(Send(get));
    EXPECT_EQ(get.result(), 1);
    EXPECT_EQ(Ask(Request(2, function, 0, size.size() - 1)), -5);
    return get.text();
  }
  INT Write(const std::vector<BYTE>& block) {
    return Ask(Request(3, 1, 0, static_cast<DWORD>(block.size()), block.data()));
  }

  std::unique_ptr<core_test::SampleDriver> driver_;
  std::unique_ptr<model_test::Core> core_;
  std::unique_ptr<Kvpf::DdmIfContext> context_;
  HANDLE mutex_ = nullptr;
};

TEST_F(SettingsProgram, OnlyAProgramHoldingTheMutexOpensAConversation) {
  EXPECT_FALSE(Kvpf::IsDdmIfMutexHeld(false));
  EXPECT_FALSE(Open()) << "no mutex";
  TakeMutex();
  EXPECT_TRUE(Kvpf::IsDdmIfMutexHeld(false));
  EXPECT_FALSE(Kvpf::IsDdmIfMutexHeld(true)) << "the PostScript core's mutex has its own name";

  struct Case {
    const char* name;
    int escape;
    SHORT request_class, function;
    bool opens;
  } cases[] = {
      {"begin before the context", Kvpf::kDdmIfEscape, 0, 1001, false},
      {"another escape", 4609, 0, 1000, false},
      {"a get", Kvpf::kDdmIfEscape, 2, 1000, false},
      {"the opening request", Kvpf::kDdmIfEscape, 0, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Request r(c.request_class, c.function, 0, 0);
    r.Put<INT>(0, 77);
    std::unique_ptr<Kvpf::DdmIfContext> context(
        Kvpf::CreateDdmIfContext(driver_->printer(), core_->uni, c.escape, r.block(), false));
    EXPECT_EQ(context != nullptr, c.opens);
    EXPECT_EQ(r.result(), c.opens ? 1 : 77);
  }
  Request shared(0, 1000, 1, 0);
  std::unique_ptr<Kvpf::DdmIfContext> context(
      Kvpf::CreateDdmIfContext(driver_->printer(), core_->uni, Kvpf::kDdmIfEscape, shared.block(), false));
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->kind(), 1) << "bit 0: the shared default";
}

TEST_F(SettingsProgram, RequestsBeforeBeginAndTwiceBeginFail) {
  TakeMutex();
  ASSERT_TRUE(Open());
  EXPECT_EQ(Ask(Request(1, 1, 0, 0)), -10);
  EXPECT_EQ(Ask(Request(2, 1, 0, 8)), -10);
  EXPECT_EQ(Ask(Request(3, 1, 0, 8)), -10);
  EXPECT_EQ(Ask(Request(2, 2, 0, 4)), -10);
  EXPECT_EQ(Ask(Request(0, 1001, 0, 0)), 1);
  EXPECT_EQ(Ask(Request(0, 1001, 0, 0)), -10) << "the DEVMODE copy exists";
}

TEST_F(SettingsProgram, AllSettingsRoundTripByExternalItemNumber) {
  TakeMutex();
  Begin();
  AllSettings first = Read();
  ASSERT_GT(first.entries.size(), 60u);
  std::map<WORD, int> seen;
  for (const auto& e : first.entries) {
    EXPECT_NE(e.item, 0) << "every item of the sample has a number outside";
    EXPECT_TRUE(e.type >= 1 && e.type <= 3);
    ++seen[e.item];
  }
  EXPECT_EQ(first.Integer(270), 2) << "colour";
  EXPECT_EQ(first.Text(297), "CONFIDENTIAL");
  EXPECT_EQ(first.Integer(8), 9) << "A4";
  EXPECT_EQ(first.Find(300)->type, 3) << "the watermark font";
  EXPECT_EQ(first.Find(300)->size, 60u);

  // The block as read is accepted whole and changes nothing.
  ASSERT_EQ(Write(first.bytes), 1);
  EXPECT_EQ(Read().bytes, first.bytes);

  // Changed values, by item number, come back as written.
  AllSettings changed = first;
  const INT gray = 1, dual_left = 2, a5 = 11, secure = 1;
  std::memcpy(changed.Value(*changed.Find(270)), &gray, 4);
  std::memcpy(changed.Value(*changed.Find(327)), &dual_left, 4);
  std::memcpy(changed.Value(*changed.Find(8)), &a5, 4);
  std::memcpy(changed.Value(*changed.Find(334)), &secure, 4);
  // The stamp name list (298) is the watermark text (297) again, later in
  // the block: a program changes both.
  std::strcpy(reinterpret_cast<char*>(changed.Value(*changed.Find(297))), "DRAFT");
  std::strcpy(reinterpret_cast<char*>(changed.Value(*changed.Find(298))), "DRAFT");
  Kvpf::LOGFONTA font{};
  font.lfHeight = -24;
  std::strcpy(font.lfFaceName, "Serif");
  std::memcpy(changed.Value(*changed.Find(300)), &font, sizeof font);
  ASSERT_EQ(Write(changed.bytes), 1);
  AllSettings after = Read();
  EXPECT_EQ(after.Integer(270), 1);
  EXPECT_EQ(after.Integer(327), 2);
  EXPECT_EQ(after.Integer(8), 11);
  EXPECT_EQ(after.Integer(334), 1);
  EXPECT_EQ(after.Text(297), "DRAFT");
  EXPECT_EQ(after.Text(298), "DRAFT");
  Kvpf::LOGFONTA back{};
  std::memcpy(&back, after.Value(*after.Find(300)), sizeof back);
  EXPECT_EQ(back.lfHeight, -24);
  EXPECT_STREQ(back.lfFaceName, "Serif");
}

TEST_F(SettingsProgram, PasswordsAreSetButNeverReadBack) {
  TakeMutex();
  Begin();
  AllSettings block = Read();
  const AllSettings::Entry* protected_entry = block.Find(552);  // the mailbox password, protected form
  ASSERT_NE(protected_entry, nullptr);
  const std::string secret = Kvpf::EncodeProtectedString("13579");
  std::memcpy(block.Value(*protected_entry), secret.c_str(), secret.size() + 1);
  ASSERT_EQ(Write(block.bytes), 1);
  EXPECT_EQ(context_->manager()->GetOptionOfDevmode(nullptr, 0, "MailboxPassword", nullptr), E_FAIL);
  PCSTR option = nullptr;
  ASSERT_EQ(context_->manager()->GetOptionOfDevmode(nullptr, 0, "MailboxPassword", &option), S_OK);
  EXPECT_STREQ(option, "13579");
  AllSettings after = Read();
  for (WORD item : {552, 36869}) {
    SCOPED_TRACE(item);
    const AllSettings::Entry* e = after.Find(item);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::vector<BYTE>(after.Value(*e), after.Value(*e) + e->size), std::vector<BYTE>(e->size, 0));
  }
  // A program writes back what it read: the passwords it was not given stay.
  ASSERT_EQ(Write(after.bytes), 1);
  ASSERT_EQ(context_->manager()->GetOptionOfDevmode(nullptr, 0, "MailboxPassword", &option), S_OK);
  EXPECT_STREQ(option, "13579");
}

// An all-settings block of integer entries, in the order given.
std::vector<BYTE> IntegerBlock(const std::vector<std::pair<WORD, INT>>& values) {
  const size_t count = values.size();
  std::vector<BYTE> block(8 + 16 * count);
  const WORD n = static_cast<WORD>(count);
  const DWORD total = static_cast<DWORD>(4 * count);
  std::memcpy(block.data(), &n, 2);
  std::memcpy(block.data() + 4, &total, 4);
  for (size_t i = 0; i < count; ++i) {
    const struct {
      WORD item, type;
      DWORD size, offset;
    } entry = {values[i].first, 1, 4, static_cast<DWORD>(4 * i)};
    std::memcpy(block.data() + 8 + 12 * i, &entry, 12);
    std::memcpy(block.data() + 8 + 12 * count + 4 * i, &values[i].second, 4);
  }
  return block;
}

// A settings program talking to a printer of a description of the test's
// own, which maps the settings the set block treats apart.
class OwnSettingsProgram : public SettingsProgram {
 protected:
  void BeginOwn() {
    std::string text = datamap_test::Pdl("PCL") + R"(*Feature: OutputColor
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DdmMap: 270
    *DefaultOption: Color
)";
    for (int n = 1; n <= 9; ++n)
      text += std::string("    *Option: ") + (n == 2 ? "Color" : "Mode" + std::to_string(n)) +
              "\n    {\n        *DdmMap: " + std::to_string(n) + "\n    }\n";
    text += R"(}
*Feature: ColourLevel
{
    *OEMDataType: OEMDM_MUST
    *InputType: Integer
    *DdmMap: 29259
    *DefaultOption: "0"
}
*Feature: ColourLevelMode
{
    *OEMDataType: OEMDM_MUST
    *InputType: Integer
    *DdmMap: 29261
    *DefaultOption: "0"
}
*Feature: MemorySize
{
    *OEMDataType: OEMDM_MUST
    *InputType: Integer
    *DdmMap: 4355
    *DefaultOption: "0"
}
)";
    TakeMutex();
    HANDLE printer = drivers_.Install(text);
    Request open(0, 1000, 0, 0);
    context_.reset(Kvpf::CreateDdmIfContext(printer, core_->uni, Kvpf::kDdmIfEscape, open.block(), false));
    ASSERT_NE(context_, nullptr);
    ASSERT_EQ(Ask(Request(0, 1001, 0, 0)), 1);
  }
  std::string Option(const char* feature) { return datamap_test::OptionOf(*context_->manager(), feature); }

  model_test::OwnDrivers drivers_;
};

TEST_F(OwnSettingsProgram, TheColourLevelFollowsTheColourOnlyWithItsModeAndUnchangedMemoryIsNotWritten) {
  ASSERT_NO_FATAL_FAILURE(BeginOwn());
  const struct {
    const char* name;
    std::vector<std::pair<WORD, INT>> block;
    const char* colour;
    const char* level;
  } cases[] = {
      {"mode 6 with its switch", {{270, 6}, {9490, 1}}, "Mode6", "2"},
      {"mode 9 without the switch", {{270, 9}, {9490, 0}}, "Color", "0"},
      {"mode 5 with no switch in the block", {{270, 5}}, "Color", "0"},
      {"a plain colour", {{270, 1}, {9490, 1}}, "Mode1", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    datamap_test::SelectOption(*context_->manager(), "OutputColor", "Color");
    datamap_test::SelectOption(*context_->manager(), "ColourLevel", "0");
    EXPECT_EQ(Write(IntegerBlock(c.block)), 1);
    EXPECT_EQ(Option("OutputColor"), c.colour);
    EXPECT_EQ(Option("ColourLevel"), c.level);
  }

  // The memory (item 803) is written only when the block changes it: an
  // entry that repeats the value before the block is passed over.
  EXPECT_EQ(Write(IntegerBlock({{803, 64}, {803, 0}})), 1);
  EXPECT_EQ(Option("MemorySize"), "64");
}

TEST_F(SettingsProgram, BlocksThatClaimMoreThanTheyCarryAreRefused) {
  TakeMutex();
  Begin();
  AllSettings good = Read();

  // A header cut short: nothing can be answered.
  Request cut(1, 2, 0, 0);
  DdmIfBlock b = cut.block();
  b.in_size = 12;
  EXPECT_FALSE(Kvpf::DispatchDdmIf(context_.get(), core_->uni, Kvpf::kDdmIfEscape, b, false));
  b = cut.block();
  b.out_size = 15;
  EXPECT_FALSE(Kvpf::DispatchDdmIf(context_.get(), core_->uni, Kvpf::kDdmIfEscape, b, false));

  // A set whose size field runs past the input, a get past the output.
  Request set(3, 4, 0, 8, "blobdata");
  set.Put<DWORD>(12, 4096);
  EXPECT_TRUE(Send(set));
  EXPECT_EQ(set.result(), -10);
  Request get(2, 11, 0, 8);
  b = get.block();
  b.out_size = 20;
  EXPECT_TRUE(Kvpf::DispatchDdmIf(context_.get(), core_->uni, Kvpf::kDdmIfEscape, b, false));
  EXPECT_EQ(get.result(), -10);

  // All-settings blocks whose parts do not add up. Each carries a new staple
  // position, so that a refused block shows by the staple left alone; the
  // fields of the staple's entry are named relative to that entry.
  AllSettings edited = good;
  const INT dual_left = 2;
  std::memcpy(edited.Value(*edited.Find(327)), &dual_left, 4);
  const size_t staple_entry = 8 + 12 * (edited.Find(327) - edited.entries.data());
  struct Case {
    const char* name;
    size_t at;
    DWORD value;
    size_t width;
  } cases[] = {
      {"more entries than carried", 0, 0xFFFF, 2},
      {"value area larger than carried", 4, 0x7FFFFFFF, 4},
      {"entry value outside the value area", staple_entry + 8, 0xFFFFFFF0, 4},
      {"integer entry shorter than an integer", staple_entry + 4, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> block = edited.bytes;
    std::memcpy(block.data() + c.at, &c.value, c.width);
    EXPECT_EQ(Write(block), -10);
    EXPECT_EQ(Read().Integer(327), 0) << "nothing written";
  }
  std::vector<BYTE> small(good.bytes.begin(), good.bytes.begin() + 7);
  EXPECT_EQ(Write(small), -10);
  EXPECT_EQ(Ask(Request(2, 1, 0, static_cast<DWORD>(good.bytes.size() + 1))), -10) << "one byte more than asked";
}

TEST_F(SettingsProgram, KeptTextsBlobAndValue) {
  TakeMutex();
  Begin();
  const char texts[] = "colour\0blue\0size\0large\0";  // with the final NUL
  EXPECT_EQ(Ask(Request(3, 3, 0, sizeof texts, texts)), 1);
  Request size(1, 3, 0, 0);
  ASSERT_TRUE(Send(size));
  EXPECT_EQ(size.size(), sizeof texts);
  Request get(2, 3, 0, sizeof texts);
  ASSERT_TRUE(Send(get));
  EXPECT_EQ(get.result(), 1);
  EXPECT_EQ(get.text(), std::string("colour\0blue\0size\0large\0\0", 24));
  EXPECT_EQ(Ask(Request(2, 3, 0, 10)), -5);
  const char unterminated[] = {'k', 0, 'v'};
  EXPECT_EQ(Ask(Request(3, 3, 0, sizeof unterminated, unterminated)), -10);

  EXPECT_EQ(Ask(Request(3, 4, 0, 5, "bytes")), 1);
  EXPECT_EQ(Ask(Request(3, 4, 0, 0)), -10);
  Request blob_size(1, 4, 0, 0);
  ASSERT_TRUE(Send(blob_size));
  EXPECT_EQ(blob_size.size(), 5u);
  Request blob(2, 4, 0, 5);
  ASSERT_TRUE(Send(blob));
  EXPECT_EQ(blob.text(), "bytes");
  EXPECT_EQ(Ask(Request(2, 4, 0, 4)), -5);

  EXPECT_EQ(Ask(Request(3, 11, 0, 8, "12345678")), 1);
  EXPECT_EQ(Ask(Request(3, 11, 0, 7, "1234567")), -5);
  Request value(2, 11, 0, 8);
  ASSERT_TRUE(Send(value));
  EXPECT_EQ(value.text(), "12345678");
}

// The document-security blob is that of the defaults the session edits: a
// committed blob is the next session's, one left uncommitted is not.
TEST_F(SettingsProgram, TheBlobIsTheDefaultsOwnAndGoesBackWithTheCommit) {
  TakeMutex();
  Begin();
  EXPECT_EQ(Ask(Request(3, 4, 0, 6, "stamps")), 1);
  EXPECT_EQ(Ask(Request(0, 1002, 1, 0)), 1);
  context_.reset();
  Begin();
  EXPECT_EQ(List(4), "stamps");
  EXPECT_EQ(Ask(Request(3, 4, 0, 5, "other")), 1);
  context_.reset();
  Begin();
  EXPECT_EQ(List(4), "stamps");
}

TEST_F(SettingsProgram, QueriesOfListsAndCapabilities) {
  TakeMutex();
  Begin();
  struct Case {
    const char* name;
    SHORT request_class, function;
    INT parameter;
    DWORD size;
    INT result;
    DWORD size_after;
    std::vector<WORD> items;
  } cases[] = {
      // The sample has the stamp text, name, font and colour and the
      // watermark's transparency and layer (over or under the page) of the
      // nine.
      {"stamp items size", 1, 14, 2, 0, 1, 12, {}},
      {"stamp items", 2, 14, 2, 12, 1, 12, {297, 299, 300, 301, 455, 456}},
      {"fixed items size", 1, 14, 4, 0, 1, 8, {}},
      {"fixed items", 2, 14, 4, 8, 1, 8, {545, 546, 547, 548}},
      {"unknown list size", 1, 14, 3, 0, -10, 0, {}},
      {"unknown list", 2, 14, 3, 8, -12, 8, {}},
      {"list into no area", 2, 14, 2, 0, -10, 0, {}},
      {"list into a short area", 2, 14, 4, 6, -5, 6, {}},
      {"capability off", 2, 13, 1, 0, -35, 0, {}},
      {"capability unknown", 2, 13, 2, 0, -4, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Request r(c.request_class, c.function, c.parameter, c.size);
    ASSERT_TRUE(Send(r));
    EXPECT_EQ(r.result(), c.result);
    EXPECT_EQ(r.size(), c.size_after);
    for (size_t i = 0; i < c.items.size(); ++i) EXPECT_EQ(r.At<WORD>(16 + 2 * i), c.items[i]);
  }
  Request unknown(2, 99, 0, 0);
  unknown.Put<INT>(0, 55);
  EXPECT_FALSE(Send(unknown));
  EXPECT_EQ(unknown.result(), 55) << "an unknown request is not answered";
  Request other(2, 1, 0, 0);
  EXPECT_FALSE(Kvpf::DispatchDdmIf(context_.get(), core_->uni, 4609, other.block(), false));
}

TEST_F(SettingsProgram, WatermarksAreListedChosenStoredAndDeletedByName) {
  TakeMutex();
  Begin();
  auto names = [&] { return List(5); };
  auto operation = [&](INT flags, const char* name) {
    return Ask(Request(3, 6, flags, static_cast<DWORD>(std::strlen(name) + 1), name));
  };
  auto setting = [&](const char* feature) {
    std::u16string value;
    context_->manager()->GetValueW(feature, value);
    return pal::ToUtf8(value);
  };
  const std::string predefined("Confidential\0Circulation\0Reference\0Express\0Do Not Copy\0Handle With Care\0", 72);
  EXPECT_EQ(names(), predefined + '\0');

  // Choosing: the predefined watermark of a name, then the user's.
  EXPECT_EQ(operation(1, "Do Not Copy"), 1);
  EXPECT_EQ(setting("wmName"), "Do Not Copy");
  EXPECT_EQ(setting("wmText"), "DO NOT COPY");
  EXPECT_EQ(operation(1, "Nobody"), -22);

  // Storing the session's watermark as the user's own; a predefined name is refused.
  ASSERT_EQ(context_->manager()->SetValueW("wmText", u"MINE"), S_OK);
  EXPECT_EQ(operation(2, "Mine"), 1);
  EXPECT_EQ(operation(2, "Express"), -10);
  EXPECT_EQ(names(), predefined + std::string("Mine\0", 6));
  ASSERT_EQ(context_->manager()->SetValueW("wmText", u"CHANGED"), S_OK);
  EXPECT_EQ(operation(1, "Mine"), 1);
  EXPECT_EQ(setting("wmText"), "MINE");
  EXPECT_EQ(setting("wmName"), "Mine");
  // The lowest flag decides; none is a failure.
  EXPECT_EQ(operation(1 | 4, "Mine"), 1);
  EXPECT_EQ(operation(0, "Mine"), -10);

  EXPECT_EQ(operation(4, "Mine"), 1);
  EXPECT_EQ(operation(4, "Mine"), -22);
  EXPECT_EQ(names(), predefined + '\0');
  EXPECT_EQ(Ask(Request(3, 6, 1, 0)), -10);
}

TEST_F(SettingsProgram, UserWatermarksReachTheUsersListOnlyAtTheCommit) {
  TakeMutex();
  const std::u16string root = u"Software\\Orbel\\Lumeno 4200";
  auto own = [&] {
    std::vector<std::u16string> names;
    Kvpf::CWaterMarkUserDef::AtKey(root + u"\\WaterMark")->GetNames(names);
    return names;
  };
  auto operation = [&](INT flags, const char* name) {
    return Ask(Request(3, 6, flags, static_cast<DWORD>(std::strlen(name) + 1), name));
  };
  auto session_keys = [&] {
    HKEY key = nullptr;
    size_t n = 0;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, root.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return n;
    WCHAR name[256];
    for (DWORD i = 0, chars = 256; RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) ==
                                   ERROR_SUCCESS;
         ++i, chars = 256)
      if (std::u16string(name, chars).find(u".session.") != std::u16string::npos) ++n;
    RegCloseKey(key);
    return n;
  };
  using Names = std::vector<std::u16string>;

  // Stored and then abandoned: the user's list never sees it.
  Begin();
  ASSERT_EQ(context_->manager()->SetValueW("wmText", u"MINE"), S_OK);
  EXPECT_EQ(operation(2, "Mine"), 1);
  EXPECT_EQ(own(), Names{});
  context_.reset();
  EXPECT_EQ(own(), Names{});
  EXPECT_EQ(session_keys(), 0u) << "the session's copy goes with it";

  // Stored and committed.
  Begin();
  ASSERT_EQ(context_->manager()->SetValueW("wmText", u"MINE"), S_OK);
  EXPECT_EQ(operation(2, "Mine"), 1);
  EXPECT_EQ(operation(2, "Other"), 1);
  EXPECT_EQ(own(), Names{});
  EXPECT_EQ(Ask(Request(0, 1002, 1, 0)), 1);
  EXPECT_EQ(own(), (Names{u"Mine", u"Other"}));
  context_.reset();

  // The next session reads the list at its opening; a deletion waits for
  // the commit as well.
  Begin();
  EXPECT_EQ(operation(1, "Mine"), 1);
  std::u16string text;
  ASSERT_EQ(context_->manager()->GetValueW("wmText", text), S_OK);
  EXPECT_EQ(text, u"MINE");
  EXPECT_EQ(operation(4, "Mine"), 1);
  EXPECT_EQ(operation(1, "Mine"), -22);
  EXPECT_EQ(own(), (Names{u"Mine", u"Other"}));
  EXPECT_EQ(Ask(Request(0, 1002, 1, 0)), 1);
  EXPECT_EQ(own(), Names{u"Other"});
  context_.reset();
  EXPECT_EQ(session_keys(), 0u);
}

TEST_F(SettingsProgram, MarginsAreListedReadAndWrittenByPaperId) {
  TakeMutex();
  Begin();
  Kvpf::CDeviceModelMgrDdm& mgr = *context_->manager();
  auto id_of = [&](const char* paper) {
    std::string id;
    return Kvpf::PaperSizeToId(id, &mgr, paper);
  };
  auto list = [&] { return List(9); };
  auto operation = [&](INT flags, const std::string& id) {
    return Ask(Request(3, 10, flags, static_cast<DWORD>(id.size() + 1), id.c_str()));
  };
  auto margins = [&](const std::string& base) {
    std::vector<LONG> values;
    for (const char* edge : {"_Left", "_Top", "_Right", "_Bottom"}) {
      LONG v = -1;
      EXPECT_EQ(mgr.GetIntValue(base + edge, &v), S_OK) << base << edge;
      values.push_back(v);
    }
    return values;
  };
  auto entry_paper = [&](const char* entry) {
    std::string paper;
    mgr.GetValue(std::string(entry) + "_PaperSize", paper);
    return paper;
  };
  const std::string a4 = id_of("A4"), a3 = id_of("A3"), letter = id_of("Letter");
  ASSERT_FALSE(a4.empty() || a3.empty() || letter.empty());
  EXPECT_EQ(list(), std::string("0\0\0", 3)) << "only the entry of every other paper";

  // Every other paper's margins go to A4, which takes the first free entry.
  for (auto [edge, value] : {std::pair{"_Left", 10}, {"_Top", 20}, {"_Right", 30}, {"_Bottom", 40}})
    ASSERT_EQ(mgr.SetIntValue(std::string("Margins") + edge, value), S_OK);
  EXPECT_EQ(operation(1, "0"), 1);
  EXPECT_EQ(operation(2, a4), 1);
  EXPECT_EQ(entry_paper("MarginsEntry1"), "A4");
  EXPECT_EQ(margins("MarginsEntry1"), (std::vector<LONG>{10, 20, 30, 40}));
  EXPECT_EQ(operation(2, a3), 1);
  EXPECT_EQ(entry_paper("MarginsEntry2"), "A3");
  // The other four entries of the sample's six take papers of their own.
  std::string others;
  for (const char* paper : {"A5", "Legal", "Tabloid", "EnvDL"}) {
    ASSERT_EQ(operation(2, id_of(paper)), 1) << paper;
    others += id_of(paper) + '\0';
  }
  EXPECT_EQ(entry_paper("MarginsEntry6"), "EnvDL");
  EXPECT_EQ(operation(2, letter), -21) << "no entry is free";
  EXPECT_EQ(list(), a4 + '\0' + a3 + '\0' + others + std::string("0\0\0", 3));

  // A landscape page sees the entry turned a quarter: read A4's turned and
  // write it upright into every other paper's.
  ASSERT_EQ(mgr.SetValue("Orientation", "Landscape"), S_OK);
  EXPECT_EQ(operation(1, a4), 1);
  ASSERT_EQ(mgr.SetValue("Orientation", "Portrait"), S_OK);
  EXPECT_EQ(operation(2 | 4, "Margins"), 1) << "the lower flag decides";
  EXPECT_EQ(margins("Margins"), (std::vector<LONG>{40, 10, 20, 30}));

  EXPECT_EQ(operation(4, a4), 1);
  EXPECT_EQ(entry_paper("MarginsEntry1"), "NotDefined");
  EXPECT_EQ(list(), a3 + '\0' + others + std::string("0\0\0", 3));
  const struct {
    INT flags;
    std::string id;
    INT result;
  } refusals[] = {{1, a4, -10}, {4, a4, -10}, {4, "0", -10}, {0, a3, -10}, {2, "99999", -10}};
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.id);
    EXPECT_EQ(operation(r.flags, r.id), r.result);
  }
}

TEST_F(SettingsProgram, DevmodeCopyIsReadReplacedAndWrittenBack) {
  TakeMutex();
  Begin();
  Request size(1, 2, 0, 0);
  ASSERT_TRUE(Send(size));
  const DWORD dm_size = size.size();
  ASSERT_GT(dm_size, sizeof(DEVMODEW));
  EXPECT_EQ(Ask(Request(2, 2, 0, dm_size - 1)), -5);
  Request get(2, 2, 0, dm_size);
  ASSERT_TRUE(Send(get));
  ASSERT_EQ(get.result(), 1);
  std::vector<BYTE> dm = get.data();
  EXPECT_EQ(Ask(Request(3, 2, 0, dm_size - 2, dm.data())), -8);

  // A program's change of the public part reaches the data map.
  reinterpret_cast<DEVMODEW*>(dm.data())->dmPrintQuality = 1200;
  EXPECT_EQ(Ask(Request(3, 2, 0, dm_size, dm.data())), 1);
  EXPECT_EQ(Read().Integer(20), 1200);
  // One that breaks the layout is refused.
  reinterpret_cast<DEVMODEW*>(dm.data())->dmDriverExtra += 4;
  EXPECT_EQ(Ask(Request(3, 2, 0, dm_size, dm.data())), -10);

  // End writes the settings to the printer; the next conversation sees them.
  AllSettings block = Read();
  const INT dual_left = 2;
  std::memcpy(block.Value(*block.Find(327)), &dual_left, 4);
  ASSERT_EQ(Write(block.bytes), 1);
  EXPECT_EQ(Ask(Request(0, 1002, 1, 0)), 1);
  // The document defaults are the user's own: the printer's global ones
  // stay as they were.
  auto quality = [&](DWORD level) {
    DWORD needed = 0;
    GetPrinterW(driver_->printer(), level, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    if (!needed || !GetPrinterW(driver_->printer(), level, buffer.data(), needed, &needed)) return -1;
    const DEVMODEW* dm = level == 9 ? reinterpret_cast<PRINTER_INFO_9W*>(buffer.data())->pDevMode
                                    : reinterpret_cast<PRINTER_INFO_8W*>(buffer.data())->pGlobalDevMode;
    return dm ? static_cast<int>(dm->dmPrintQuality) : -1;
  };
  EXPECT_EQ(quality(9), 1200);
  EXPECT_NE(quality(8), 1200);
  context_.reset();
  Begin();
  EXPECT_EQ(Read().Integer(327), 2);
  EXPECT_EQ(Read().Integer(20), 1200);
}

// Asked with bit 1, the DEVMODE handed out names a document-property file
// of the session's own, made once and removed with the session; the
// session's DEVMODE keeps the name it had. Bit 0 writes into the file the
// DEVMODE names only when that is one of the driver's own.
TEST_F(SettingsProgram, TheDevmodeHandedOutNamesTheSessionsDocumentPropertyFile) {
  TakeMutex();
  Begin();
  Request size(1, 2, 0, 0);
  ASSERT_TRUE(Send(size));
  // The file named in a DEVMODE: a wide text of the user's temporary folder.
  WCHAR folder_w[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder_w);
  const std::u16string folder = folder_w;
  auto named = [&](DWORD flags) {
    Request get(2, 2, static_cast<INT>(flags), size.size());
    EXPECT_TRUE(Send(get));
    EXPECT_EQ(get.result(), 1);
    const std::vector<BYTE> bytes = get.data();
    std::u16string wide(bytes.size() / 2, u'\0');
    std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
    const size_t at = wide.find(folder);
    return at == std::u16string::npos ? std::u16string() : std::u16string(wide.c_str() + at);
  };
  const std::u16string path = named(2);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.substr(folder.size(), 3), u"ddm");
  EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(named(2), path) << "one file for the session";
  EXPECT_EQ(named(0), u"") << "the session's own DEVMODE keeps its name";
  EXPECT_EQ(Ask(Request(2, 2, 1, size.size())), -10) << "the DEVMODE names no file of the driver's";
  // The DEVMODE handed out, given back with bit 0, reads the properties back
  // from its file; that file is then the one bit 0 writes into.
  Request handed(2, 2, 2, size.size());
  ASSERT_TRUE(Send(handed));
  const std::vector<BYTE> dm = handed.data();
  EXPECT_EQ(Ask(Request(3, 2, 1, static_cast<DWORD>(dm.size()), dm.data())), 1);
  EXPECT_EQ(named(0), path);
  EXPECT_EQ(Ask(Request(2, 2, 1, size.size())), 1);
  context_.reset();
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SettingsProgram, SharedDefaultIsWrittenOnlyThroughThePrinterOpenedByName) {
  TakeMutex();
  ASSERT_TRUE(Open(1));
  ASSERT_EQ(Ask(Request(0, 1001, 0, 0)), 1);
  EXPECT_EQ(Ask(Request(0, 1002, 0, 0)), -10);
  EXPECT_EQ(Ask(Request(0, 1002, 1, 0)), 1);
}

// The font substitution texts are the printer's table: a session starts
// from it, and a committed list replaces it.
TEST_F(SettingsProgram, TheFontTextsAreThePrintersTableAndTheCommitReplacesIt) {
  TakeMutex();
  Begin();
  const char table[] = "Courier New\0Orbel Sans\0";  // with the final NUL
  EXPECT_EQ(Ask(Request(3, 3, 0, sizeof table, table)), 1);
  EXPECT_EQ(Ask(Request(0, 1002, 1, 0)), 1);
  context_.reset();
  Begin();
  EXPECT_EQ(List(3), std::string(table, sizeof table)) << "the committed table, and only it";
  // A list left uncommitted changes nothing.
  const char other[] = "Arial\0Orbel Sans\0";
  EXPECT_EQ(Ask(Request(3, 3, 0, sizeof other, other)), 1);
  context_.reset();
  Begin();
  EXPECT_EQ(List(3), std::string(table, sizeof table));
}

// A commit of the printer's defaults refreshes the capability answers the
// printer keeps for every user: with the spooler's forms changed since they
// were kept, the paper answers are made again.
TEST_F(SettingsProgram, ACommitOfThePrintersDefaultsRefreshesItsCapabilityAnswers) {
  TakeMutex();
  auto kept = [&](const char16_t* key, const char16_t* name) {
    DWORD type = 0, needed = 0;
    const std::u16string full = std::u16string(u"PrinterDriverData\\DriverSettings\\") + key;
    GetPrinterDataExW(driver_->printer(), full.c_str(), name, &type, nullptr, 0, &needed);
    return needed != 0;
  };
  DeletePrinterDataExW(driver_->printer(), u"PrinterDriverData\\DriverSettings\\Capabilities", u"FormDBTime");
  DeletePrinterDataExW(driver_->printer(), u"PrinterDriverData\\DriverSettings\\Capabilities\\DC_PAPERS_LONGTIME",
                       u"Result");
  ASSERT_TRUE(Open(1));
  ASSERT_EQ(Ask(Request(0, 1001, 0, 0)), 1);
  ASSERT_EQ(Ask(Request(0, 1002, 1, 0)), 1);
  EXPECT_TRUE(kept(u"Capabilities", u"FormDBTime"));
  EXPECT_TRUE(kept(u"Capabilities\\DC_PAPERS_LONGTIME", u"Result"));
}

// ---------------------------------------------------------------- device configuration

// The printer's address and community as a settings program sends them.
Request DeviceConfiguration(const std::string& address, const std::string& community) {
  std::vector<BYTE> data(768, 0);
  std::memcpy(data.data(), address.data(), address.size());
  std::memcpy(data.data() + 512, community.data(), community.size());
  return Request(3, 12, 0, static_cast<DWORD>(data.size()), data.data());
}

// The auto-configuration module and its libraries in the driver's folder,
// where the model names them; the Lumeno 4200 simulator at 10.78.0.11 in a
// namespace of the test's own, reached from a client namespace.
class PrinterConfiguration : public SettingsProgram {
 protected:
  void SetUp() override {
    SettingsProgram::SetUp();
    for (const auto& [from, to] : {std::pair{AUTOCONF_MODULE_PATH, u"autoconf.dll"},
                                   {DEVQUERY_MODULE_PATH, u"devquery.dll"}, {PORTRESO_MODULE_PATH, u"portreso.dll"}})
      core_test::PutCopy(core_test::kDriverFolder + to, from);
  }
  void TearDown() override {
    SettingsProgram::TearDown();
    // A closed device lets the module go from a thread of its own.
    for (int i = 0; i < 500 && GetModuleHandleW(u"autoconf.dll"); ++i) Sleep(10);
    EXPECT_EQ(GetModuleHandleW(u"autoconf.dll"), nullptr);
    printer_.reset();
    net_.reset();
  }
  // False (the test skipped) where network namespaces cannot be made.
  bool StartPrinter() {
    std::string error;
    const bool started = dqtest::StartCabledPrinter("lumeno-4200", net_, printer_, &error);
    if (net_->made()) {
      EXPECT_TRUE(started) << error;
    }
    return started;
  }
  std::string Value(const char* feature) {
    std::string value;
    EXPECT_EQ(context_->manager()->GetValue(feature, value), S_OK) << feature;
    return value;
  }

  std::unique_ptr<dqtest::NetNamespaces> net_;
  std::unique_ptr<dqtest::Agent> printer_;
};

TEST_F(PrinterConfiguration, ThePrintersInstalledOptionsAreStoredAndItsAddressKept) {
  if (!StartPrinter()) {
    if (!net_->made()) GTEST_SKIP() << "network namespaces need root and iproute2";
    return;
  }
  net_->Run(0, [&] {
    TakeMutex();
    Begin();
    ASSERT_EQ(Value("InstalledMemory"), "1GB");
    Request request = DeviceConfiguration("10.78.0.11", "public");
    ASSERT_TRUE(Send(request));
    EXPECT_EQ(request.result(), 1);
  });
  // The simulator's 512 MB and its duplex unit, the address it answered
  // from, and the flags that tell the driver its capabilities changed.
  EXPECT_EQ(Value("InstalledMemory"), "512MB");
  EXPECT_EQ(Value("DuplexOption"), "True");
  EXPECT_EQ(Value("NetworkAddress"), "10.78.0.11");
  EXPECT_EQ(Value("CommunityName"), "public");
  for (const char* flag : {"CapsOtherChanged", "CapsPapersChanged", "CapsInputBinsChanged", "CapsExtentChanged"})
    EXPECT_EQ(Value(flag), "On") << flag;
  // The simulator's first two input trays: A4 fed on its short edge, white.
  // The printer names their sizes by its own medium-size codes, which the
  // sample's paper sizes do not carry, so the sizes stay free sizes.
  const std::map<std::string, std::string> trays = {
      {"PaperSize_Tray1", "*Size:210000,297000"}, {"PaperDirection_Tray1", "SEF"}, {"PaperColor_Tray1", "White"},
      {"PaperWidth_Tray1", "297000"}, {"PaperLength_Tray1", "210000"}, {"PaperSize_Tray2", "*Size:210000,297000"},
      {"PaperColor_Tray2", "White"}};
  for (const auto& [feature, value] : trays) EXPECT_EQ(Value(feature.c_str()), value) << feature;
}

// A retrieval that fails changes no setting: the kept address and community
// come back and the options stay as they were.
TEST_F(PrinterConfiguration, AFailedRetrievalAnswersItsReasonAndChangesNoSetting) {
  if (!StartPrinter()) {
    if (!net_->made()) GTEST_SKIP() << "network namespaces need root and iproute2";
    return;
  }
  struct Case {
    const char* what;
    const char* address;
    const char* community;
  } cases[] = {
      {"nobody at the address", "10.78.0.50", "public"},
      {"the community refused", "10.78.0.11", "nobody"},
  };
  net_->Run(0, [&] {
    TakeMutex();
    Begin();
    ASSERT_EQ(context_->manager()->SetValue("NetworkAddress", "10.78.0.99"), S_OK);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Request request = DeviceConfiguration(c.address, c.community);
      ASSERT_TRUE(Send(request));
      EXPECT_LE(request.result(), -27);
      EXPECT_GE(request.result(), -34);
      EXPECT_EQ(Value("NetworkAddress"), "10.78.0.99");
      EXPECT_EQ(Value("CommunityName"), "public");
      EXPECT_EQ(Value("InstalledMemory"), "1GB");
      EXPECT_EQ(Value("CapsOtherChanged"), "Off");
    }
  });
}

// The user asks the printer for its options through a queue whose port
// leads to no printer: the real module opens its device-finder wizard, the
// user gives the printer's address there, and what the printer has reaches
// the settings.
TEST_F(PrinterConfiguration, APrinterGivenInTheWizardReachesTheSettings) {
  if (!StartPrinter()) {
    if (!net_->made()) GTEST_SKIP() << "network namespaces need root and iproute2";
    return;
  }
  namespace ui = pal::ui;
  auto wizard = [](ui::Step step) {
    step.window = u"Search Printer";
    return step;
  };
  net_->Run(0, [&] {
    TakeMutex();
    Begin();
    ASSERT_EQ(Value("InstalledMemory"), "1GB");
    auto data = std::make_unique<Kvpf::CDdmDataMgr>(context_->manager());
    ui::Reset();
    // The progress dialog waits for the printer.
    ui::SetIdleTime(30000);
    // "Specify Address", Next, the address, Finish.
    ui::Queue({wizard(ui::Click(3203)), wizard(ui::Click(ID_WIZNEXT)), wizard(ui::Type(3350, u"10.78.0.11")),
               wizard(ui::Click(ID_WIZFINISH))});
    Kvpf::CADCInfomationControl control(nullptr, data->get());
    std::string address;
    control.RetrieveWithResult(address);
    EXPECT_EQ(ui::PendingSteps(), 0u);
    for (const auto& shown : ui::Shown()) EXPECT_FALSE(shown.closed_by_driver) << pal::ToUtf8(shown.caption);
    EXPECT_EQ(address, "10.78.0.11");
    data.reset();
    ui::Reset();
  });
  EXPECT_EQ(Value("InstalledMemory"), "512MB");
  EXPECT_EQ(Value("DuplexOption"), "True");
  EXPECT_EQ(Value("NetworkAddress"), "10.78.0.11");
}

TEST_F(SettingsProgram, DeviceConfigurationWithoutDataOrModuleFails) {
  TakeMutex();
  Begin();
  EXPECT_EQ(Ask(Request(3, 12, 0, 0)), -28);
  // No auto-configuration module in the driver's folder: a failure on the
  // driver's side (result 1).
  EXPECT_EQ(Ask(DeviceConfiguration("127.0.0.1", "public")), -27);
  std::string value;
  ASSERT_EQ(context_->manager()->GetValue("InstalledMemory", value), S_OK);
  EXPECT_EQ(value, "1GB");
}

// ---------------------------------------------------------------- retrieval steps

// The stand-in module installed as the model names it; the test holds it
// loaded, so its script and its record of calls last across the driver's
// loads and frees.
class InstalledOptionRetrieval : public SettingsProgram {
 protected:
  void SetUp() override {
    SettingsProgram::SetUp();
    core_test::PutCopy(core_test::kDriverFolder + u"autoconf.dll", ADC_STANDIN);
    module_ = LoadLibraryW((core_test::kDriverFolder + u"autoconf.dll").c_str());
    ASSERT_NE(module_, nullptr);
    answer_ = reinterpret_cast<decltype(answer_)>(GetProcAddress(module_, "AdcStandin_Answer"));
    log_ = reinterpret_cast<decltype(log_)>(GetProcAddress(module_, "AdcStandin_Log"));
    ASSERT_TRUE(answer_ && log_);
    Answer("open", 0);
    Answer("select", 0);
    Answer("_KVZADC_NetworkAddress", 0, 0, "10.0.0.7");
    Answer("_KVZADC_CommunityName", 0, 0, "public");
    TakeMutex();
    Begin();
    data_ = std::make_unique<Kvpf::CDdmDataMgr>(context_->manager());
  }
  void TearDown() override {
    data_.reset();
    SettingsProgram::TearDown();
    if (module_) FreeLibrary(module_);
  }
  void Answer(const char* name, INT code, INT value = 0, const char* text = "") { answer_(name, code, value, text); }
  // A fresh device: selected, nothing else answered.
  void Restart() {
    reinterpret_cast<void (*)()>(GetProcAddress(module_, "AdcStandin_Reset"))();
    Answer("open", 0);
    Answer("select", 0);
  }
  void Tray(std::uint16_t index, INT code, INT feed, INT cross_feed, INT medium_size, const char* type,
            const char* colour) {
    reinterpret_cast<void (*)(std::uint16_t, INT, INT, INT, INT, const char*, const char*)>(
        GetProcAddress(module_, "AdcStandin_Tray"))(index, code, feed, cross_feed, medium_size, type, colour);
  }
  std::string Log() const { return log_(); }
  std::string Value(const char* feature) {
    std::string value;
    EXPECT_EQ(context_->manager()->GetValue(feature, value), S_OK) << feature;
    return value;
  }
  static size_t Count(const std::string& log, const std::string& line) {
    size_t n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  }

  HMODULE module_ = nullptr;
  void (*answer_)(const char*, INT, INT, const char*) = nullptr;
  const char* (*log_)() = nullptr;
  std::unique_ptr<Kvpf::CDdmDataMgr> data_;
};

TEST_F(InstalledOptionRetrieval, TheSettingsToolsRetrievalSetsUpTheModuleInOrderAndKeepsTheAddressFound) {
  Kvpf::CADCInfomationControl control(nullptr, data_->get());
  EXPECT_EQ(control.RetrieveForAddress("10.0.0.5", "public"), 0);
  EXPECT_EQ(Log(),
            "open portreso.dll devquery.dll\n"
            "set _KVZADC_LangId 1\n"
            "set _KVZADC_Mode 3\n"
            "set _KVZADC_EWSTryAddress \"10.0.0.5\"\n"
            "set _KVZADC_RetrTimeout 1\n"
            "set _KVZADC_RetrRetries 0\n"
            "set _KVZADC_CommunityName \"public\"\n"
            "select FILE: Orbel Lumeno 4200 1.3.6.1.4.1.119.1.40.297.93.1.38.20\n"
            "get _KVZADC_NetworkAddress\n"
            "close\n");
  EXPECT_EQ(Value("NetworkAddress"), "10.0.0.7");
  EXPECT_EQ(Value("CapsPapersChanged"), "On");
}

TEST_F(InstalledOptionRetrieval, TheSilentRetrievalOfTheDialogsSendsNoEmptyAddressAndReadsNoAddressBack) {
  ASSERT_EQ(context_->manager()->SetValue("NetworkAddress", ""), S_OK);
  Kvpf::CADCInfomationControl control(nullptr, data_->get());
  std::string address = "unchanged";
  EXPECT_EQ(control.Retrieve(Kvpf::kAdcSilent, address), 0);
  EXPECT_EQ(address, "");  // the stored setting
  EXPECT_EQ(Count(Log(), "_KVZADC_EWSTryAddress"), 0u);
  EXPECT_EQ(Count(Log(), "get _KVZADC_NetworkAddress"), 0u);
  EXPECT_EQ(Count(Log(), "close"), 1u);
}

// Failures of the module's calls end the request with the call's own code;
// the device opened is closed exactly once and no setting changes.
TEST_F(InstalledOptionRetrieval, AFailingModuleCallEndsTheRequestWithItsCodeAndClosesTheDeviceOnce) {
  struct Case {
    const char* what;
    const char* name;
    INT code;
    INT escape_result;
    bool selected;
  } cases[] = {
      {"no device at the address", "select", 7, -33, true},
      {"an address but nothing read", "select", 8, -34, true},
      {"a refused mode", "_KVZADC_Mode", 2, -28, false},
      {"a refused community", "_KVZADC_CommunityName", 5, -31, false},
  };
  ASSERT_EQ(context_->manager()->SetValue("NetworkAddress", "10.0.0.99"), S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    void (*reset)() = reinterpret_cast<void (*)()>(GetProcAddress(module_, "AdcStandin_Reset"));
    reset();
    Answer("open", 0);
    Answer("select", 0);
    Answer(c.name, c.code);
    EXPECT_EQ(Ask(DeviceConfiguration("10.0.0.5", "private")), c.escape_result);
    EXPECT_EQ(Count(Log(), "close"), 1u);
    EXPECT_EQ(Count(Log(), "select "), c.selected ? 1u : 0u);
    EXPECT_EQ(Value("NetworkAddress"), "10.0.0.99");
    EXPECT_EQ(Value("CommunityName"), "public");
    EXPECT_EQ(Value("InstalledMemory"), "1GB");
  }
}

TEST_F(InstalledOptionRetrieval, AFailingAddressReadBackClosesTheDeviceOnceAndReadsNoOptions) {
  Answer("_KVZADC_NetworkAddress", 1);
  Answer("MemorySizeInMByte", 0, 2048);
  Kvpf::CADCInfomationControl control(nullptr, data_->get());
  EXPECT_EQ(control.RetrieveForAddress("10.0.0.5", "public"), 0);
  EXPECT_EQ(Count(Log(), "close"), 1u);
  EXPECT_TRUE(control.result_map().empty());
  EXPECT_EQ(Value("InstalledMemory"), "1GB");
}

// The module is reached only through the loader's functions as the system
// library hands them out: without them nothing is loaded and each call
// answers its default; a binding once made is kept. The binding is
// process-wide, so the test runs in a process of its own.
TEST_F(InstalledOptionRetrieval, WithoutTheSystemsLoaderNothingIsLoadedAndABindingOnceMadeIsKept) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Kvpf::CADCInfomationControl control(nullptr, data_->get());
        for (const char* missing : {"LoadLibraryExA", "FreeLibrary", "GetProcAddress"}) {
          SCOPED_TRACE(missing);
          pal::testing::HideSystemExport(u"kernel32.dll", missing, true);
          EXPECT_FALSE(AdcModuleStub::BindLoader());
          EXPECT_EQ(control.RetrieveForAddress("10.0.0.5", "public"), 1);
          EXPECT_EQ(AdcModuleStub::CloseDevice(nullptr), 1);
          pal::testing::HideSystemExport(u"kernel32.dll", missing, false);
        }
        EXPECT_EQ(Log(), "") << "the module was reached";
        EXPECT_EQ(control.RetrieveForAddress("10.0.0.5", "public"), 0);
        EXPECT_EQ(Count(Log(), "open portreso.dll devquery.dll"), 1u);
        pal::testing::HideSystemExport(u"kernel32.dll", "FreeLibrary", true);
        EXPECT_TRUE(AdcModuleStub::BindLoader());
        EXPECT_EQ(AdcModuleStub::CloseDevice(nullptr), 0);
        pal::testing::HideSystemExport(u"kernel32.dll", "FreeLibrary", false);
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(InstalledOptionRetrieval, TheAddressOnlyRetrievalCopiesNoAddressWithoutADevicesAnswer) {
  Answer("select", 8);
  Kvpf::CADCInfomationControl control(nullptr, data_->get());
  std::string address = "none";
  EXPECT_EQ(control.Retrieve(Kvpf::kAdcAddressMode, address), 8);
  EXPECT_EQ(address, "none");
  Answer("select", 0);
  EXPECT_EQ(control.Retrieve(Kvpf::kAdcAddressMode, address), 0);
  EXPECT_EQ(address, "10.0.0.7");
  EXPECT_EQ(Value("InstalledMemory"), "1GB");  // the address only: no options
}

TEST_F(InstalledOptionRetrieval, AFailedInteractiveRetrievalEmptiesTheAddressAndTurnsTheQueryOff) {
  ASSERT_EQ(context_->manager()->SetValue("NetworkAddress", "10.0.0.99"), S_OK);
  Answer("open", 1);  // no device object
  Kvpf::CADCInfomationControl control(nullptr, data_->get());
  std::string address;
  control.RetrieveWithResult(address);
  EXPECT_EQ(Value("NetworkAddress"), "");
  EXPECT_EQ(Value("GetTrayInfomation"), "Off");
  EXPECT_EQ(Value("CapsOtherChanged"), "Off");

  Answer("open", 0);
  control.RetrieveWithResult(address);
  EXPECT_EQ(address, "10.0.0.7");
  EXPECT_EQ(Value("NetworkAddress"), "10.0.0.7");
  EXPECT_EQ(Value("GetTrayInfomation"), "On");
  EXPECT_EQ(Value("CapsOtherChanged"), "On");
}

// The interactive retrieval leaves what it came to in the settings, in the
// words of the model's string library.
TEST_F(InstalledOptionRetrieval, TheInteractiveRetrievalTellsItsResultInTheModelsWords) {
  struct Case {
    const char* what;
    INT open, select;
    const char* status;
    const char* result;
  } cases[] = {
      {"read", 0, 0, "On", "The printer's options and trays were read."},
      {"an address chosen, nothing read", 0, 8, "On", "The printer could not be asked for its options."},
      {"no device", 1, 0, "Off", "The printer could not be asked for its options."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(context_->manager()->SetValue("ADCResult", ""), S_OK);
    Restart();
    Answer("open", c.open);
    Answer("select", c.select);
    Answer("_KVZADC_NetworkAddress", 0, 0, "10.0.0.7");
    Answer("_KVZADC_CommunityName", 0, 0, "public");
    Kvpf::CADCInfomationControl control(nullptr, data_->get());
    std::string address;
    control.RetrieveWithResult(address);
    EXPECT_EQ(Value("GetTrayInfomation"), c.status);
    EXPECT_EQ(Value("ADCResult"), c.result);
  }
}

// A string library without the language string (a module of no strings in
// the library's place): the module is told no language, and no result text
// can be loaded, so none is written.
TEST_F(InstalledOptionRetrieval, WithoutTheLanguageStringTheModuleIsToldNoLanguage) {
  const std::u16string folder = u"C:\\NoLanguage";
  core_test::PutCopy(folder + u"\\Lumeno4200Res.dll", ADC_STANDIN);
  Kvpf::CResourceHandler strings(folder);
  data_->get()->SetResourceHandler(&strings);
  ASSERT_EQ(context_->manager()->SetValue("ADCResult", "before"), S_OK);
  Kvpf::CADCInfomationControl control(nullptr, data_->get());
  std::string address;
  control.RetrieveWithResult(address);
  const std::string log = Log();
  EXPECT_EQ(log.rfind("open portreso.dll devquery.dll\nset _KVZADC_Mode 1\n", 0), 0u) << log;
  EXPECT_EQ(Value("GetTrayInfomation"), "On");
  EXPECT_EQ(Value("ADCResult"), "before");
}

// The device's values as the model's list of options asks for them.
TEST_F(InstalledOptionRetrieval, DeviceValuesBecomeTheModelsOptions) {
  struct Case {
    const char* what;
    std::vector<std::tuple<const char*, INT, INT>> answers;
    std::map<std::string, std::string> expected;
  } cases[] = {
      {"nothing answered",
       {},
       {{"HCFTray", "None"}}},
      {"a memory size of no option and an unknown finisher",
       {{"MemorySizeInMByte", 0, 768}, {"FinisherType", 0, 42}, {"InTrayHCF", 8, 1}},
       {{"HCFTray", "HCF1"}, {"Finisher", "None"}}},
      {"firmware below the first limit",
       {{"PrinterRomVersionMajor", 0, 1}, {"PrinterRomVersionMinor", 0, 4}, {"PrinterRomVersionRevision", 0, 9}},
       {{"HCFTray", "None"}, {"ROMVersion", "Gen1"}}},
      {"firmware unread in part",
       {{"PrinterRomVersionMajor", 0, 1}, {"PrinterRomVersionMinor", 0, 4}},
       {{"HCFTray", "None"}}},
      {"the second finisher of the same kind",
       {{"FinisherType", 0, 8}},
       {{"HCFTray", "None"}, {"Finisher", "AFinisher"}}},
      {"a full printer",
       {{"DuplexModule", 0, 0}, {"HardDisk", 0, 1}, {"MemorySizeInMByte", 0, 2048}, {"InTrayHCF2", 0, 1},
        {"FinisherType", 0, 2}, {"PrintLimitedColorSetting", 0, 2}, {"PrinterRomVersionMajor", 0, 2},
        {"PrinterRomVersionMinor", 0, 0}, {"PrinterRomVersionRevision", 0, 0}},
       {{"ROMVersion", "Gen3"}, {"DuplexOption", "False"}, {"HardDisk", "True"}, {"HardDisk_ADC", "True"}, {"InstalledMemory", "2GB"},
        {"HCFTray", "HCF2"}, {"Finisher", "BFinisher"}, {"DualColorPrint", "On"}}},
  };
  void (*reset)() = reinterpret_cast<void (*)()>(GetProcAddress(module_, "AdcStandin_Reset"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    Answer("open", 0);
    Answer("select", 0);
    for (const auto& [name, code, value] : c.answers) Answer(name, code, value);
    Kvpf::CADCInfomationControl control(nullptr, data_->get());
    std::string address;
    ASSERT_EQ(control.Retrieve(Kvpf::kAdcSilent, address), 0);
    EXPECT_EQ(control.result_map(), c.expected);
  }
  // The last retrieval's values were written.
  EXPECT_EQ(Value("ROMVersion"), "Gen3");
  EXPECT_EQ(Value("DuplexOption"), "False");
  EXPECT_EQ(Value("InstalledMemory"), "2GB");
  EXPECT_EQ(Value("HCFTray"), "HCF2");
  EXPECT_EQ(Value("Finisher"), "BFinisher");
}

// The papers the printer reports in its input trays become the tray
// settings, keyed by the tray's number in the composition ("4Tray": the
// fifth row is not a tray of its own and is not read).
TEST_F(InstalledOptionRetrieval, TheTrayPapersTheDeviceReportsBecomeTheTraySettings) {
  struct Row {
    std::uint16_t index;
    INT code, feed, cross_feed, medium_size;
    const char* type;
    const char* colour;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, INT>> counts;  // name, code; 5 trays
    std::vector<Row> rows;
    std::string log;  // the rows read
    std::map<std::string, std::string> expected;
  } cases[] = {
      {"extended rows",
       {{"traysEx", 0}},
       {{0, 0, 210500, 296600, 0, "stationery", "white"},
        {1, 0, 100000, 100800, -1, "heavyweight 1", "custom1(Sky Blue)"},
        {2, 8, 297000, 420000, 0, "custompaper3", "mauve"},
        {3, 0, 0, 297000, 0, "customPaper3(Mine)", ""}},
       "trayEx 0\ntrayEx 1\ntrayEx 2\ntrayEx 3\n",
       {{"PaperSize_Tray1", "A4"}, {"PaperDirection_Tray1", "LEF"}, {"PaperType_Tray1", "Plain"},
        {"PaperColor_Tray1", "White"}, {"PaperWidth_Tray1", "210500"}, {"PaperLength_Tray1", "296600"},
        // Nearly square: short edge first whatever the feed dimension.
        {"PaperSize_Tray2", "*Size:100000,100800"}, {"PaperDirection_Tray2", "SEF"}, {"PaperType_Tray2", "Thick"},
        {"PaperColor_Tray2", "Custom01"}, {"PaperWidth_Tray2", "100000"}, {"PaperLength_Tray2", "100800"},
        {"PaperSize_Tray3", "A3"}, {"PaperDirection_Tray3", "LEF"}, {"PaperType_Tray3", "Custom_Paper03"},
        {"PaperColor_Tray3", "*Undefined"}, {"PaperWidth_Tray3", "297000"}, {"PaperLength_Tray3", "420000"},
        {"PaperSize_Tray4", "*Undefined"}, {"PaperDirection_Tray4", "LEF"}, {"PaperType_Tray4", "*Undefined"},
        {"PaperColor_Tray4", "*Undefined"}, {"PaperWidth_Tray4", "0"}, {"PaperLength_Tray4", "297000"}}},
      {"plain rows carry no medium-size code",
       {{"trays", 0}},
       {{0, 0, 279400, 215900, 7, "", "blue"}, {1, 0, 420000, 297000, -1, "", ""},
        {2, 0, 300000, 400000, 0, "", ""}, {3, 0, 1, 1, 0, "", ""}},
       "tray 0\ntray 1\ntray 2\ntray 3\n",
       {{"PaperSize_Tray1", "Letter"}, {"PaperDirection_Tray1", "SEF"}, {"PaperType_Tray1", "*Undefined"},
        {"PaperColor_Tray1", "Blue"}, {"PaperWidth_Tray1", "279400"}, {"PaperLength_Tray1", "215900"},
        {"PaperSize_Tray2", "A3"}, {"PaperDirection_Tray2", "SEF"}, {"PaperType_Tray2", "*Undefined"},
        {"PaperColor_Tray2", "*Undefined"}, {"PaperWidth_Tray2", "420000"}, {"PaperLength_Tray2", "297000"},
        {"PaperSize_Tray3", "*Size:300000,400000"}, {"PaperDirection_Tray3", "LEF"},
        {"PaperType_Tray3", "*Undefined"}, {"PaperColor_Tray3", "*Undefined"}, {"PaperWidth_Tray3", "300000"},
        {"PaperLength_Tray3", "400000"},
        {"PaperSize_Tray4", "*Size:1,1"}, {"PaperDirection_Tray4", "SEF"}, {"PaperType_Tray4", "*Undefined"},
        {"PaperColor_Tray4", "*Undefined"}, {"PaperWidth_Tray4", "1"}, {"PaperLength_Tray4", "1"}}},
      {"a medium-size code no paper size carries", {{"traysEx", 0}},
       {{0, 0, 210000, 297000, 5, "", ""}, {1, 0, 1, 2, 0, "", ""}, {2, 0, 1, 2, 0, "", ""},
        {3, 0, 1, 2, 0, "", ""}},
       "trayEx 0\ntrayEx 1\ntrayEx 2\ntrayEx 3\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Answer("trays", 3, 5);
    for (const auto& [name, code] : c.counts) Answer(name, code, 5);
    for (const Row& r : c.rows) Tray(r.index, r.code, r.feed, r.cross_feed, r.medium_size, r.type, r.colour);
    Kvpf::CADCInfomationControl control(nullptr, data_->get());
    std::string address;
    ASSERT_EQ(control.Retrieve(Kvpf::kAdcSilent, address), 0);
    std::string rows_read;
    const std::string log = Log();
    for (size_t at = log.find("tray"); at != std::string::npos; at = log.find("tray", at + 1)) {
      const size_t end = log.find('\n', at);
      rows_read += log.substr(at, end - at + 1);
      at = end;
    }
    EXPECT_EQ(rows_read, c.log);
    if (c.expected.empty()) {
      EXPECT_EQ(control.tray_paper_map().at("PaperSize_Tray1"), "*Size:210000,297000");
      continue;
    }
    EXPECT_EQ(control.tray_paper_map(), c.expected);
    // The session holds the settings the model has.
    for (const char* feature : {"PaperSize_Tray1", "PaperDirection_Tray1", "PaperType_Tray1", "PaperColor_Tray1",
                                "PaperWidth_Tray1", "PaperLength_Tray1", "PaperSize_Tray2", "PaperColor_Tray2"})
      EXPECT_EQ(Value(feature), c.expected.at(feature)) << feature;
  }
}

// Custom names come from the device's character set; the names are cleared
// before the trays are read.
TEST_F(InstalledOptionRetrieval, ACustomColourNameIsReadInTheDevicesCharacterSet) {
  struct Case {
    const char* what;
    const char* colour;
    INT charset_code, charset;
    std::u16string expected;
  } cases[] = {
      {"no custom name: the previous one is cleared", "custom1", 0, 106, u""},
      {"UTF-8", "custom1(Bleu \xC3\xA9t\xC3\xA9)", 0, 106, u"Bleu \u00E9t\u00E9"},
      {"a name running to the end", "custom1(Open", 0, 106, u"Open"},
      {"an empty name", "custom1()", 0, 106, u""},
      {"Shift_JIS", "custom1(\x82\xA0)", 0, 17, u"\u3042"},
      // The process's ANSI code page is Cyrillic here.
      {"US-ASCII: the ANSI code page", "custom1(\xE9)", 0, 3, u"\u0439"},
      {"another character set: the ANSI code page", "custom1(\xE9)", 0, 4, u"\u0439"},
      {"no character set: the model's code page", "custom1(\xE9)", 1, 0, u"\u0439"},
  };
  sandbox_.Set("codepage", "1251");
  ASSERT_EQ(context_->manager()->SetValueW("Custom01_CustomName", u"Old"), S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Answer("traysEx", 0, 1);
    Answer("trays", 0, 1);
    Answer("charset", c.charset_code, c.charset);
    Tray(0, 0, 210000, 297000, -1, "", c.colour);
    Kvpf::CADCInfomationControl control(nullptr, data_->get());
    std::string address;
    ASSERT_EQ(control.Retrieve(Kvpf::kAdcSilent, address), 0);
    EXPECT_EQ(control.tray_paper_map().at("PaperColor_Tray1"), "Custom01");
    EXPECT_EQ(Value("Custom01_CustomName"), pal::ToUtf8(c.expected));
  }
}

// A tray that cannot be read writes no tray setting and leaves the result as
// it was; names of the trays read before stay.
TEST_F(InstalledOptionRetrieval, AnUnreadableTrayWritesNoTraySetting) {
  Answer("traysEx", 0, 2);
  Answer("trays", 3, 2);  // the count of both calls
  Answer("MemorySizeInMByte", 0, 2048);
  Answer("charset", 0, 106);
  Tray(0, 0, 297000, 420000, 0, "stationery", "custom1(Kept)");
  Tray(1, 2, 210000, 297000, 0, "stationery", "white");
  Kvpf::CADCInfomationControl control(nullptr, data_->get());
  std::string address;
  EXPECT_EQ(control.Retrieve(Kvpf::kAdcSilent, address), 0);
  EXPECT_TRUE(control.tray_paper_map().empty());
  EXPECT_EQ(Value("InstalledMemory"), "2GB");
  EXPECT_EQ(Value("PaperSize_Tray1"), "A4");  // the model's default
  EXPECT_EQ(Value("PaperColor_Tray1"), "White");  // the model's default
  EXPECT_EQ(Value("Custom01_CustomName"), "Kept");

  // Neither tray count read: no tray is asked for.
  Answer("traysEx", 3, 2);
  Answer("trays", 1, 2);
  EXPECT_EQ(control.Retrieve(Kvpf::kAdcSilent, address), 0);
  EXPECT_TRUE(control.tray_paper_map().empty());
  EXPECT_EQ(Count(Log(), "tray"), 2u);  // only the first retrieval's rows
}

// A value the printer reports that is no option of the model's feature is
// not written: the setting keeps what it had, and the rest is written.
TEST_F(InstalledOptionRetrieval, AValueTheModelDoesNotOfferIsNotWritten) {
  Answer("FinisherType", 0, 2);
  Kvpf::CADCInfomationControl control(nullptr, data_->get());
  std::string address;
  ASSERT_EQ(control.Retrieve(Kvpf::kAdcSilent, address), 0);
  ASSERT_EQ(Value("Finisher"), "BFinisher");
  Restart();
  Answer("FinisherType", 0, 13);  // a finisher this model has no option for
  Answer("MemorySizeInMByte", 0, 1024);
  ASSERT_EQ(control.Retrieve(Kvpf::kAdcSilent, address), 0);
  EXPECT_EQ(control.result_map().at("Finisher"), "GB3Finisher");
  EXPECT_EQ(Value("Finisher"), "BFinisher");
  EXPECT_EQ(Value("InstalledMemory"), "1GB");
}

// The administrator fixed the memory at 1 GB. A device that reports that
// amount is written as usual; one that reports another refuses the whole
// result: the box says so, no option of the result is written, and only the
// address book's size, which is written before the check, changes.
TEST_F(InstalledOptionRetrieval, ADeviceValueAgainstALockedSettingRefusesTheWholeResult) {
  const std::u16string description = core_test::kDriverFolder + u"Lumeno4200.dxd";
  std::string text = core_test::ReadText(description);
  const std::string default_line = "    *DefaultOption: 1GB\n";
  const size_t line = text.find(default_line, text.find("*Feature: InstalledMemory\n"));
  ASSERT_NE(line, std::string::npos);
  text.insert(line + default_line.size(), "    *CustomizeFlag: NotChange\n");
  core_test::PutText(description, text);
  // The printer's record rewritten as it is: the driver reads its model anew.
  DWORD needed = 0;
  GetPrinterW(driver_->printer(), 2, nullptr, 0, &needed);
  std::vector<BYTE> record(needed);
  ASSERT_TRUE(GetPrinterW(driver_->printer(), 2, record.data(), needed, &needed));
  ASSERT_TRUE(SetPrinterW(driver_->printer(), 2, record.data(), 0));
  data_.reset();
  context_.reset();
  Begin();
  data_ = std::make_unique<Kvpf::CDdmDataMgr>(context_->manager());

  struct Case {
    const char* what;
    INT megabytes;
    Kvpf::AdcResult result;
    const char* finisher;
    const char* memory;
    bool refused;
  } cases[] = {
      {"the locked amount", 1024, 0, "BFinisher", "1GB", false},
      {"another amount", 2048, 1, "None", "1GB", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(context_->manager()->SetValue("Finisher", "None"), S_OK);
    ASSERT_EQ(context_->manager()->SetValue("PhonebookAddressMax", "2000"), S_OK);
    Restart();
    Answer("MemorySizeInMByte", 0, c.megabytes);
    Answer("FinisherType", 0, 2);
    Answer("AddressDataMaxVolume", 0, 500);
    pal::ui::Reset();
    pal::ui::SetIdleTime(100);
    pal::ui::Queue(pal::ui::Answer(IDOK));
    Kvpf::CADCInfomationControl control(nullptr, data_->get());
    std::string address;
    EXPECT_EQ(control.Retrieve(Kvpf::kAdcSilent, address), c.result);
    EXPECT_EQ(Value("Finisher"), c.finisher);
    EXPECT_EQ(Value("InstalledMemory"), c.memory);
    EXPECT_EQ(Value("PhonebookAddressMax"), "500");
    EXPECT_EQ(control.result_map().empty(), c.refused);
    const auto shown = pal::ui::Shown();
    ASSERT_EQ(shown.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(shown[0].caption, u"Printer Information Not Applied");
      EXPECT_EQ(shown[0].text,
                u"The printer's options differ from settings your administrator has fixed. No setting was changed.");
      EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    }
    pal::ui::Reset();
  }
}

// A number the printer reports for a feature with limits, not options, is
// written only within the model's *MinValue and *MaxValue; one outside them
// leaves the setting as it was.
TEST_F(InstalledOptionRetrieval, ANumberOutsideTheFeaturesLimitsIsNotWritten) {
  struct Case {
    const char* name;
    INT reported;
    const char* mapped;   // what the rule makes of it
    const char* setting;  // afterwards
  } cases[] = {
      {"within the limits", 7, "7", "7"},
      {"the lowest", 0, "0", "0"},
      {"the highest", 10, "10", "10"},
      {"above the highest", 11, "11", "10"},
      {"below the lowest", -2, "-2", "10"},
      {"\"not set\", taken as the lowest", -1, "0", "0"},
  };
  Kvpf::CADCInfomationControl control(nullptr, data_->get());
  std::string address;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Answer("DiffusionValueOfInitialLightK", 0, c.reported);
    ASSERT_EQ(control.Retrieve(Kvpf::kAdcSilent, address), 0);
    EXPECT_EQ(control.result_map().at("Config_DiffusionValue_BlackLow"), c.mapped);
    EXPECT_EQ(Value("Config_DiffusionValue_BlackLow"), c.setting);
  }
}

// The model names the module by a plain file name only: it is loaded from
// the driver's folder and from nowhere else.
TEST(AdcModuleName, OnlyAPlainFileNameNamesTheModule) {
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {{"autoconf.dll", true},          {"", false},
               {"..\\autoconf.dll", false},     {"sub\\autoconf.dll", false},
               {"C:autoconf.dll", false},        {"/tmp/autoconf.dll", false},
               {"C:\\Windows\\autoconf.dll", false}, {"..", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Kvpf::CADCInfomationControl::IsPlainModuleName(c.name), c.plain);
  }
}

}  // namespace
