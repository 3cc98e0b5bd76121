// The engine's escapes on a context of the sample printer: the capability
// query, the standard escapes, the private gate and its function check,
// the layout overrides, accounting strings and the job-owner block, the
// security blob and the small state escapes.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "OemPDEV.h"
#include "Qdv.h"
#include "DocumentInfo.h"
#include "feature_model.h"
#include "QdvEscape.h"
#include "QdvJob.h"
#include "QdvLayout.h"
#include "QdvPage.h"
#include "pal/errors.h"
#include "pal/spooler.h"
#include "qdvdecode/qdv_decoder.h"
#include "sample_pdev.h"

namespace {

// Sends escapes to the engine on a context of the sample printer and checks the answers, the state
// they leave and, where output is written, the decoded spool job. The fixture installs a feature
// model and an item source that tests edit to change what the engine answers. Many private escapes
// do nothing until the gate is open, so tests call Gate first, directly or through BeginJob. Tests
// with output run BeginJob, then their escapes, then EndJob, which reads the spool file once the
// job has ended.
constexpr ULONG kFail = static_cast<ULONG>(-1);
// QdvEscape returns its negative answers in an unsigned type; this gives -4 and the like the same
// form for comparison.
ULONG Code(int v) { return static_cast<ULONG>(v); }

class Escapes : public engine_test::SamplePdevTest {
 protected:
  void SetUp() override {
    SamplePdevTest::SetUp();
    auto model = std::make_unique<engine_test::FeatureModel>();
    // SetManager below takes the model over, so a plain pointer is kept for the tests to edit it.
    // It is good for as long as the PDEV holds that model.
    model_ = model.get();
    // These values make up the vendor feature set; with PDLKind changed to PS, function 0x1110 is
    // refused.
    model_->features = {{"pfsst_FeatureSet", "KV"}, {"PDLKind", "PCL"}, {"pfsst_DeviceType", "Printer"}};
    pdev_.SetManager(std::move(model));
    pdev_.SetItemSource(&items_);
    context_ = EnableContext();
    ASSERT_NE(context_, nullptr);
  }
  void TearDown() override {
    // The job goes first, while the context that holds it still exists.
    QdvReleaseJob(context_);
    FreeContext();
  }
  // Without an output the engine gets a null pointer and size 0, a case that several tests rely
  // on.
  ULONG Esc(ULONG escape, const void* in, ULONG in_size, void* out = nullptr, ULONG out_size = 0) {
    return QdvEscape(context_, escape, in_size, in, out_size, out);
  }
  // A job of the sample printer with its output begun and the gate open,
  // and the job's bytes read back once it has ended.
  void BeginJob(const char16_t* name, DWORD* job) {
    DOC_INFO_1W doc{const_cast<WCHAR*>(name), nullptr, const_cast<WCHAR*>(u"RAW")};
    *job = StartDocPrinterW(sample_->printer(), 1, reinterpret_cast<BYTE*>(&doc));
    StartPagePrinter(sample_->printer());
    // Preparing, opening and beginning the output follow in this order, and the gate opens last. A
    // failing ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(QdvPrepareJob(context_, sample_->printer()), 0);
    ASSERT_EQ(QdvOpenJob(context_, name), 0);
    ASSERT_EQ(QdvBeginJobOutput(context_), 0);
    ASSERT_EQ(Gate(1), 1u);
  }
  qdvdecode::Job EndJob(DWORD job) {
    // Raises the count of written pages by hand, so that it is above zero at the document's end
    // even when a test sent nothing but escapes.
    ++QdvLogicalPagesWritten(context_);
    EXPECT_EQ(QdvDrvEndDoc(context_), 0);
    // The engine's job is released before the spool job ends, and the file is read after both,
    // when nothing more is written to it.
    QdvReleaseJob(context_);
    EndPagePrinter(sample_->printer());
    EndDocPrinter(sample_->printer());
    std::ifstream in(pal::spooler::SpoolFileOf(job), std::ios::binary);
    return qdvdecode::DecodeJob(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // The input of the query is the number of the escape asked about, as a WORD.
  ULONG Query(WORD escape) { return Esc(kEscQuerySupport, &escape, sizeof escape); }
  // Builds the gate's block of 8 bytes: its own size as a DWORD, then the function at offset 4.
  // Function 1 opens the gate and 2 closes it.
  ULONG Gate(WORD function) {
    BYTE in[8] = {8, 0, 0, 0};
    std::memcpy(in + 4, &function, 2);
    return Esc(kPescPrivateGate, in, sizeof in);
  }
  // Uses the same block as Gate, with a value at offset 6. The functions that set something read
  // the value; those that get something need the output.
  ULONG Layout(WORD function, WORD value, void* out = nullptr, ULONG out_size = 0) {
    BYTE in[8] = {8, 0, 0, 0};
    std::memcpy(in + 4, &function, 2);
    std::memcpy(in + 6, &value, 2);
    return Esc(kPescLayout, in, sizeof in, out, out_size);
  }
  // The size sent counts the terminating zero.
  ULONG Text(ULONG escape, const std::string& text) { return Esc(escape, text.c_str(), static_cast<ULONG>(text.size() + 1)); }
  // The block starts with a WORD of flags, one flag for each string it holds; the strings lie at
  // the offsets of their QdvJobOwnerField.
  const BYTE* Owner() { return QdvEscapeState(context_)->job_owner; }

  engine_test::FeatureModel* model_ = nullptr;
  QdvContext* context_ = nullptr;
};

TEST_F(Escapes, CapabilityQueryAnswersPerEscape) {
  // The answer can be more than yes or no: here it is 4209, for the copy count 999.
  EXPECT_EQ(Query(kEscGetTechnology), 4209u);
  EXPECT_EQ(Query(kEscSetCopyCount), 999u);
  EXPECT_EQ(Query(kEscPassThrough), 0u);
  // The gate's own escape is reported while the gate is closed, since a caller has to find it
  // before opening it.
  EXPECT_EQ(Query(kPescPrivateGate), 1u);
  EXPECT_EQ(Query(kQdvEscGetJobOwnerInfo), 1u);
  EXPECT_EQ(Query(4213), 0u);
  // The other private escapes follow the gate.
  EXPECT_EQ(Query(kPescJobOwner), 0u);
  EXPECT_EQ(Gate(1), 1u);
  EXPECT_EQ(Query(kPescJobOwner), 1u);
  EXPECT_EQ(Query(kPescLayout), 1u);
  EXPECT_EQ(Gate(2), 1u);
  EXPECT_EQ(Query(kPescLayout), 0u);
  items_.values[1333] = 1;
  items_.values[1358] = 1;
  // Reads the items again; without this the engine could go on answering from cached values.
  // Together the two items take the copy count away and allow the pass-through.
  QdvResetItemDefaults(context_, true);
  EXPECT_EQ(Query(kEscSetCopyCount), 0u);
  EXPECT_EQ(Query(kEscPassThrough), 1u);
  EXPECT_EQ(Esc(kEscQuerySupport, nullptr, 0), kFail);
}

TEST_F(Escapes, ContextWithABrokenTagAnswersNothing) {
  context_->end_tag = 0;
  SetLastError(0);
  char out[8];
  // The refusal is 0 with the last error set, not kFail.
  EXPECT_EQ(Esc(kEscGetTechnology, "x", 1, out, sizeof out), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  WORD asked = kEscGetTechnology;
  EXPECT_EQ(Esc(kEscQuerySupport, &asked, 2), 4209u);  // the query needs no context
  // Put back for TearDown, which still hands this context to the engine.
  context_->end_tag = kQdvTag;
}

TEST_F(Escapes, TechnologyAndPassThrough) {
  char out[8] = {};
  // "QDV" with its terminating zero takes 4 bytes, so a buffer of 4 is just enough and one of 3 is
  // refused instead of getting a cut name.
  EXPECT_EQ(Esc(kEscGetTechnology, "x", 1, out, 4), 1u);
  EXPECT_STREQ(out, "QDV");
  SetLastError(0);
  EXPECT_EQ(Esc(kEscGetTechnology, "x", 1, out, 3), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Esc(kEscPassThrough, "abc", 3), 0u);
}

// The count is kept between 1 and the model's maximum: 50 with a maximum of 10 gives 10, and 0
// gives 1. Without a readable maximum a request for 7 ends at 1.
TEST_F(Escapes, CopyCountIsLimitedByTheModelsMaximum) {
  struct Case {
    const char* maximum;  // null: none readable
    DWORD requested;
    DWORD stored;
  };
  const Case cases[] = {{"999", 5, 5}, {"999", 0, 1}, {"10", 50, 10}, {nullptr, 7, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    // Puts the count back so that a row does not start from what the one before it stored.
    context_->copy_count = 1;
    model_->attributes.erase("Copies|*MaxValue:");
    if (c.maximum) model_->attributes["Copies|*MaxValue:"] = c.maximum;
    DWORD out = 0;
    EXPECT_EQ(Esc(kEscSetCopyCount, &c.requested, 4, &out, 4), 1u);
    EXPECT_EQ(context_->copy_count, c.stored);
    if (c.maximum) {
      EXPECT_EQ(out, c.stored);
    }
  }
  // Item 1333 switches the escape off altogether: even a request within the limit now fails.
  items_.values[1333] = 1;
  QdvResetItemDefaults(context_, true);
  DWORD two = 2;
  EXPECT_EQ(Esc(kEscSetCopyCount, &two, 4), kFail);
}

TEST_F(Escapes, PrivateGateOpensClosesAndDescribesFunctions) {
  // States a size of 4 where the block has 8, so it is refused with -4 although function 1 is
  // valid. An unknown function gives -2 instead.
  BYTE bad[8] = {4, 0, 0, 0, 1, 0};
  EXPECT_EQ(Esc(kPescPrivateGate, bad, sizeof bad), Code(-4));
  EXPECT_EQ(Gate(9), Code(-2));
  EXPECT_EQ(Gate(1), 1u);
  EXPECT_EQ(QdvEscapeState(context_)->gate_open, 1u);

  struct Case {
    WORD function;
    ULONG result;
    WORD escape;
    DWORD caps0;
  };
  // The sample device's version is used only with item 1332; the private
  // functions then see the base version 1.1.5.1.
  const Case cases[] = {
      {0x1101, 1, 4209, 0x7F8F},
      {0x1102, 1, 4210, 0},       // only the row for the base version applies
      {0x1104, 1, 4212, 0x313},   // item 4103 clear: bits 0x0C go
      {0x1110, 1, 4224, 1},       // the vendor feature set
      {0x1103, Code(-3), 0, 0},   // needs version 1.1.6.1
      {0x1999, Code(-3), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    // Function 3 describes a private function, whose number goes to offset 6. The 18 bytes of the
    // answer hold its escape number at offset 4 and its first capability word at offset 6.
    BYTE in[8] = {8, 0, 0, 0, 3, 0};
    std::memcpy(in + 6, &c.function, 2);
    BYTE out[18] = {};
    EXPECT_EQ(Esc(kPescPrivateGate, in, sizeof in, out, sizeof out), c.result);
    // A refused function has no description to read.
    if (c.result != 1) continue;
    WORD escape;
    DWORD caps0;
    std::memcpy(&escape, out + 4, 2);
    std::memcpy(&caps0, out + 6, 4);
    EXPECT_EQ(escape, c.escape);
    EXPECT_EQ(caps0, c.caps0);
  }
  // The last two bytes are 0x1101, low byte first, a function that was described above. So the
  // refusals are due to the output: 12 bytes are too few and give -4, no output gives kFail.
  BYTE in[8] = {8, 0, 0, 0, 3, 0, 0x01, 0x11};
  BYTE small[12] = {};
  EXPECT_EQ(Esc(kPescPrivateGate, in, sizeof in, small, sizeof small), Code(-4));
  EXPECT_EQ(Esc(kPescPrivateGate, in, sizeof in), kFail);

  BYTE sign[8] = {8, 0, 0, 0, 0x85, 0x65};  // 25989
  DWORD signature = 0;
  EXPECT_EQ(Esc(kPescPrivateGate, sign, sizeof sign, &signature, 4), 1u);
  EXPECT_EQ(signature, 0x4B565045u);

  // Without the vendor feature set the accounting functions are refused.
  model_->features["PDLKind"] = "PS";
  EXPECT_EQ(QdvCheckPrivateFunction(context_, 0x1110, nullptr), -1);
  // Without a context there is no feature set or version to check against, and the answer is the
  // same -1.
  EXPECT_EQ(QdvCheckPrivateFunction(nullptr, 0x1101, nullptr), -1);
  EXPECT_EQ(Gate(2), 1u);
  EXPECT_EQ(QdvEscapeState(context_)->gate_open, 0u);
}

TEST_F(Escapes, AccountingStringsNeedTheGateAndAreCut) {
  // With the gate closed the text is dropped and the answer is 0; the byte after the flags stays
  // 0.
  EXPECT_EQ(Text(kPescJobOwner, "alice"), 0u);
  EXPECT_EQ(Owner()[2], 0);
  ASSERT_EQ(Gate(1), 1u);
  // Longer than any limit used here, so the cut length shows which limit was applied.
  const std::string long_owner(100, 'o');
  EXPECT_EQ(Text(kPescJobOwner, long_owner), 1u);
  // No maximum length in the model: 33 bytes, 32 characters.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Owner() + kQdvJobOwnerName.offset)), std::string(32, 'o'));
  // The model's maximum counts characters without the zero: 6 leaves "123456" of the ten digits.
  model_->attributes["PJLInfo|ACID|*MaxLength:"] = "6";
  EXPECT_EQ(Text(kPescBillingId, "1234567890"), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(Owner() + kQdvBillingId.offset), "123456");
  EXPECT_EQ(Text(kPescDocName, "a long document name"), 1u);  // a printer: 12 characters
  EXPECT_STREQ(reinterpret_cast<const char*>(Owner() + kQdvDocumentName.offset), "a long docum");
  WORD flags;
  std::memcpy(&flags, Owner(), 2);
  // The three stored strings have set their flags and no other flag is set.
  EXPECT_EQ(flags, kQdvJobOwnerName.flag | kQdvBillingId.flag | kQdvDocumentName.flag);
  // An input of no bytes is a failure, even with the gate open.
  EXPECT_EQ(Esc(kPescLoginName, "x", 0), kFail);
}

TEST_F(Escapes, AccountingStringsReachTheDocumentsJobInformation) {
  // Must exist before QdvSetupJobOutput, which passes the held strings on to it.
  pdev_.document_info = std::make_unique<Kvpf::DocumentInfoUni>();
  ASSERT_EQ(Gate(1), 1u);
  ASSERT_EQ(Text(kPescJobOwner, "alice"), 1u);
  ASSERT_EQ(Text(kPescDocName, "Budget"), 1u);
  ASSERT_EQ(QdvSetupJobOutput(context_), 0);
  const Kvpf::JobInfoRecord& record = pdev_.document_info->record;
  // The flags travel with the strings, so the record tells which details were given.
  EXPECT_EQ(record.GetWord(Kvpf::kJobItemUserDetailFlags), kQdvJobOwnerName.flag | kQdvDocumentName.flag);
  EXPECT_STREQ(record.GetString(Kvpf::kJobItemUserDetail1), "alice");
  EXPECT_STREQ(record.GetString(Kvpf::kJobItemUserDetail7), "Budget");
  // A detail that was not sent stays unset and does not become an empty text.
  EXPECT_FALSE(record.IsSet(Kvpf::kJobItemUserDetail1 + 1));
  // The job header takes them as user details of the document.
  std::string header;
  ASSERT_EQ(OemMakeJobControl(&pdev_, &header, 1, nullptr), 1);
  EXPECT_NE(header.find("@ACNA=Budget"), std::string::npos) << header;
  pdev_.document_info.reset();
}

TEST_F(Escapes, PasswordsAreKeptEncodedAndNeverHandedBack) {
  ASSERT_EQ(Gate(1), 1u);
  EXPECT_EQ(Text(kPescJobOwner, "alice"), 1u);
  EXPECT_EQ(Text(kPescJobOwnerPassword, "secret"), 1u);
  EXPECT_EQ(Text(kPescBillingIdPassword, "billpass"), 1u);
  // The check is that the plain password does not occur in what is held; how it is encoded is left
  // open.
  const std::string stored(reinterpret_cast<const char*>(Owner() + kQdvJobOwnerPassword.offset));
  EXPECT_FALSE(stored.empty());
  EXPECT_EQ(stored.find("secret"), std::string::npos);

  // Selector 0 asks for the size and 1 for the block itself, so a caller can ask twice and
  // allocate in between. Other selectors fail.
  WORD selector = 0;
  DWORD size = 0;
  EXPECT_EQ(Esc(kQdvEscGetJobOwnerInfo, &selector, 2, &size, 4), kQdvJobOwnerInfoSize);
  EXPECT_EQ(size, kQdvJobOwnerInfoSize);
  selector = 1;
  // Filled with 0xAA so that a password field merely left alone would show; the loop below demands
  // zeros over the full size of both fields.
  std::vector<BYTE> block(kQdvJobOwnerInfoSize, 0xAA);
  EXPECT_EQ(Esc(kQdvEscGetJobOwnerInfo, &selector, 2, block.data(), kQdvJobOwnerInfoSize), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + kQdvJobOwnerName.offset), "alice");
  for (const QdvJobOwnerField* f : {&kQdvJobOwnerPassword, &kQdvBillingPassword})
    for (WORD i = 0; i < f->size; ++i) ASSERT_EQ(block[f->offset + i], 0) << f->offset + i;
  WORD flags;
  std::memcpy(&flags, block.data(), 2);
  // The password flags are taken out together with the passwords, so the block does not claim what
  // it lacks.
  EXPECT_EQ(flags, kQdvJobOwnerName.flag);
  std::vector<BYTE> other(kQdvJobOwnerInfoSize);
  EXPECT_EQ(Esc(kQdvEscGetJobOwnerInfo, &selector, 2, other.data(), 849), kFail);
  selector = 2;
  EXPECT_EQ(Esc(kQdvEscGetJobOwnerInfo, &selector, 2, other.data(), kQdvJobOwnerInfoSize), kFail);

  // The block handed out comes back (the user-interface side carries it
  // over to the job): it replaces the held one, but the passwords it does
  // not carry are kept.
  std::vector<BYTE> replacement = block;
  // The four bytes are "bob" and its zero, which ends the text before what is left of "alice".
  std::memcpy(replacement.data() + kQdvJobOwnerName.offset, "bob", 4);
  EXPECT_EQ(Esc(kQdvEscSetJobOwnerInfo, replacement.data(), kQdvJobOwnerInfoSize), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(Owner() + kQdvJobOwnerName.offset), "bob");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Owner() + kQdvJobOwnerPassword.offset)), stored);
  std::memcpy(&flags, Owner(), 2);
  // The flags are merged: the name's comes with the new block, those of the two passwords stay
  // from the held one.
  EXPECT_EQ(flags, kQdvJobOwnerName.flag | kQdvJobOwnerPassword.flag | kQdvBillingPassword.flag);
  // A block that carries a password of its own sets it.
  replacement[kQdvJobOwnerPassword.offset] = 'Z';
  replacement[0] |= kQdvJobOwnerPassword.flag;
  EXPECT_EQ(Esc(kQdvEscSetJobOwnerInfo, replacement.data(), kQdvJobOwnerInfoSize), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(Owner() + kQdvJobOwnerPassword.offset), "Z");
  EXPECT_EQ(Esc(kQdvEscSetJobOwnerInfo, replacement.data(), 849), kFail);
}

TEST_F(Escapes, LayoutOverridesAreCheckedKeptAndApplied) {
  EXPECT_EQ(Layout(0x1304, 4), 0u);  // gate closed
  ASSERT_EQ(Gate(1), 1u);
  // The codes tell the refusals apart: -5 for a value that is not accepted, -6 for one this device
  // does not offer, -3 for an unknown function and -4 for a missing output.
  EXPECT_EQ(Layout(0x1304, 3), Code(-5));
  EXPECT_EQ(Layout(0x1304, 4), 1u);
  const PrivateEscapeState* s = QdvEscapeState(context_);
  EXPECT_EQ(s->pages_per_sheet, 4);
  // The request named just the number of pages; the order, the orientation and item 296 are set
  // along with it, so that the layout is complete.
  EXPECT_EQ(s->image_order, 3);
  EXPECT_EQ(s->nup_orientation, 1);
  EXPECT_EQ(s->item296, 0);
  EXPECT_EQ(Layout(0x1302, 0x1312), Code(-6));  // item 6 lacks bit 0x1000
  EXPECT_EQ(Layout(0x1302, 0x1311), 1u);
  EXPECT_EQ(Layout(0x1302, 0x1399), Code(-5));
  EXPECT_EQ(Layout(0x1399, 0), Code(-3));
  EXPECT_EQ(Layout(0x1301, 0), Code(-4));  // a get needs an output
  items_.values[16] = 2;
  items_.values[295] = 2;
  QdvResetItemDefaults(context_, true);
  WORD out = 0;
  // The getters report the items in force and not the overrides: 0x1311 and 4 were set above, yet
  // the answers are 0x1312 and 2, from items 16 and 295.
  EXPECT_EQ(Layout(0x1301, 0, &out, 2), 1u);
  EXPECT_EQ(out, 0x1312);
  EXPECT_EQ(Layout(0x1303, 0, &out, 2), 1u);
  EXPECT_EQ(out, 2);

  // Collects what the engine hands to its callback, so that the comparison covers exactly the
  // items written.
  std::map<WORD, SHORT> written;
  QdvApplyLayoutOverrides(&written, [](void* target, WORD item, SHORT value) {
    (*static_cast<std::map<WORD, SHORT>*>(target))[item] = value;
  }, context_);
  // Item 16 gets 1 from 0x1311 and item 295 the 4 pages; 264, 294 and 296 get the three settings
  // that came with them.
  EXPECT_EQ(written, (std::map<WORD, SHORT>{{16, 1}, {295, 4}, {264, 3}, {294, 1}, {296, 0}}));
  EXPECT_EQ(s->applied, 1u);
  // The value in force is saved before it is overridden: 2, as set above.
  EXPECT_EQ(s->saved[0], 2);  // item 295 before

  // A feature the model marks as not to be changed keeps its value.
  model_->attributes["MultipleUp|*CustomizeFlag:"] = "NotChange";
  EXPECT_EQ(Layout(0x1304, 2), Code(-5));
  // Emptied so that the entries of the first run cannot pass for those of the second.
  written.clear();
  QdvApplyLayoutOverrides(&written, [](void* target, WORD item, SHORT value) {
    (*static_cast<std::map<WORD, SHORT>*>(target))[item] = value;
  }, context_);
  // The override of 4 is still held, but it is not applied while the model marks the feature as
  // fixed.
  EXPECT_EQ(written.count(295), 0u);

  EXPECT_EQ(Layout(0x1304, 0), Code(-5));  // still not changeable
  model_->attributes.erase("MultipleUp|*CustomizeFlag:");
  // A value of 0 withdraws the override: the number of pages and the settings that came with it go
  // back to -1, meaning none.
  EXPECT_EQ(Layout(0x1304, 0), 1u);
  EXPECT_EQ(s->pages_per_sheet, -1);
  EXPECT_EQ(s->item296, -1);
}

TEST_F(Escapes, LayoutOverridesReachTheJobRecordWhenItsOutputIsSetUp) {
  ASSERT_EQ(Gate(1), 1u);
  ASSERT_EQ(Layout(0x1304, 2), 1u);
  // Setting up the output applies the override in both places: the item source, which later reads
  // use, and the job record.
  ASSERT_EQ(QdvSetupJobOutput(context_), 0);
  EXPECT_EQ(items_.values[295], 2u);
  EXPECT_EQ(QdvJob(context_)->pages_per_sheet, 2);
}

TEST_F(Escapes, SecurityBlobIsStoredAndReadBack) {
  // A DWORD with the number of bytes, low byte first, then the bytes themselves.
  std::vector<BYTE> in = {5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(Esc(kPescSwbInteraction, in.data(), static_cast<ULONG>(in.size())), 1u);
  WORD selector = 0;
  DWORD size = 0;
  EXPECT_EQ(Esc(kQdvEscGetSwbData, &selector, 2, &size, 4), 1u);
  EXPECT_EQ(size, 5u);
  selector = 1;
  char out[5];
  EXPECT_EQ(Esc(kQdvEscGetSwbData, &selector, 2, out, 5), 1u);
  EXPECT_EQ(std::string(out, 5), "hello");
  // The blob is not cut to fit: four bytes of room for five is a failure.
  EXPECT_EQ(Esc(kQdvEscGetSwbData, &selector, 2, out, 4), kFail);
  // A size of 1 to 3 discards the blob.
  std::vector<BYTE> two = {2, 0, 0, 0, 'a', 'b'};
  // The call is refused and still has an effect: the five bytes held before are gone, and the size
  // reads 0.
  EXPECT_EQ(Esc(kPescSwbInteraction, two.data(), 6), kFail);
  selector = 0;
  EXPECT_EQ(Esc(kQdvEscGetSwbData, &selector, 2, &size, 4), 1u);
  EXPECT_EQ(size, 0u);
  // A size past the input, or past the limit.
  std::vector<BYTE> liar = {9, 0, 0, 0, 'a'};
  EXPECT_EQ(Esc(kPescSwbInteraction, liar.data(), 5), kFail);
  // States 0xFFFD, or 65533, bytes and brings none. The answer is -4 and not kFail, so the limit
  // is checked before the size is compared with the input.
  std::vector<BYTE> huge = {0xFD, 0xFF, 0, 0};
  EXPECT_EQ(Esc(kPescSwbInteraction, huge.data(), 4), Code(-4));
}

TEST_F(Escapes, StatusJobIdFormFileAndStartPageFlag) {
  BYTE status[12] = {1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(Esc(kQdvEscSetPescStatus, status, 11), kFail);
  EXPECT_EQ(Esc(kQdvEscSetPescStatus, status, 12), 1u);
  BYTE out[12] = {};
  EXPECT_EQ(Esc(kQdvEscGetPescStatus, nullptr, 0, out, 12), 1u);
  // Ten of the twelve bytes are compared; the last two are not expected to come back.
  EXPECT_EQ(std::memcmp(out, status, 10), 0);
  // The gate was not opened in this test: setting the status block did it.
  EXPECT_EQ(QdvEscapeState(context_)->gate_open, 1u);

  context_->job_id = 42;
  DWORD id = 0;
  EXPECT_EQ(Esc(kQdvEscGetJobId, nullptr, 0, &id, 4), 1u);
  EXPECT_EQ(id, 42u);
  EXPECT_EQ(Esc(kQdvEscGetJobId, nullptr, 0, &id, 2), kFail);

  DWORD on = 1;
  EXPECT_EQ(Esc(kQdvEscDisableFormFile, &on, 4), 1u);
  EXPECT_EQ(QdvEscapes(context_)->form_file_switch, 1u);
  EXPECT_EQ(Esc(kQdvEscDisableFormFile, &on, 2), kFail);
  // One escape does both: with an input it sets the flag, with an output it reads it.
  EXPECT_EQ(Esc(kQdvEscGetSetCallStartPage, &on, 4), 1u);
  DWORD flag = 0;
  EXPECT_EQ(Esc(kQdvEscGetSetCallStartPage, nullptr, 0, &flag, 4), 1u);
  EXPECT_EQ(flag, 1u);
}

TEST_F(Escapes, HeaderFooterTextsRoundTrip) {
  std::vector<BYTE> record(kQdvHeaderFooterRecordSize, 0);
  // Nothing has been stored yet, so there is no record to give.
  EXPECT_EQ(Esc(kQdvEscGetHeaderFooter, nullptr, 0, record.data(), kQdvHeaderFooterRecordSize), kFail);
  const std::u16string text1 = u"Confidential", user = u"alice";
  // The copy leaves out the terminating zero, which the zeroed record supplies. The first text
  // starts at offset 16 and the user's name at 144.
  std::memcpy(record.data() + 16, text1.c_str(), text1.size() * 2);
  std::memcpy(record.data() + 144, user.c_str(), user.size() * 2);
  record[734] = 7;
  EXPECT_EQ(Esc(kQdvEscSetHeaderFooter, record.data(), 700), kFail);
  EXPECT_EQ(Esc(kQdvEscSetHeaderFooter, record.data(), kQdvHeaderFooterRecordSize), 1u);
  // Wipes the job's copy, so that the texts read back must come from what the escape itself keeps.
  std::memset(QdvJob(context_)->header_footer, 0, sizeof QdvJob(context_)->header_footer);
  // 14 bytes are the six characters of the name and its zero, two bytes each. The record that was
  // sent has nothing at offset 210, so the name found there comes from the job.
  std::memcpy(QdvJob(context_)->document_name, u"Report", 14);
  // Filled with 0xEE, so a field that the escape does not write cannot pass for an empty one.
  std::vector<BYTE> out(kQdvHeaderFooterRecordSize, 0xEE);
  EXPECT_EQ(Esc(kQdvEscGetHeaderFooter, nullptr, 0, out.data(), kQdvHeaderFooterRecordSize), 1u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.data() + 16)), text1);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.data() + 144)), user);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.data() + 210)), u"Report");
  EXPECT_EQ(out[734], 7);
}

TEST_F(Escapes, DirectBltPiecesTooLargeAreRefusedNotDropped) {
  ASSERT_EQ(Gate(1), 1u);
  // Block: total size, transfer header, image description with SRCCOPY.
  std::vector<BYTE> block(4 + 36 + 32 + 16, 0);
  // Copies byte by byte, because an offset in the block need not be aligned for a DWORD.
  auto put32 = [&](size_t at, DWORD v) { std::memcpy(block.data() + at, &v, 4); };
  put32(0, static_cast<DWORD>(block.size()));
  put32(4 + 4, 40);               // description
  put32(4 + 8, 200000);           // image bytes
  put32(4 + 16, 65281);           // piece size
  put32(40 + 28, 0xCC0020);
  EXPECT_EQ(Esc(kPescDirectBlt, block.data(), static_cast<ULONG>(block.size())), Code(-5));
  // No transfer was begun, so a later piece cannot join a refused one.
  EXPECT_EQ(QdvEscapeState(context_)->image_id, 0);
  // Another raster operation is not passed through.
  put32(40 + 28, 0x8800C6);
  // Answers 0, which sets an operation it does not handle apart from a malformed block, which
  // gives -5.
  EXPECT_EQ(Esc(kPescDirectBlt, block.data(), static_cast<ULONG>(block.size())), 0u);
  // A description outside the block.
  put32(4 + 4, 4000);
  // The block has 4 + 36 + 32 + 16 = 88 bytes, so a description at 4000 lies far behind its end.
  EXPECT_EQ(Esc(kPescDirectBlt, block.data(), static_cast<ULONG>(block.size())), Code(-5));
}

// A pass-through JPEG in pieces: block = total size, transfer header,
// image description, bitmap header, the piece's bytes.
std::vector<BYTE> DirectBltPiece(const std::string& image, DWORD offset, DWORD size, WORD id, WORD colours = 0) {
  std::vector<BYTE> block(4 + 36 + 32 + 40 + 4 * colours + size, 0);
  auto put32 = [&](size_t at, DWORD v) { std::memcpy(block.data() + at, &v, 4); };
  auto put16 = [&](size_t at, WORD v) { std::memcpy(block.data() + at, &v, 2); };
  // The parts follow one another, counted from the block's start: the description at 4 + 36 = 40,
  // the bitmap header at 40 + 32 = 72, the colour table at 72 + 40 = 112. With two colours of four
  // bytes the image bytes start at 120.
  const DWORD description = 40, header = 72, bytes = 112 + 4 * colours;
  put32(0, static_cast<DWORD>(block.size()));
  put32(4 + 4, description);
  put32(4 + 8, static_cast<DWORD>(image.size()));
  put32(4 + 12, offset);
  put32(4 + 16, size);
  // An id of 0 begins a new transfer; later pieces repeat the id that the first one was given.
  put16(4 + 20, id);
  put16(description + 4, 100);  // destination 100, 200, 64 x 32
  put16(description + 6, 200);
  put16(description + 8, 64);
  put16(description + 10, 32);
  put16(description + 16, 16);  // source 16 x 8
  put16(description + 18, 8);
  put32(description + 20, bytes);
  put32(description + 24, header);
  put32(description + 28, 0xCC0020);
  put32(header, 40);
  put32(header + 4, 16);
  put32(header + 8, 8);
  put16(header + 12, 1);
  put16(header + 14, 24);
  put32(header + 16, colours ? 5 : 4);  // an indexed PNG, or a JPEG
  if (colours) {
    put16(header + 14, 8);
    put32(header + 32, colours);
    // Stored low byte first, the two entries of a two-colour table are 30 20 10 00 and 60 40 20
    // 00.
    for (WORD i = 0; i < colours; ++i) put32(112 + 4 * i, 0x00102030u * (i + 1));  // B, G, R, 0
  }
  // The offset applies to the image alone: a piece's bytes start at the same place in the block
  // wherever they belong in the image. The caller keeps offset plus size within the image.
  std::memcpy(block.data() + bytes, image.data() + offset, size);
  return block;
}

TEST_F(Escapes, DirectBltSendsTheSendersImageInOneCommand) {
  DWORD job = 0;
  ASSERT_NO_FATAL_FAILURE(BeginJob(u"Photo", &job));
  const std::string image = "\xFF\xD8 pretend JPEG bytes of the sender \xFF\xD9";
  std::vector<BYTE> first = DirectBltPiece(image, 0, 10, 0);
  // The answer to a first piece is the id of the transfer, between 1 and 0x3FFF.
  const ULONG id = Esc(kPescDirectBlt, first.data(), static_cast<ULONG>(first.size()));
  ASSERT_GE(id, 1u);
  ASSERT_LE(id, 0x3FFFu);
  // A piece of another image ends the transfer.
  std::vector<BYTE> stray = DirectBltPiece(image, 10, 5, static_cast<WORD>(id + 1));
  EXPECT_EQ(Esc(kPescDirectBlt, stray.data(), static_cast<ULONG>(stray.size())), Code(-4));
  EXPECT_EQ(QdvEscapeState(context_)->image_id, 0);
  // The whole image again, in two pieces.
  const ULONG again = Esc(kPescDirectBlt, first.data(), static_cast<ULONG>(first.size()));
  // The abandoned transfer has used up its id, so the next one gets the number after it.
  ASSERT_EQ(again, id + 1);
  std::vector<BYTE> rest = DirectBltPiece(image, 10, static_cast<DWORD>(image.size() - 10), static_cast<WORD>(again));
  // This piece completes the image. It still answers the id, while the held image_id returns to 0
  // and leaves room for a new transfer.
  EXPECT_EQ(Esc(kPescDirectBlt, rest.data(), static_cast<ULONG>(rest.size())), again);
  EXPECT_EQ(QdvEscapeState(context_)->image_id, 0);
  const auto decoded = EndJob(job);
  // The abandoned image keeps its command, its first piece and zeros for
  // the rest, so the stream reads on; the image sent whole is one command
  // carrying the sender's bytes.
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  std::string hex;
  // The operands show image bytes as lower-case hexadecimal, so the image is searched for in that
  // form. Taking the characters as unsigned keeps 0xFF from turning into a negative number.
  for (unsigned char ch : image) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", ch);
    hex += two;
  }
  int images = 0;
  bool whole = false;
  for (const auto& c : decoded.commands) {
    // Cq is the command that carries an image. Two are expected, the abandoned one and the whole
    // one, and one of them must hold all the sender's bytes in a row.
    if (c.code != "Cq") continue;
    ++images;
    if (c.operands.find(hex) != std::string::npos) whole = true;
  }
  EXPECT_EQ(images, 2);
  EXPECT_TRUE(whole) << decoded.Listing();
}

// A sender's picture cannot be looked into: on an N-up sheet whose colour
// is still open (automatic colour) it makes the sheet a colour sheet; a page
// of its own, or a sheet whose colour is fixed, keeps its kind.
TEST_F(Escapes, DirectBltMakesAnOpenNupSheetColour) {
  // The kinds are 0 for open, 1 for monochrome and 2 for colour; a single row, two pages per sheet
  // with the kind open, is expected to change.
  const struct {
    const char* name;
    DWORD pages_per_sheet, kind_before, kind_after;
  } cases[] = {
      {"2-up, colour open", 2, 0, 2},
      {"1-up, colour open", 1, 0, 0},
      {"2-up, monochrome", 2, 1, 1},
  };
  const std::string image = "\xFF\xD8 pretend JPEG \xFF\xD9";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DWORD job = 0;
    ASSERT_NO_FATAL_FAILURE(BeginJob(u"Photo", &job));
    QdvJob(context_)->pages_per_sheet = c.pages_per_sheet;
    std::vector<BYTE> whole = DirectBltPiece(image, 0, static_cast<DWORD>(image.size()), 0);
    // Sent before the kind is set, so that anything a page's first image does to the kind is over
    // by then; the second image is the one under test.
    ASSERT_GE(Esc(kPescDirectBlt, whole.data(), static_cast<ULONG>(whole.size())), 1u);
    QdvPageColourKind(context_) = c.kind_before;
    ASSERT_GE(Esc(kPescDirectBlt, whole.data(), static_cast<ULONG>(whole.size())), 1u);
    EXPECT_EQ(QdvPageColourKind(context_), c.kind_after);
    // Set back before the end, so that the changed number of pages plays no part in closing the
    // job.
    QdvJob(context_)->pages_per_sheet = 1;
    EndJob(job);
  }
}

TEST_F(Escapes, PageInformationSaysWhenStampsGoAndWhereThePrintableAreaIs) {
  // A row gives the state of the job, then the answer. Page 1 of 2 on a sheet, with logical 0, is
  // due a watermark before it, but what goes after has to wait for the sheet to fill. At the
  // document's end, with page_end 1, a sheet holding one page of two gets it after all; a full
  // sheet, with logical 2, has had it and gets none.
  struct Case {
    const char* name;
    DWORD state;  // job-state word
    WORD pages_per_sheet;
    DWORD logical, sheets;
    DWORD page_end;
    DWORD before_on, after_on, first_only, header_footer;
    ULONG result;
    DWORD after, before, hf;
  };
  constexpr DWORD kOpen = 0x1 | 0x2 | 0x4, kPage = 0x8, kDrawn = 0x80;
  const Case cases[] = {
      {"no job: all zero", 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0},
      {"one per sheet: the watermark goes before, header and footer after", kOpen | kPage | kDrawn, 1, 0, 0, 0, 1, 0,
       0, 1, 1, 0, 1, 1},
      {"and the watermark after when asked", kOpen | kPage | kDrawn, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1},
      {"first of two per sheet: nothing after yet", kOpen | kPage | kDrawn, 2, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 0},
      {"first page only: no watermark on the second, header and footer still", kOpen | kPage | kDrawn, 1, 1, 1, 0, 1,
       1, 1, 1, 1, 0, 0, 1},
      {"end of a half-filled sheet", kOpen | kDrawn, 2, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1},
      {"end of a full sheet", kOpen | kDrawn, 2, 2, 1, 1, 0, 1, 0, 1, 1, 0, 0, 0},
      {"nothing drawn yet", kOpen | kPage, 1, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0},
      {"no pages per sheet", kOpen | kPage | kDrawn, 0, 0, 0, 0, 0, 0, 0, 0, kFail, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The state word and the counters are written by hand, without a job behind them, which is why
    // the word is set back to 0 before TearDown.
    QdvJobStateWord(context_) = c.state;
    QdvJobRecord* r = QdvJob(context_);
    r->pages_per_sheet = c.pages_per_sheet;
    r->item1288_off = c.before_on;
    r->item1288_on = c.after_on;
    r->item1286_value = c.first_only;
    r->header_footer_present = c.header_footer;
    QdvLogicalPagesWritten(context_) = c.logical;
    QdvPageNumber(context_) = c.sheets;
    BYTE out[44];
    // The 44 bytes are three flags of four bytes, then two rectangles of four LONGs: 12 + 32. The
    // flags come in the order after, before, header and footer.
    EXPECT_EQ(Esc(kQdvEscGetPageInfo, &c.page_end, 4, out, 44), c.result);
    // With no pages per sheet the call fails, and there is no answer to read.
    if (c.result != 1) continue;
    DWORD flags[3];
    std::memcpy(flags, out, sizeof flags);
    EXPECT_EQ(flags[0], c.after);
    EXPECT_EQ(flags[1], c.before);
    EXPECT_EQ(flags[2], c.hf);
  }
  // The printable area at 600 dots per inch: the sample's paper is 4.2 mm
  // in from either side; the job's paper is the current one.
  QdvJobStateWord(context_) = kOpen;
  QdvJob(context_)->pages_per_sheet = 1;
  LONG area[8];  // whole device pixels
  BYTE out[44];
  ASSERT_EQ(Esc(kQdvEscGetPageInfo, nullptr, 0, out, 44), 1u);
  std::memcpy(area, out + 12, sizeof area);
  // 4762 dots at 600 an inch are 201.6 mm, which with 4.2 mm on either side make 210 mm; 2 dots
  // are left for rounding.
  EXPECT_NEAR(area[2] - area[0], 4762, 2);
  EXPECT_GT(area[3] - area[1], 6000);
  // The first rectangle is the stamp's area and the second the output paper's; without margins to
  // apply they are the same.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(area[4 + i], area[i]);
  EXPECT_EQ(Esc(kQdvEscGetPageInfo, nullptr, 0, out, 40), kFail);
  QdvJobStateWord(context_) = 0;
}

TEST_F(Escapes, StampAndHeaderModesNeedAPageAndSomethingToStamp) {
  const DWORD on = 1, off = 0;
  // Neither on nor off, so a call that writes no answer would show.
  DWORD active = 9;
  EXPECT_EQ(Esc(kQdvEscGetSetStampMode, &on, 4), kFail);  // no page under way
  QdvJobStateWord(context_) = 0x1 | 0x2 | 0x4;
  EXPECT_EQ(Esc(kQdvEscGetSetStampMode, &on, 4), kFail);  // no watermark, no header or footer
  // A watermark alone is enough: there is still no header or footer, and the same call now
  // succeeds.
  QdvJob(context_)->item1288_off = 1;                      // a watermark before the page
  EXPECT_EQ(Esc(kQdvEscGetSetStampMode, &on, 4, &active, 4), 1u);
  EXPECT_EQ(QdvStampMode(context_), 1u);
  EXPECT_EQ(Esc(kQdvEscGetSetStampMode, nullptr, 0, &active, 4), 1u);
  EXPECT_EQ(active, 1u);
  EXPECT_EQ(Esc(kQdvEscGetSetHeaderMode, &on, 4), 1u);
  EXPECT_EQ(Esc(kQdvEscGetSetHeaderMode, nullptr, 0, &active, 4), 1u);
  EXPECT_EQ(active, 1u);
  // Any other value turns both off.
  EXPECT_EQ(Esc(kQdvEscGetSetStampMode, &off, 4), 1u);
  EXPECT_EQ(QdvStampMode(context_), 0u);
  // The stamp escape clears the header mode as well, so one call ends both.
  EXPECT_EQ(QdvHeaderMode(context_), 0u);
  QdvJobStateWord(context_) = 0;
}

TEST_F(Escapes, PageInformationMovesTheStampAreaByTheLayoutsMargins) {
  DWORD job = 0;
  ASSERT_NO_FATAL_FAILURE(BeginJob(u"Margins", &job));
  ASSERT_EQ(QdvOpenPage(context_), 0);
  QdvJob(context_)->pages_per_sheet = 1;
  QdvPageLayout* L = QdvLayout(context_);
  // Kept to be put back before the page ends, because the margins written below are made up and
  // must not shape the job's output.
  const QdvPageLayout kept = *L;
  // Switches the watermark before the page on or off, asks for the page information and returns
  // both rectangles, in whole pixels, as floats for the comparisons with a tolerance.
  auto area = [&](DWORD before) {
    QdvJob(context_)->item1288_off = before;
    LONG pixels[8];
    BYTE out[44];
    EXPECT_EQ(Esc(kQdvEscGetPageInfo, nullptr, 0, out, 44), 1u);
    std::memcpy(pixels, out + 12, sizeof pixels);
    return std::vector<float>(pixels, pixels + 8);
  };
  const std::vector<float> plain = area(0);
  // Placement margins of 10, 20, 30 and 40 mm less centring offsets of 4 mm
  // and 5 mm: the stamp's area moves in by 6, 15, 26 and 35 mm (at 600 dots
  // an inch, a millimetre is 23.6 dots).
  L->current.margin_left = 100, L->current.margin_top = 200;
  L->current.margin_right = 300, L->current.margin_bottom = 400;
  L->current.offset_x = 40, L->current.offset_y = 50;
  // Upright, the sides are the margin less the offset of their axis: 100 - 40 = 60 tenths, 6 mm,
  // on the left and 300 - 40 = 260, 26 mm, on the right. On a landscape page the four move on by
  // one side: the left takes the bottom's 35, the top the left's 6, the right the top's 15 and the
  // bottom the right's 26.
  const struct {
    DWORD orientation;
    float left, top, right, bottom;  // millimetres
  } cases[] = {{0, 6, 15, 26, 35}, {1, 35, 6, 15, 26}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientation);
    L->orientation = c.orientation;
    // A landscape page lies turned on the sheet: the output paper's area is
    // given across it (left and top, right and bottom exchanged).
    std::vector<float> unmoved = plain;
    if (c.orientation) std::swap(unmoved[4], unmoved[5]), std::swap(unmoved[6], unmoved[7]);
    EXPECT_EQ(area(0), unmoved) << "only a watermark before the page is moved";
    const std::vector<float> moved = area(1);
    const float mm = 600 / 25.4f;
    EXPECT_NEAR(moved[0] - plain[0], c.left * mm, 1.5f);
    EXPECT_NEAR(moved[1] - plain[1], c.top * mm, 1.5f);
    // The right and bottom edges move towards smaller values, so the difference is taken the other
    // way round.
    EXPECT_NEAR(plain[2] - moved[2], c.right * mm, 1.5f);
    EXPECT_NEAR(plain[3] - moved[3], c.bottom * mm, 1.5f);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(moved[i], unmoved[i]) << "the output paper stays";
  }
  *L = kept;
  // Switched off again, so that the page's end finds no watermark that this test merely pretended.
  QdvJob(context_)->item1288_off = 0;
  ASSERT_EQ(QdvLogicalPageEnd(context_), 0);
  EndJob(job);
}

TEST_F(Escapes, PaperOffsetMovesThePagesPlacementForTheStamp) {
  DWORD job = 0;
  ASSERT_NO_FATAL_FAILURE(BeginJob(u"Offset", &job));
  const LONG offset[2] = {254, 127};  // 25.4 mm right, 12.7 mm down
  EXPECT_EQ(Esc(kQdvEscSetPaperOffset, offset, 4), 1u) << "a short input does nothing";
  EXPECT_EQ(QdvJobStateWord(context_) & kQdvJobPageOpen, 0u);
  EXPECT_EQ(Esc(kQdvEscSetPaperOffset, offset, 8), 1u);
  EXPECT_NE(QdvJobStateWord(context_) & kQdvJobPageOpen, 0u) << "the page is opened for the stamp";
  float placed[6];
  // Read while the page is still open. The matrix that the escape wrote must be this one with its
  // origin moved.
  ASSERT_EQ(QdvCurrentPlacement(context_, placed), 0);
  ASSERT_EQ(QdvLogicalPageEnd(context_), 0);
  const auto decoded = EndJob(job);
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  std::vector<std::vector<float>> matrices;
  std::string after;
  for (size_t i = 0; i < decoded.commands.size(); ++i) {
    // Aa carries a matrix of six numbers. The last one is kept for the comparison, since the
    // page's own come before it, together with the code of the command that follows.
    if (decoded.commands[i].code != "Aa") continue;
    std::istringstream in(decoded.commands[i].operands);
    std::vector<float> m(6);
    for (float& v : m) in >> v;
    matrices.push_back(m);
    if (i + 1 < decoded.commands.size()) after = decoded.commands[i + 1].code;
  }
  ASSERT_FALSE(matrices.empty());
  const std::vector<float>& m = matrices.back();
  // The first four numbers hold scale and turn, which an offset must not touch.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(m[i], placed[i], 1e-4f);
  EXPECT_NEAR(m[4], placed[4] + 72, 0.01f) << "an inch to the right, in points";
  EXPECT_NEAR(m[5], placed[5] - 36, 0.01f) << "half an inch down, y up";
  EXPECT_EQ(after, "AR") << "the stamp starts without a clip";
}

TEST_F(Escapes, AStampOnASheetOfSeveralPagesIsClippedToItsPage) {
  for (WORD per_sheet : {1, 2}) {
    SCOPED_TRACE(per_sheet);
    // Set before BeginJob, because the job takes the number of pages from the item when it is
    // prepared.
    items_.values[295] = per_sheet;
    DWORD job = 0;
    ASSERT_NO_FATAL_FAILURE(BeginJob(u"Stamp", &job));
    ASSERT_EQ(QdvOpenPage(context_), 0);
    QdvJob(context_)->item1288_off = 1;  // a watermark before the page
    const DWORD on = 1;
    EXPECT_EQ(Esc(kQdvEscGetSetStampMode, &on, 4), 1u);
    // A copy and not a reference, since the page and the job are over when the expected clip is
    // worked out from it.
    const QdvPageLayout L = *QdvLayout(context_);
    ASSERT_EQ(QdvLogicalPageEnd(context_), 0);
    const auto decoded = EndJob(job);
    ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
    // Stays empty if no AB is found, which is what one page per sheet expects; otherwise it ends
    // up with the last one.
    std::string clip;
    for (const auto& k : decoded.commands)
      if (k.code == "AB") clip = k.Text();
    if (per_sheet == 1) {
      EXPECT_EQ(clip, "") << "a page of its own needs no clip";
      continue;
    }
    // Tenths of a millimetre become dots as size times resolution over 254 in whole numbers, cut
    // and not rounded: 2016 at 600 gives 4762.
    const LONG w = L.current.printable_width * L.resolution_x / 254, h = L.current.printable_height * L.resolution_y / 254;
    const bool landscape = L.orientation != 0;
    // Landscape exchanges width and height before the conversion, so that each is multiplied by
    // the resolution of the axis it comes to lie on.
    const LONG cw = landscape ? L.current.printable_height * L.resolution_x / 254 : w;
    const LONG ch = landscape ? L.current.printable_width * L.resolution_y / 254 : h;
    EXPECT_EQ(clip, "AB 0 0 " + std::to_string(cw) + " " + std::to_string(ch));
    // AR has to stand directly before AB: the old clip is dropped first, then the page's own is
    // set.
    EXPECT_NE(decoded.Codes().find("AR AB"), std::string::npos) << decoded.Codes();
  }
  items_.values.erase(295);
}

TEST_F(Escapes, DirectBltSendsAnIndexedPngWithItsPalette) {
  DWORD job = 0;
  ASSERT_NO_FATAL_FAILURE(BeginJob(u"Chart", &job));
  const std::string image = "\x89PNG pretend indexed PNG";
  // The 2 asks the helper for a table of two colours, which also makes it write a depth of 8 bits;
  // the whole image goes in one piece.
  std::vector<BYTE> block = DirectBltPiece(image, 0, static_cast<DWORD>(image.size()), 0, 2);
  EXPECT_GE(Esc(kPescDirectBlt, block.data(), static_cast<ULONG>(block.size())), 1u);
  // A colour table that runs past the block is refused.
  std::vector<BYTE> short_table = DirectBltPiece(image, 0, 2, 0, 2);
  // 200 entries of four bytes would take 800 bytes from offset 112, but the block ends at 122. The
  // count lies 32 bytes into the bitmap header, which starts at 72.
  const DWORD many = 200;
  std::memcpy(short_table.data() + 72 + 32, &many, 4);
  EXPECT_EQ(Esc(kPescDirectBlt, short_table.data(), static_cast<ULONG>(short_table.size())), Code(-5));
  const auto decoded = EndJob(job);
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  // The palette in the colour table's byte order: B, G, R of each entry.
  const std::string listing = decoded.Listing();
  EXPECT_NE(listing.find("302010604020"), std::string::npos) << listing;
  // With a palette the image still travels in a Cq command.
  EXPECT_NE(listing.find("\nCq "), std::string::npos) << listing;
}

TEST_F(Escapes, DeviceFactsAtEnable) {
  const PrivateEscapeState* s = QdvEscapeState(context_);
  EXPECT_EQ(s->gate_open, 0u);
  EXPECT_EQ(s->pdl_version, kQdvPrivateBaseVersion);
  // -1 stands for no override. 0 could not, as item 296 is overridden with 0 when four pages per
  // sheet are asked for.
  EXPECT_EQ(s->pages_per_sheet, -1);
  EXPECT_EQ(s->duplex, -1);
  EXPECT_EQ(s->page_colour_code, -1);
  EXPECT_EQ(s->per_page_colour, 0u);
}

}  // namespace
