// The paper adapters of the data map over descriptions of the tests' own:
// output paper size of the non-PostScript languages and of PostScript, the
// sizes of perfect binding, the paper of each tray and the custom forms.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DdmPaperAdapters.h"
#include "datamap_fixture.h"
#include "pal/spooler.h"
#include "settings/CustomForms.h"

namespace {

using datamap_test::OwnDescription;
using datamap_test::Pdl;
using datamap_test::PickOne;

// Paper sizes: A4 and A3 carry a number, Letter none (256); custom forms
// are offered within the custom-size limits (a 55 x 85 mm ticket fits, a
// 900 mm banner does not).
const char kPapers[] = R"(*MaxLocalForm: 8
*MaxCommonForm: 8
*Feature: PaperSize
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: A4
    *Option: A4
    {
        *rcRegisterNameID: "A4"
        *dmPaperSize: 9
        *DdmMap: 9
    }
    *Option: A3
    {
        *rcRegisterNameID: "A3"
        *dmPaperSize: 8
        *DdmMap: 0x8
    }
    *Option: Letter
    {
        *rcRegisterNameID: "LETTER"
        *dmPaperSize: 1
    }
}
*Feature: CustomPageWidth
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *MinValue: 500
    *MaxValue: 2970
    *DefaultOption: "2100"
}
*Feature: CustomPageLength
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *MinValue: 800
    *MaxValue: 4318
    *DefaultOption: "2970"
}
)";

// A feature whose options carry `*DdmMap:` numbers (0 for none).
std::string Numbered(const char* feature, std::vector<std::pair<const char*, int>> options) {
  std::string text = std::string("*Feature: ") + feature +
                     "\n{\n    *OEMDataType: OEMDM_MUST\n    *InputType: PickOne\n    *DefaultOption: " +
                     options[0].first + "\n";
  for (const auto& [option, number] : options) {
    text += std::string("    *Option: ") + option + "\n";
    if (number) text += "    {\n        *DdmMap: " + std::to_string(number) + "\n    }\n";
  }
  return text + "}\n";
}

// A free text feature, as the tray settings are kept.
std::string Text(const char* feature, const char* value) {
  return std::string("*Feature: ") + feature +
         "\n{\n    *OEMDataType: OEMDM_MUST\n    *InputType: Text\n    *DataType: STR(32)\n    *MaxLength: 31\n"
         "    *DefaultOption: \"" + value + "\"\n}\n";
}

class PaperAdapters : public OwnDescription {
 protected:
  Kvpf::CDeviceModelMgrDdm& Load(const std::string& text) {
    mgr_ = Make(kPapers + text);
    return *mgr_;
  }
  std::string Option(const char* feature) { return datamap_test::OptionOf(*mgr_, feature); }
  void Select(const char* feature, const char* option) { datamap_test::SelectOption(*mgr_, feature, option); }
  INT Get(WORD id, HRESULT expected = S_OK) {
    INT value = -1;
    EXPECT_EQ(mgr_->DdmGetInteger(nullptr, 0, id, &value), expected) << id;
    return value;
  }
  std::vector<INT> Range(WORD id, bool expected = true) {
    std::vector<INT> values;
    EXPECT_EQ(mgr_->DdmGetValueRange(id, values), expected) << id;
    return values;
  }
  std::string Adapter(WORD id) {
    Kvpf::CDdmAdapter* a = mgr_->DdmAdapterOf(id);
    if (!a) return "(none)";
    if (dynamic_cast<Kvpf::CDdmAdpt_OutputPaperSize_PS*>(a)) return "PS";
    if (dynamic_cast<Kvpf::CDdmAdpt_OutputPaperSize*>(a)) return "other";
    return "?";
  }

  std::unique_ptr<Kvpf::CDeviceModelMgrDdm> mgr_;
};

const std::string kOutputs =
    Numbered("OutputPaperSize", {{"SameAsPaperSize", 0}, {"A4", 0}, {"A3", 0}, {"Letter", 0}, {"LONG_A", 0}}) +
    PickOne("FitToNewPage", {"Off", "On"});

TEST_F(PaperAdapters, OutputPaperSizeOfTheNonPostScriptLanguages) {
  struct Case {
    const char* pdl;
    const char* fit;
    const char* output;
    INT read;
  } reads[] = {
      {"PCL", "Off", "A3", 267},  // not fitted: same as the paper, whatever the output size holds
      {"QDV", "Off", "A3", 8},    // QDV has no fitting switch of its own
      {"PCL", "On", "A3", 8},
      {"PCL", "On", "SameAsPaperSize", 267},
      {"PCL", "On", "Letter", 256},  // a paper size without a number
      {"PCL", "On", "LONG_A", 256},  // not a paper size at all
  };
  for (const Case& c : reads) {
    SCOPED_TRACE(std::string(c.pdl) + " " + c.fit + " " + c.output);
    Load(Pdl(c.pdl) + kOutputs);
    EXPECT_EQ(Adapter(262), "other");
    Select("FitToNewPage", c.fit);
    Select("OutputPaperSize", c.output);
    EXPECT_EQ(Get(262), c.read);
    EXPECT_EQ(Range(262), (std::vector<INT>{267, 9, 8}));
  }

  struct Write {
    const char* pdl;
    INT value;
    const char* fit;
    const char* output;
  } writes[] = {
      {"PCL", 8, "On", "A3"},
      {"PCL", 267, "Off", "A4"},              // only the fitting is switched off
      {"QDV", 267, "On", "SameAsPaperSize"},  // QDV names it as the output size
      {"PCL", 311, "On", "LONG_A"},           // no paper size carries 311
      {"PCL", 999, "On", "A4"},               // no paper carries 999: nothing written
  };
  for (const Write& c : writes) {
    SCOPED_TRACE(std::string(c.pdl) + " " + std::to_string(c.value));
    Load(Pdl(c.pdl) + kOutputs);
    Select("FitToNewPage", "On");
    Select("OutputPaperSize", "A4");
    EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 262, c.value), S_OK);
    EXPECT_EQ(Option("FitToNewPage"), c.fit);
    EXPECT_EQ(Option("OutputPaperSize"), c.output);
  }
  // Without a readable language the same-as-paper write fails.
  Load(kOutputs);
  EXPECT_TRUE(FAILED(mgr_->DdmSetInteger(nullptr, 0, 262, 267)));
}

TEST_F(PaperAdapters, OutputPaperSizeOfPostScriptWithItsBookletSize) {
  const std::string ps = Pdl("PS") +
                         Numbered("OutputPaperSize", {{"SameAsPaperSize", 0}, {"A4", 9}, {"A3", 8}, {"Letter", 0}}) +
                         PickOne("FitToNewPage", {"Off", "On"}) + PickOne("BookletFitToNewPage", {"Off", "On"}) +
                         Numbered("BookletOutputPaperSize", {{"A4", 9}, {"A3", 8}});
  struct Case {
    const char* fit;
    const char* output;
    const char* booklet_fit;
    const char* booklet;
    INT read;
  } reads[] = {
      {"Off", "A3", "Off", "A3", 267},
      {"On", "A3", "Off", "A4", 8},
      {"On", "Letter", "Off", "A4", 256},  // its paper size carries no number
      {"On", "A3", "On", "A4", 9},         // the booklet's size comes first
      {"Off", "A3", "On", "A3", 8},
  };
  for (const Case& c : reads) {
    SCOPED_TRACE(std::string(c.fit) + c.output + c.booklet_fit + c.booklet);
    Load(ps);
    EXPECT_EQ(Adapter(262), "PS");
    Select("FitToNewPage", c.fit);
    Select("OutputPaperSize", c.output);
    Select("BookletFitToNewPage", c.booklet_fit);
    Select("BookletOutputPaperSize", c.booklet);
    EXPECT_EQ(Get(262), c.read);
    EXPECT_EQ(Range(262), (std::vector<INT>{9, 8})) << "267 is not offered";
  }

  Load(ps);
  Select("FitToNewPage", "On");
  Select("BookletFitToNewPage", "On");
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 262, 267), S_OK);
  EXPECT_EQ(Option("BookletFitToNewPage"), "Off");
  EXPECT_EQ(Option("FitToNewPage"), "On") << "only the booklet's fitting is switched off";
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 262, 8), S_OK);
  EXPECT_EQ(Option("FitToNewPage"), "On");
  EXPECT_EQ(Option("OutputPaperSize"), "A3");
  // A number no option carries: the last option (Letter) has none, so its
  // failed read is the answer; nothing is written.
  EXPECT_TRUE(FAILED(mgr_->DdmSetInteger(nullptr, 0, 262, 999)));
  EXPECT_EQ(Option("OutputPaperSize"), "A3");
  Select("BookletFitToNewPage", "On");
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 262, 8), S_OK);
  EXPECT_EQ(Option("BookletOutputPaperSize"), "A3");
  EXPECT_EQ(Option("OutputPaperSize"), "A3");
}

TEST_F(PaperAdapters, PerfectBindingSizesByPaperNumber) {
  // The three sizes are chosen among the paper sizes; their defaults are
  // the region's, so each starts from a chosen paper here.
  Load(Pdl("PCL") + PickOne("FinishingSize", {"A4", "A3", "Letter"}) +
       PickOne("BodyPaperSize", {"A3", "A4", "Letter"}) + PickOne("CoverPaperSize", {"Letter", "A3", "A4"}));
  Select("FinishingSize", "A4");
  Select("BodyPaperSize", "A3");
  Select("CoverPaperSize", "Letter");
  struct Case {
    WORD id;
    const char* feature;
    INT read;
    INT write;
    const char* after;
  } cases[] = {
      {29280, "FinishingSize", 9, 8, "A3"},
      {29277, "BodyPaperSize", 8, 9, "A4"},
      {29299, "CoverPaperSize", 256, 8, "A3"},
      {29280, "FinishingSize", 8, 5, "A3"},  // no option carries 5: unchanged, S_OK
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Get(c.id), c.read);
    EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, c.id, c.write), S_OK);
    EXPECT_EQ(Option(c.feature), c.after);
  }
  EXPECT_EQ(Range(29280), (std::vector<INT>{9, 8})) << "Letter carries no number";
  EXPECT_EQ(Range(29299), (std::vector<INT>{9, 8}));
}

// Trays 1 to 7 with their paper features, the tray module and the feed.
// `forms` are further output sizes without numbers (the custom forms).
std::string Trays(const char* hcf = nullptr, const std::vector<std::string>& forms = {}) {
  std::vector<std::pair<const char*, int>> outputs = {{"SameAsPaperSize", 0}, {"A4", 9}, {"A3", 8}, {"Letter", 1}};
  for (const std::string& form : forms) outputs.push_back({form.c_str(), 0});
  std::string text = Pdl("PCL") + Numbered("OutputPaperSize", outputs) +
                     PickOne("TrayComposition", {"4Tray", "4TrayHC"}) + PickOne("pfsst_FeedDirection", {"BF", "FB"}) +
                     Numbered("PaperType", {{"Plain", 1}, {"Thick", 5}}) + Numbered("BypassPaperType", {{"Film", 9}}) +
                     Numbered("PaperColor", {{"White", 1}, {"Blue", 3}});
  for (int tray = 1; tray <= 7; ++tray) {
    const std::string n = std::to_string(tray);
    text += Text(("PaperSize_Tray" + n).c_str(), "A4") + Text(("PaperWidth_Tray" + n).c_str(), "210000") +
            Text(("PaperLength_Tray" + n).c_str(), "297000");
  }
  text += Text("PaperDirection_Tray1", "SEF") + Text("PaperType_Tray1", "Plain") + Text("PaperColor_Tray1", "White");
  if (hcf) text += std::string(hcf) == "None" ? PickOne("HCFTray", {"None"}) : PickOne("HCFTray", {hcf, "None"});
  return text;
}

TEST_F(PaperAdapters, TrayPaperSizes) {
  Load(Trays());
  std::vector<WORD> ids;
  mgr_->DdmAdapterOf(6145)->GetFunctionIds(ids);
  ASSERT_EQ(ids.size(), 180u);
  EXPECT_EQ(std::vector<WORD>(ids.begin(), ids.begin() + 7), (std::vector<WORD>{6190, 6205, 6145, 6160, 6175, 6295, 6191}));
  EXPECT_EQ(ids.back(), 6324);
  EXPECT_TRUE(Range(6145).empty());

  EXPECT_EQ(Get(6145), 9);
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6145, 8), S_OK);
  EXPECT_EQ(Option("PaperSize_Tray1"), "A3");
  EXPECT_EQ(Get(6145), 8);
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6145, 4711), E_FAIL) << "no output size carries it";
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6145, 273), S_OK);
  EXPECT_EQ(Option("PaperSize_Tray1"), "*Undefined");
  EXPECT_EQ(Get(6145), 273) << "a tray of the model without a size";

  // A free size is written shorter side first, in micrometres.
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6190, 2970), S_OK);
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6205, 2100), S_OK);
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6145, 275), S_OK);
  EXPECT_EQ(Option("PaperSize_Tray1"), "*Size:210000,297000");
  EXPECT_EQ(Get(6145), 275);
  // A new width rewrites the free size.
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6190, 1480), S_OK);
  EXPECT_EQ(Option("PaperWidth_Tray1"), "148000");
  EXPECT_EQ(Option("PaperSize_Tray1"), "*Size:148000,210000");
  EXPECT_EQ(Get(6190), 1480);

  // Trays 5 and 6 are the four-tray module's; with the high-capacity module
  // trays 3 and 4 are gone instead.
  EXPECT_EQ(Get(6149), 273);
  EXPECT_EQ(Get(6147), 9);
  EXPECT_EQ(Get(6194), 0);
  Select("TrayComposition", "4TrayHC");
  Select("PaperSize_Tray3", "LONG");
  EXPECT_EQ(Get(6147), 273) << "not read";
  EXPECT_EQ(Get(6192), 0);
  EXPECT_EQ(Get(6149), 9);

  // Tray 7 without a high-capacity feeder is no tray of the model; a slot
  // without a tray reads 0 and ignores writes.
  Select("PaperSize_Tray7", "Tabloid");
  EXPECT_EQ(Get(6151), 0);
  Select("PaperSize_Tray2", "Tabloid");
  EXPECT_EQ(Get(6146), 273);
  EXPECT_EQ(Get(6152), 0);
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6152, 9), S_OK);
}

TEST_F(PaperAdapters, HighCapacityFeederMovesTraySevenToTheOtherBank) {
  struct Case {
    const char* hcf;
    WORD id;
    INT read;
  } cases[] = {
      {"HCF2", 6221, 8},    // bank B slot 1 answers from tray 7
      {"HCF2", 6151, 0},    // tray 7's own id now reaches a slot without a tray
      {"HCF1A3", 6220, 8},  // bank B slot 0
      {"HCF2A3", 6222, 8},
      {"None", 6151, 273},  // another option exchanges nothing; tray 7 is a feeder's tray
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hcf) + " " + std::to_string(c.id));
    Load(Trays(c.hcf));
    Select("PaperSize_Tray7", "A3");
    if (std::string(c.hcf) == "None") {
      Select("HCFTray", "None");
      Select("PaperSize_Tray7", "Tabloid");
    }
    EXPECT_EQ(Get(c.id), c.read);
  }
  EXPECT_EQ(Kvpf::CDdmAdpt_PaperInDevice::ExchangeBank(6236, "HCF2"), 6166) << "feed direction alike";
  EXPECT_EQ(Kvpf::CDdmAdpt_PaperInDevice::ExchangeBank(6155, "HCF2A3"), 6223) << "tray 8 moves too";
  EXPECT_EQ(Kvpf::CDdmAdpt_PaperInDevice::ExchangeBank(6315, "HCF2A3"), 6315) << "tray 9 stays";
  Load(Trays("HCF2"));
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6221, 9), S_OK);
  EXPECT_EQ(Option("PaperSize_Tray7"), "A4");
}

TEST_F(PaperAdapters, TrayFeedTypeAndColour) {
  Load(Trays());
  struct Direction {
    const char* feed;
    const char* stored;
    INT read;
    INT write;
    const char* written;
  } directions[] = {
      {"FB", "SEF", 1, 1, "SEF"}, {"FB", "LEF", 2, 2, "LEF"}, {"BF", "SEF", 2, 1, "LEF"},
      {"BF", "LEF", 1, 2, "SEF"}, {"BF", "*Undefined", 0, 7, "*Undefined"},
  };
  for (const Direction& c : directions) {
    SCOPED_TRACE(std::string(c.feed) + " " + c.stored);
    Select("pfsst_FeedDirection", c.feed);
    Select("PaperDirection_Tray1", c.stored);
    EXPECT_EQ(Get(6160), c.read);
    EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6160, c.write), S_OK);
    EXPECT_EQ(Option("PaperDirection_Tray1"), c.written);
  }

  EXPECT_EQ(Get(6175), 1);
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6175, 5), S_OK);
  EXPECT_EQ(Option("PaperType_Tray1"), "Thick");
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6175, 9), S_OK) << "the bypass tray's types come after";
  EXPECT_EQ(Option("PaperType_Tray1"), "Film");
  EXPECT_EQ(Get(6175), 28) << "not a paper type of the trays";
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6175, 28), S_OK);
  EXPECT_EQ(Option("PaperType_Tray1"), "*Undefined");
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6175, 77), E_FAIL);
  INT type = -1;
  EXPECT_TRUE(FAILED(mgr_->DdmGetInteger(nullptr, 0, 6176, &type))) << "tray 2 has no paper type feature";
  EXPECT_EQ(type, 28);

  EXPECT_EQ(Get(6295), 1);
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6295, 3), S_OK);
  EXPECT_EQ(Option("PaperColor_Tray1"), "Blue");
  EXPECT_EQ(Get(6295), 3);
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6295, 2), E_FAIL);
  Select("PaperColor_Tray1", "Pink");
  EXPECT_EQ(Get(6295), 0);
}

Kvpf::PaperFormInfo Form(const std::u16string& name, LONG kind, LONG width, LONG length) {
  Kvpf::PaperFormInfo f;
  f.Name = name;
  f.FormType = kind;
  f.Width = width;
  f.Length = length;
  return f;
}

TEST_F(PaperAdapters, CustomFormsBySizeNameAndPlace) {
  Load(Trays());
  Kvpf::CModelFormContext first(mgr_.get());
  Kvpf::CForm& forms = Kvpf::CForm::GetInstance(&first);
  ASSERT_TRUE(forms.AddForm(Form(u"Postcard", Kvpf::kFormLocal, 100000, 148000)));
  ASSERT_TRUE(forms.AddForm(Form(u"Banner", Kvpf::kFormLocal, 210000, 900050)));
  // A common form is a user form of the spooler's forms database.
  std::u16string ticket_name = u"Ticket";
  FORM_INFO_1W spooler_form{0, ticket_name.data(), {55000, 85000}, {0, 0, 55000, 85000}};
  ASSERT_TRUE(AddFormW(mgr_->GetPrinterHandle(), 1, reinterpret_cast<BYTE*>(&spooler_form)));
  ASSERT_TRUE(forms.Reload());
  std::vector<Kvpf::PaperFormInfo> listed;
  ASSERT_TRUE(forms.GetForms(listed, 3, false));
  ASSERT_EQ(listed.size(), 3u);
  ASSERT_EQ(listed[0].Name, u"Ticket") << "the common forms come first";
  ASSERT_EQ(listed[1].Name, u"Banner");
  ASSERT_EQ(listed[2].Name, u"Postcard");
  const std::string ticket = listed[0].Keyword, banner = listed[1].Keyword, postcard = listed[2].Keyword;
  // A model whose output sizes include the forms under their keywords; the
  // common forms are offered while the model shows user sizes.
  Load(Trays(nullptr, {ticket, postcard}) + PickOne("pfsst_DisplayUserSize", {"On"}));
  Kvpf::CModelFormContext second(mgr_.get());
  Kvpf::CForm::GetInstance(&second);

  struct Case {
    WORD id;
    INT value;
  } sizes[] = {{5889, 550}, {5909, 850}, {5890, 2100}, {5910, 9000}, {5891, 1000}, {5911, 1480},
               {5892, 0},   {5900, 0},   {5928, 0}};
  for (const Case& c : sizes) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Get(c.id), c.value);
  }
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 5889, 5), S_OK) << "accepted and ignored";
  EXPECT_EQ(Get(5889), 550);

  const WCHAR* name = nullptr;
  ASSERT_EQ(mgr_->DdmGetStringPtr(nullptr, 0, 5931, &name), S_OK);
  EXPECT_EQ(std::u16string(name), u"Postcard");
  ASSERT_EQ(mgr_->DdmGetStringPtr(nullptr, 0, 5948, &name), S_OK);
  EXPECT_EQ(std::u16string(name), u"");
  INT size_class = -1;
  EXPECT_EQ(mgr_->DdmGetValueSize(5929, &size_class), 32u) << "a text of 64 bytes: 32 characters";

  // A tray names a custom form by its place and reads it back by its place
  // while it is one of the forms listed first; the others read as a free
  // size, and a form that is no output size as a tray without a known size.
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6146, 262), S_OK);
  EXPECT_EQ(Option("PaperSize_Tray2"), ticket);
  EXPECT_EQ(Get(6146), 262);
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6146, 263), S_OK);
  EXPECT_EQ(Option("PaperSize_Tray2"), banner);
  EXPECT_EQ(Get(6146), 273);
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6146, 264), S_OK);
  EXPECT_EQ(Option("PaperSize_Tray2"), postcard);
  EXPECT_EQ(Get(6146), 275);
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6146, 265), S_OK) << "no fourth form: nothing written";
  EXPECT_EQ(Option("PaperSize_Tray2"), postcard);
  // A free size within 10 of a form, in either orientation, is that form.
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6191, 1485), S_OK);
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6206, 995), S_OK);
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6146, 273), S_OK);
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6146, 275), S_OK);
  EXPECT_EQ(Option("PaperSize_Tray2"), postcard) << "the postcard turned";
  EXPECT_EQ(mgr_->DdmSetInteger(nullptr, 0, 6191, 1491), S_OK);
  EXPECT_EQ(Option("PaperSize_Tray2"), "*Size:99500,149100") << "11 too wide: a free size";
}

}  // namespace
