// The job: the record decided from the settings, the life cycle from
// StartDoc to release, and the head and tail of the bytes in the spool job,
// read back through the independent decoder.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "OemPDEV.h"
#include "Qdv.h"
#include "QdvCommands.h"
#include "QdvJob.h"
#include "QdvPage.h"
#include "QdvPageStore.h"
#include "fake_items.h"
#include "feature_model.h"
#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "pal/system.h"
#include "qdv_capture.h"
#include "qdvdecode/qdv_decoder.h"
#include "sample_engine.h"
#include "sample_job_head.h"
#include "sample_job_tail.h"
#include "sample_pdev.h"

namespace {

class Job : public engine_test::SamplePdevTest {
 protected:
  void TearDown() override {
    pal::spooler::SetWriteFaults(0, -1);
    if (context_) {
      QdvReleaseJob(context_);
      EngDeletePalette(context_->palette);
      QdvFreeContext(context_);
    }
  }
  QdvContext* Enable() {
    GDIINFO gdi{};
    DEVINFO dev{};
    context_ = QdvDrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof dev, &dev, devobj_.hEngine,
                                u"Lumeno", devobj_.hPrinter, &pdev_);
    return context_;
  }
  // The document's spool job, as the print core starts it before StartDoc.
  DWORD StartSpoolJob() {
    DOC_INFO_1W doc{const_cast<WCHAR*>(u"Report"), nullptr, const_cast<WCHAR*>(u"RAW")};
    DWORD job = StartDocPrinterW(sample_->printer(), 1, reinterpret_cast<BYTE*>(&doc));
    StartPagePrinter(sample_->printer());
    return job;
  }
  std::string EndSpoolJob(DWORD job) {
    EndPagePrinter(sample_->printer());
    EndDocPrinter(sample_->printer());
    std::ifstream in(pal::spooler::SpoolFileOf(job), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // What the page ends send for each page.
  void Pages(int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(QdvCmd(QdvJobOutput(context_), QdvCode('F', 'B')), 0);
      ASSERT_EQ(QdvCmd(QdvJobOutput(context_), QdvCode('E', 'D')), 0);
      ++QdvLogicalPagesWritten(context_);
    }
  }
  // A document's job from StartDoc through `pages` page ends.
  void JobWithPages(int pages, DWORD* job) {
    *job = StartSpoolJob();
    ASSERT_EQ(QdvPrepareJob(context_, sample_->printer()), 0);
    ASSERT_EQ(QdvOpenJob(context_, u"Report"), 0);
    ASSERT_EQ(QdvBeginJobOutput(context_), 0);
    Pages(pages);
  }
  QdvContext* context_ = nullptr;
};

TEST_F(Job, RecordFieldsDecidedFromTheSettings) {
  ASSERT_NE(Enable(), nullptr);
  struct Case {
    const char* name;
    const char* job_type_text;
    std::map<WORD, DWORD> items;
    int result;
    DWORD job_type, duplex, pages_per_sheet, poster, columns, rows, booklet, item336, combined, colour_mode, copies,
        collate, item262, single_layout;
  } cases[] = {
      {"normal", "NormalPrint", {}, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1},
      {"secure", "SecurePrint", {{16, 2}, {12, 3}, {18, 1}}, 0, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 3, 1, 1, 1},
      {"sample", "SamplePrint", {{16, 3}, {295, 4}}, 0, 2, 2, 4, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
      {"mailbox", "SaveToMailBox", {{295, 3}}, 0, 3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1},
      {"delayed", "DelayedPrint", {{321, 1}, {296, 514}}, 0, 5, 1, 1, 1, 2, 2, 0, 0, 0, 0, 1, 0, 1, 1},
      {"unknown type", "Other", {{321, 1}, {296, 999}}, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1},
      {"no document information", nullptr, {{321, 2}}, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
      {"job string", "NormalPrint", {{336, 1}, {270, 2}}, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 2, 1, 0, 1, 1},
      {"duplex value refused", "NormalPrint", {{16, 4}, {270, 3}}, -1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 2, 1, 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    items_.values = c.items;
    QdvResetItemDefaults(context_, false);
    QdvJobRecord r{};
    EXPECT_EQ(QdvReadJobSettings(&r, context_, 0x01010900, c.job_type_text), c.result);
    EXPECT_EQ(r.pdl_version, 0x01010900u);
    EXPECT_EQ(r.job_type, c.job_type);
    EXPECT_EQ(r.duplex, c.duplex);
    EXPECT_EQ(r.pages_per_sheet, c.pages_per_sheet);
    EXPECT_EQ(r.poster, c.poster);
    EXPECT_EQ(r.poster_columns, c.columns);
    EXPECT_EQ(r.poster_rows, c.rows);
    EXPECT_EQ(r.booklet, c.booklet);
    EXPECT_EQ(r.item336_flag, c.item336);
    EXPECT_EQ(r.combined, c.combined);
    EXPECT_EQ(r.colour_mode, c.colour_mode);
    EXPECT_EQ(r.copies, c.copies);
    EXPECT_EQ(r.collate, c.collate);
    EXPECT_EQ(r.item262_switch, c.item262);
    EXPECT_EQ(r.single_layout_switch, c.single_layout);
    EXPECT_EQ(r.always_on, 1u);
    EXPECT_EQ(r.item1343_off, 1u);
  }
}

using SettingsModel = engine_test::FeatureModel;

TEST_F(Job, SettingsStepsReadItemsFeaturesAndSwitches) {
  ASSERT_NE(Enable(), nullptr);
  Kvpf::COemPDEVUni model_pdev;
  auto owned = std::make_unique<SettingsModel>();
  SettingsModel* model = owned.get();
  model_pdev.SetManager(std::move(owned));
  context_->pdev = &model_pdev;
  using Check = std::function<void(const QdvJobRecord&)>;
  const std::map<std::string, std::string> extension = {{"pfsst_PJLJobInfoCommentExtention", "On"}};
  auto with = [&](std::map<std::string, std::string> more) {
    more.insert(extension.begin(), extension.end());
    return more;
  };
  struct Case {
    const char* name;
    const char* job_type;
    DWORD pdl;
    std::map<WORD, DWORD> items;
    std::map<std::string, std::string> features, switches;
    Check check;
  } cases[] = {
      {"mailbox on a box-print device: no booklet, no inserter", "SaveToMailBox", 0x01010900,
       {{321, 2}, {332, 1}, {405, 1}, {406, 1}}, {},
       {{"*CapSupport_CONST_BOXPRINT:", "True"}, {"*CapSupport_INTERPOSER_BY_PDL:", "True"}},
       [](const QdvJobRecord& r) {
         EXPECT_EQ(r.booklet, 0u);
         EXPECT_EQ(r.inserter_mode, 0u);
         EXPECT_EQ(r.inserter_front_switch, 0u);
         EXPECT_EQ(r.inserter_back_switch, 0u);
       }},
      {"a switch is on only as \"True\" exactly", "SaveToMailBox", 0x01010900, {{321, 2}}, {},
       {{"*CapSupport_CONST_BOXPRINT:", "true"}}, [](const QdvJobRecord& r) { EXPECT_EQ(r.booklet, 1u); }},
      {"a trailing blank is not \"True\"", "SaveToMailBox", 0x01010900, {{321, 2}}, {},
       {{"*CapSupport_CONST_BOXPRINT:", "True "}}, [](const QdvJobRecord& r) { EXPECT_EQ(r.booklet, 1u); }},
      {"inserter by the page description", "NormalPrint", 0x01010900,
       {{404, 1}, {407, 261}, {1340, 1}, {405, 1}, {408, 7}, {406, 1}, {409, 5}, {1834, 3}, {1853, 9}}, {},
       {{"*CapSupport_INTERPOSER_BY_PDL:", "True"}},
       [](const QdvJobRecord& r) {
         EXPECT_EQ(r.inserter_mode, 1u);
         EXPECT_EQ(r.inserter_tray, 261);
         EXPECT_EQ(r.inserter_front_switch, 1u);
         EXPECT_EQ(r.inserter_front_tray, 7);
         EXPECT_EQ(r.inserter_back_switch, 1u);
         EXPECT_EQ(r.inserter_back_tray, 5);
         EXPECT_EQ(r.inserter_pages[0], 3);
         EXPECT_EQ(r.inserter_pages[1], 0);
         EXPECT_EQ(r.inserter_pages[19], 9);
       }},
      {"inserter tray 264 gives a blank cover", "NormalPrint", 0x01010900, {{404, 1}, {407, 264}, {1340, 1}}, {},
       {{"*CapSupport_INTERPOSER_BY_PDL:", "True"}},
       [](const QdvJobRecord& r) { EXPECT_EQ(r.inserter_mode, 2u); }},
      {"inserter mode 2 needs version 1.2", "NormalPrint", 0x01010900, {{332, 2}, {333, 260}}, {}, {},
       [](const QdvJobRecord& r) {
         EXPECT_EQ(r.inserter_mode, 0u);
         EXPECT_EQ(r.inserter_tray, 260);
       }},
      {"inserter mode 2 on version 1.2", "NormalPrint", 0x01020000, {{332, 2}}, {}, {},
       [](const QdvJobRecord& r) { EXPECT_EQ(r.inserter_mode, 2u); }},
      {"booklet header and footer", "NormalPrint", 0x01010900,
       {{321, 2}, {295, 1}, {1296, 1}, {351, 7}, {1299, 1}, {354, 9}}, {},
       {{"*CapSupport_SWITCH_BOOKLET_HEADERFOOTER:", "True"}},
       [](const QdvJobRecord& r) {
         EXPECT_EQ(r.header_footer_present, 1u);
         EXPECT_EQ(r.header_footer_switch, 1u);
         const WORD expected[6] = {7, 0xFFFF, 0xFFFF, 9, 0xFFFF, 0xFFFF};
         for (int i = 0; i < 6; ++i) EXPECT_EQ(r.header_footer[i], expected[i]) << i;
       }},
      {"header and footer on a 2-up booklet: no switch", "NormalPrint", 0x01010900,
       {{321, 2}, {295, 2}, {1301, 1}, {356, 4}}, {}, {{"*CapSupport_SWITCH_BOOKLET_HEADERFOOTER:", "True"}},
       [](const QdvJobRecord& r) {
         EXPECT_EQ(r.header_footer_present, 1u);
         EXPECT_EQ(r.header_footer_switch, 0u);
         EXPECT_EQ(r.header_footer[5], 4);
       }},
      {"booklet made by the device", "NormalPrint", 0x01010900, {{321, 2}, {446, 1}, {4364, 12}, {1328, 1}}, {},
       {{"*CapSupport_XJCL_BKTP:", "True"}},
       [](const QdvJobRecord& r) {
         EXPECT_EQ(r.booklet_kind, 1u);
         EXPECT_EQ(r.booklet_value, 12);
         EXPECT_EQ(r.booklet_finishing, 1u);
         EXPECT_EQ(r.combined, 1);
       }},
      {"combination finisher asks item 465", "NormalPrint", 0x01010900, {{321, 2}, {446, 1}, {1328, 1}, {465, 1}},
       {}, {{"*CapSupport_XJCL_BKTP:", "True"}, {"*CapSupport_COMBO_BKLT_FINISHING:", "True"}},
       [](const QdvJobRecord& r) { EXPECT_EQ(r.booklet_finishing, 0u); }},
      {"dual colour", "NormalPrint", 0x01020014, {},
       {{"DualColorPrint", "On"}, {"OutputColor", "DualColorBlue"}, {"DualColorMode", "Saturation"}}, {},
       [](const QdvJobRecord& r) {
         EXPECT_EQ(r.dual_colour_pair, 2u);
         EXPECT_EQ(r.dual_colour_saturation, 1u);
         EXPECT_EQ(r.dual_colour_extended, 1u);
       }},
      {"dual colour off", "NormalPrint", 0x01020014, {}, {{"OutputColor", "DualColorBlue"}}, {},
       [](const QdvJobRecord& r) { EXPECT_EQ(r.dual_colour_pair, 0u); }},
      {"watermark texts", "NormalPrint", 0x01010900, {{1286, 1}, {1287, 1}}, {}, {},
       [](const QdvJobRecord& r) {
         EXPECT_EQ(r.item1288_on, 0u);
         EXPECT_EQ(r.item1288_off, 1u);
         EXPECT_EQ(r.item1286_value, 1u);
         EXPECT_EQ(r.item1287_value, 1u);
       }},
      {"old version", "NormalPrint", 0x01010700, {{1293, 1}}, {}, {},
       [](const QdvJobRecord& r) {
         EXPECT_EQ(r.item1293_switch, 0xFFFFFFFFu);
         EXPECT_EQ(r.item1294_switch, 0xFFFFFFFFu);
       }},
      {"staple 4870, portrait 2-up: not turned", "NormalPrint", 0x01010900, {{326, 4870}},
       with({{"Orientation", "Portrait"}, {"MultipleUp", "2Up"}}), {},
       [](const QdvJobRecord& r) { EXPECT_EQ(r.staple_code, 0x1203); }},
      {"staple 774, portrait 1-up: turned", "NormalPrint", 0x01010900, {{326, 774}},
       with({{"Orientation", "Portrait"}, {"MultipleUp", "1Up"}}), {},
       [](const QdvJobRecord& r) { EXPECT_EQ(r.staple_code, 0x0103); }},
      {"staple 1542, two staples, portrait", "NormalPrint", 0x01010900, {{326, 1542}},
       with({{"StapleInMenu", "Staple2"}, {"Orientation", "Portrait"}}), {},
       [](const QdvJobRecord& r) { EXPECT_EQ(r.staple_code, 0x0101); }},
      {"staple 1542, two staples, large sheet", "NormalPrint", 0x01010900, {{326, 1542}},
       with({{"StapleInMenu", "Staple2"}, {"MixPageSize_RM", "A3"}}), {},
       [](const QdvJobRecord& r) { EXPECT_EQ(r.staple_code, 0x0303); }},
      {"staple 1799, fitted, pattern 1, stapleless", "NormalPrint", 0x01010900, {{326, 1799}},
       with({{"StapleInMenu", "Stapless1"},
             {"pfsst_MixSizeSettingPattern", "Second"},
             {"FitToOrientation", "On"},
             {"BindPosition", "Pattern1"}}),
       {}, [](const QdvJobRecord& r) { EXPECT_EQ(r.staple_code, 0x1104); }},
      {"staple 5638, fitted, other binding, no staple", "NormalPrint", 0x01010900, {{326, 5638}},
       with({{"StapleInMenu", "Off"}, {"pfsst_MixSizeSettingPattern", "Second"}, {"FitToOrientation", "On"},
             {"MixPageSize_RM", "B4"}}),
       {}, [](const QdvJobRecord& r) { EXPECT_EQ(r.staple_code, 0x0303); }},
      {"staple 1542, unknown choice keeps the item", "NormalPrint", 0x01010900, {{326, 1542}},
       with({{"StapleInMenu", "Staple3"}}), {},
       [](const QdvJobRecord& r) { EXPECT_EQ(r.staple_code, 1542); }},
      {"punch and mixed sizes", "NormalPrint", 0x01010900, {{344, 1542}, {445, 2}, {1330, 1}},
       with({{"FoldingType", "BiFoldAndStapleMultiple"}}), {},
       [](const QdvJobRecord& r) {
         EXPECT_EQ(r.punch_position_code, 0x0202);
         EXPECT_EQ(r.punch_holes_kind, 2);
         EXPECT_EQ(r.mixed_size_pattern, 2u);
         EXPECT_EQ(r.bifold_with_staple, 1u);
       }},
      {"without the extension the codes stay 0", "NormalPrint", 0x01010900, {{326, 4870}, {344, 1542}, {445, 2}},
       {{"pfsst_PJLJobInfoCommentExtention", "Off"}, {"FoldingType", "BiFoldAndStapleMultiple"}}, {},
       [](const QdvJobRecord& r) {
         EXPECT_EQ(r.job_info_extension, 0u);
         EXPECT_EQ(r.staple_code, 0);
         EXPECT_EQ(r.punch_position_code, 0);
         EXPECT_EQ(r.punch_holes_kind, 0);
         EXPECT_EQ(r.mixed_size_pattern, 0u);
         EXPECT_EQ(r.bifold_with_staple, 0u);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    items_.values = c.items;
    items_.texts.clear();
    if (std::string(c.name) == "watermark texts") items_.texts = {{297, u"DRAFT"}, {299, u"Arial"}};
    model->features = c.features;
    model->switches = c.switches;
    QdvResetItemDefaults(context_, false);
    QdvJobRecord r{};
    EXPECT_EQ(QdvReadJobSettings(&r, context_, c.pdl, c.job_type), 0);
    c.check(r);
  }
  context_->pdev = &pdev_;
}

TEST_F(Job, OpenMakesTheJobsObjectsAndCleanupFreesThem) {
  ASSERT_NE(Enable(), nullptr);
  Kvpf::COemPDEVUni model_pdev;
  auto owned = std::make_unique<SettingsModel>();
  SettingsModel* model = owned.get();
  model_pdev.SetManager(std::move(owned));
  struct Case {
    const char* name;
    std::map<WORD, DWORD> items;
    std::map<std::string, std::string> switches;
    BYTE depth;
    bool rotation;
    QdvFontTableSet fonts;
  } cases[] = {
      {"plain", {}, {}, 1, true, {15, 1}},
      {"store kind 1", {{330, 1}}, {}, 8, true, {15, 1}},
      {"store kind 2, Japanese fonts", {{330, 2}}, {{"*CapSupport_HEISEI_FONT:", "True"}}, 4, true, {7, 2}},
      {"conversion mode: no store kind, no rotation", {{330, 1}, {1343, 1}}, {{"*CapSupport_RYOBI_FONT:", "True"}},
       1, false, {7, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    items_.values = c.items;
    model->switches = c.switches;
    QdvResetItemDefaults(context_, false);
    context_->pdev = &model_pdev;
    ASSERT_EQ(QdvPrepareJob(context_, sample_->printer()), 0);
    context_->pdev = &pdev_;
    ASSERT_EQ(QdvOpenJob(context_, u"Report"), 0);
    QdvFontTableSet fonts = QdvCurrentFontTables();
    EXPECT_EQ(fonts.count, c.fonts.count);
    EXPECT_EQ(fonts.table, c.fonts.table);
    ASSERT_NE(context_->job.colour_test, nullptr);
    auto* store = static_cast<QdvTempStream*>(context_->job.image_stream);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->depth, c.depth);
    EXPECT_EQ(context_->job.image_rotation != nullptr, c.rotation);
    // An image store that holds a file loses it with the job.
    ASSERT_EQ(QdvStreamOpen(store), 0);
    const std::u16string file = store->name;
    EXPECT_EQ(QdvDrvEndDoc(context_), 0);
    EXPECT_FALSE(std::filesystem::exists(*pal::ToLinuxPath(file)));
    EXPECT_EQ(context_->job.colour_test, nullptr);
    EXPECT_EQ(context_->job.image_stream, nullptr);
    EXPECT_EQ(context_->job.image_rotation, nullptr);
    QdvReleaseJob(context_);
  }
}

TEST(JobHead, BannerLineOneClampsTheVersion) {
  EXPECT_EQ(QdvBannerLine1(0x01010400), "%KVQDV-1.5.1%\n");
  EXPECT_EQ(QdvBannerLine1(0x01030000), "%KVQDV-2.0.25%\n");
  EXPECT_EQ(QdvBannerLine1(0x01010900), "%KVQDV-1.9.0%\n");
  EXPECT_EQ(QdvBannerLine1(0x01010800), "%KVQDV-1.8.0%\n");
}

TEST_F(Job, DocumentWithoutPagesWritesNothing) {
  ASSERT_NE(Enable(), nullptr);
  DWORD job = StartSpoolJob();
  ASSERT_EQ(QdvPrepareJob(context_, sample_->printer()), 0);
  ASSERT_EQ(QdvOpenJob(context_, u"Report"), 0);
  EXPECT_EQ(QdvWriteRaw(context_, 3, "raw"), -1);  // no job output yet
  EXPECT_EQ(QdvDrvEndDoc(context_), 0);
  QdvReleaseJob(context_);
  QdvReleaseJob(context_);  // DisablePDEV releases again: harmless
  EXPECT_EQ(EndSpoolJob(job), "");
}

TEST_F(Job, HeadAndTailFrameOneAndSeveralPages) {
  ASSERT_NE(Enable(), nullptr);
  for (int pages : {1, 3}) {
    SCOPED_TRACE(pages);
    DWORD job = 0;
    ASSERT_NO_FATAL_FAILURE(JobWithPages(pages, &job));
    EXPECT_EQ(QdvDrvEndDoc(context_), 0);
    QdvReleaseJob(context_);
    auto decoded = qdvdecode::DecodeJob(EndSpoolJob(job));
    ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
    EXPECT_EQ(decoded.head, engine_test::SampleJobHead());
    std::string codes = "EA FA EP EP EP";
    for (int i = 0; i < pages; ++i) codes += " FB ED";
    EXPECT_EQ(decoded.Codes(), codes + " EP EB");
    EXPECT_EQ(decoded.commands[1].Text(), "FA 1 600");
    // The stamp comment: time, document and port.
    EXPECT_NE(decoded.commands[2].operands.find("][Report]["), std::string::npos) << decoded.commands[2].operands;
    // Which device data and system made the job, and the build.
    EXPECT_NE(decoded.commands[3].operands.find("ms][Lumeno4200.ddd:1010900:1010900]["), std::string::npos)
        << decoded.commands[3].operands;
    EXPECT_NE(decoded.commands[3].operands.find("][1010900]\"'"), std::string::npos) << decoded.commands[3].operands;
    EXPECT_NE(decoded.commands[4].operands.find("ms][PF06120101][DRV-x64]\"'"), std::string::npos);
    EXPECT_NE(decoded.commands.end()[-2].operands.find("ms]EndJob\"'"), std::string::npos);
    // The pages here come without their set-up: no page lines.
    EXPECT_EQ(decoded.tail, engine_test::SampleJobTail("COLOR", pages, 0));
  }
}

TEST_F(Job, HeadEntersTheLanguageTheModelNames) {
  ASSERT_NE(Enable(), nullptr);
  auto model = std::make_unique<SettingsModel>();
  model->features = {{"PDLKind", "QDV"}};
  pdev_.SetManager(std::move(model));
  DWORD job = 0;
  ASSERT_NO_FATAL_FAILURE(JobWithPages(1, &job));
  EXPECT_EQ(QdvDrvEndDoc(context_), 0);
  QdvReleaseJob(context_);
  auto decoded = qdvdecode::DecodeJob(EndSpoolJob(job));
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  EXPECT_EQ(decoded.head.rfind("\x1B%-12345X@PJL ", 0), 0u);
  // A QDV job's header ends its lines with a line feed alone.
  EXPECT_NE(decoded.head.find("@PJL ENTER LANGUAGE=QDV\n%KVQDV-1.9.0%\n%WINNT-"), std::string::npos) << decoded.head;
}

TEST_F(Job, PrintToFileWritesTheSameJobToTheFileAndTheSpoolJob) {
  ASSERT_NE(Enable(), nullptr);
  DWORD job = StartSpoolJob();
  ASSERT_EQ(QdvPrepareJob(context_, sample_->printer()), 0);
  ASSERT_EQ(QdvOpenJob(context_, u"Report"), 0);
  // As a stored job's file is set up: the file beside the printer output.
  QdvOutput* out = QdvJobOutput(context_);
  ASSERT_EQ(QdvOpenOutputFile(out, u"C:\\Report.prn"), 0);
  ASSERT_EQ(QdvSetOutputKind(out, kQdvOutputPrinterAndFile), 0);
  ASSERT_EQ(QdvBeginJobOutput(context_), 0);
  std::string big(5000, 'p');  // more than the buffer holds: sent straight to both
  ASSERT_EQ(QdvCmdComment(out, static_cast<DWORD>(big.size()), big.data()), 0);
  ASSERT_EQ(QdvWriteRaw(context_, 3, "EP\x02"), 0);  // an inserted text: a two-byte comment
  ASSERT_EQ(QdvWriteRaw(context_, 2, "\"!"), 0);
  Pages(2);
  EXPECT_EQ(QdvDrvEndDoc(context_), 0);
  QdvReleaseJob(context_);
  const std::string spooled = EndSpoolJob(job);
  std::ifstream in(*pal::ToLinuxPath(u"C:\\Report.prn"), std::ios::binary);
  const std::string filed(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(filed, spooled);
  auto decoded = qdvdecode::DecodeJob(filed);
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  EXPECT_EQ(decoded.Codes().substr(0, 14), "EA FA EP EP EP");
  EXPECT_EQ(decoded.tail, engine_test::SampleJobTail("COLOR", 2, 0));
}

// A job whose pages wait in the page store and go out in another order.
class StoredJob : public Job {
 protected:
  void StorePages(int count) {
    QdvOutput* out = QdvJobOutput(context_);
    ASSERT_EQ(QdvPageStoreBegin(out, 1, 2), 0);
    for (int page = 1; page <= count; ++page) {
      ASSERT_EQ(QdvPageStoreStartPage(out, static_cast<WORD>(page)), 0);
      std::string text = "page " + std::to_string(page);
      ASSERT_EQ(QdvCmdComment(out, static_cast<DWORD>(text.size()), text.data()), 0);
      ASSERT_EQ(QdvPageStoreMark(out, kQdvMarkerPageEnd, 0, nullptr), 0);
      ASSERT_EQ(QdvPageStoreMark(out, kQdvMarkerLogicalEnd, 0, nullptr), 0);
      ASSERT_EQ(QdvPageStoreEndPage(out), 0);
      ++QdvLogicalPagesWritten(context_);
    }
  }
  std::u16string Area() {
    std::u16string name = QdvJobOutput(context_)->stream.name;
    return name.substr(0, name.rfind(u'\\') + 1);
  }
  // The engine's temporary files and their records.
  static size_t FilesIn(const std::u16string& area) {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(*pal::ToLinuxPath(area))) n += entry.is_regular_file();
    return n;
  }
  static size_t Records() {
    pal::RegKey key;
    if (pal::RegKey::Open(HKEY_LOCAL_MACHINE, QdvEngineRegistryKey() + u"TempFile", KEY_READ, key) != ERROR_SUCCESS)
      return 0;
    return key.SubKeyNames().size();
  }
};

TEST_F(StoredJob, StoredPagesReachTheSpoolJobInTheOrderReplayed) {
  ASSERT_NE(Enable(), nullptr);
  DWORD job = 0;
  ASSERT_NO_FATAL_FAILURE(JobWithPages(0, &job));
  ASSERT_NO_FATAL_FAILURE(StorePages(3));
  // The records follow the printer's own registry root.
  EXPECT_EQ(QdvEngineRegistryKey(), u"Software\\Orbel\\Lumeno 4200\\");
  const std::u16string area = Area();
  EXPECT_EQ(FilesIn(area), 1u);
  EXPECT_EQ(Records(), 1u);
  QdvOutput* out = QdvJobOutput(context_);
  for (WORD page : {3, 1, 2}) ASSERT_TRUE(qdvtest::ReplayPage(out, page, out));
  EXPECT_EQ(QdvDrvEndDoc(context_), 0);
  QdvReleaseJob(context_);
  EXPECT_EQ(FilesIn(area), 0u);
  EXPECT_EQ(Records(), 0u);
  auto decoded = qdvdecode::DecodeJob(EndSpoolJob(job));
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  EXPECT_EQ(decoded.Codes(), "EA FA EP EP EP EP FB ED EP FB ED EP FB ED EP EB");
  for (int i : {0, 1, 2})
    EXPECT_EQ(decoded.commands[5 + 3 * i].operands.find(std::string("page ") + "312"[i]) != std::string::npos, true)
        << decoded.commands[5 + 3 * i].operands;
}

TEST_F(StoredJob, SpoolWriteFailureEndsTheJobAndLeavesNoFiles) {
  ASSERT_NE(Enable(), nullptr);
  DWORD job = 0;
  ASSERT_NO_FATAL_FAILURE(JobWithPages(0, &job));
  ASSERT_NO_FATAL_FAILURE(StorePages(2));
  const std::u16string area = Area();
  pal::spooler::SetWriteFaults(0, 0);  // the next write to the spool job fails
  EXPECT_EQ(QdvDrvEndDoc(context_), -1);
  QdvReleaseJob(context_);
  pal::spooler::SetWriteFaults(0, -1);
  EXPECT_EQ(FilesIn(area), 0u);
  EXPECT_EQ(Records(), 0u);
  EXPECT_FALSE(qdvdecode::DecodeJob(EndSpoolJob(job)).ok());
}

TEST_F(StoredJob, FilesLeftByAnAbandonedJobGoWhenTheNextJobOpens) {
  ASSERT_NE(Enable(), nullptr);
  DWORD job = 0;
  ASSERT_NO_FATAL_FAILURE(JobWithPages(0, &job));
  ASSERT_NO_FATAL_FAILURE(StorePages(1));
  const std::u16string area = Area();
  // The engine stops without cleaning up (the spooler process ended): only
  // the handle goes, the file and its record stay.
  QdvTempStream* stream = &QdvJobOutput(context_)->stream;
  CloseHandle(stream->file);
  stream->file = INVALID_HANDLE_VALUE;
  stream->name[0] = 0;
  QdvReleaseJob(context_);
  EndSpoolJob(job);
  ASSERT_EQ(FilesIn(area), 1u);
  ASSERT_EQ(Records(), 1u);
  job = StartSpoolJob();
  ASSERT_EQ(QdvPrepareJob(context_, sample_->printer()), 0);
  ASSERT_EQ(QdvOpenJob(context_, u"Next"), 0);
  EXPECT_EQ(FilesIn(area), 0u);
  EXPECT_EQ(Records(), 0u);
  EXPECT_EQ(QdvDrvEndDoc(context_), 0);
  EndSpoolJob(job);
}

TEST_F(Job, FailedTrailerWriteFailsTheDocument) {
  ASSERT_NE(Enable(), nullptr);
  DWORD job = 0;
  ASSERT_NO_FATAL_FAILURE(JobWithPages(1, &job));
  pal::spooler::SetWriteFaults(0, 0);  // every write to the spool job fails from now on
  EXPECT_EQ(QdvDrvEndDoc(context_), -1);
  pal::spooler::SetWriteFaults(0, -1);
  EXPECT_EQ(QdvJobStateWord(context_) & (kQdvJobOpen | kQdvJobOutputBegun), 0u);
  QdvReleaseJob(context_);
  auto decoded = qdvdecode::DecodeJob(EndSpoolJob(job));
  EXPECT_FALSE(decoded.ok());
}

TEST_F(Job, AbortedDocumentWritesNoTrailer) {
  ASSERT_NE(Enable(), nullptr);
  DWORD job = 0;
  ASSERT_NO_FATAL_FAILURE(JobWithPages(1, &job));
  EXPECT_EQ(QdvCloseJob(context_), 0);
  EXPECT_EQ(QdvJobStateWord(context_), kQdvJobClosed);
  EXPECT_EQ(QdvCloseJob(context_), -1);
  EXPECT_EQ(QdvDrvEndDoc(context_), -1);
  EXPECT_EQ(QdvBeginJobOutput(context_), -1);
  QdvReleaseJob(context_);
  EXPECT_EQ(QdvJobStateWord(context_), 0u);
  auto decoded = qdvdecode::DecodeJob(EndSpoolJob(job));
  ASSERT_FALSE(decoded.ok());
  EXPECT_EQ(decoded.problems[0], "no job end (EB)");
  EXPECT_EQ(decoded.Codes(), "EA FA EP EP EP FB ED");
}

// The drawing gate lets nothing through once the job is closed, and the
// context keeps the error for the job's later steps.
TEST_F(Job, DrawingAfterTheJobClosedFailsAndMarksTheContext) {
  ASSERT_NE(Enable(), nullptr);
  DWORD job = 0;
  ASSERT_NO_FATAL_FAILURE(JobWithPages(1, &job));
  ASSERT_EQ(QdvCloseJob(context_), 0);
  ASSERT_FALSE(context_->state & kQdvContextError);
  EXPECT_EQ(QdvBeginDrawing(context_), -1);
  EXPECT_TRUE(context_->state & kQdvContextError);
  EXPECT_FALSE(QdvJobStateWord(context_) & kQdvSomethingDrawn) << "nothing is marked drawn";
  QdvReleaseJob(context_);
  EndSpoolJob(job);
}

TEST_F(Job, OutputBeginTakesTheSettingsAgain) {
  ASSERT_NE(Enable(), nullptr);
  struct Case {
    const char* name;
    std::map<WORD, DWORD> then;
    int result;
    DWORD duplex, pdl_version;
  } cases[] = {
      {"two-sided and a newer device", {{16, 2}, {8205, 0x01020005}}, 0, 2, 0x01020005},
      {"a duplex value the job cannot take", {{16, 7}}, -1, 1, 0x01010900},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is a document of its own, with its own information, as
    // StartDoc gives it.
    GiveDocument();
    items_.values = {{16, 1}, {12, 2}};
    QdvResetItemDefaults(context_, false);
    DWORD job = StartSpoolJob();
    ASSERT_EQ(QdvPrepareJob(context_, sample_->printer(), "SamplePrint"), 0);
    ASSERT_EQ(QdvOpenJob(context_, u"Report"), 0);
    // The device context is reset before the first page.
    for (const auto& [item, value] : c.then) items_.values[item] = value;
    QdvResetItemDefaults(context_, false);
    EXPECT_EQ(QdvBeginJobOutput(context_), c.result);
    QdvJobRecord* r = QdvJob(context_);
    EXPECT_EQ(r->duplex, c.duplex);
    EXPECT_EQ(r->pdl_version, c.pdl_version);
    EXPECT_EQ(r->job_type, 2u);  // kept
    EXPECT_EQ(r->copies, 2);
    // A job whose output cannot begin is closed at once.
    EXPECT_EQ((QdvJobStateWord(context_) & kQdvJobClosed) != 0, c.result != 0);
    if (c.result == 0) {
      EXPECT_EQ(QdvDrvEndDoc(context_), 0);
    }
    QdvReleaseJob(context_);
    EndSpoolJob(job);
  }
}

TEST_F(Job, InserterCoverSheetOpensAJobWhosePagesGoOutAsTheyCome) {
  ASSERT_NE(Enable(), nullptr);
  for (const bool inserter : {false, true}) {
    SCOPED_TRACE(inserter);
    GiveDocument();
    items_.values = {{8205, 0x01020005}};
    if (inserter) items_.values.insert({{332, 2}, {333, 7}});
    QdvResetItemDefaults(context_, false);
    DWORD job = 0;
    ASSERT_NO_FATAL_FAILURE(JobWithPages(1, &job));
    EXPECT_EQ(QdvJob(context_)->inserter_mode, inserter ? 2u : 0u);
    EXPECT_EQ(QdvJob(context_)->any_special, 0u);
    EXPECT_EQ(QdvDrvEndDoc(context_), 0);
    QdvReleaseJob(context_);
    auto decoded = qdvdecode::DecodeJob(EndSpoolJob(job));
    ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
    const std::string codes = decoded.Codes();
    // The blank sheet from the inserter's tray comes after the head and
    // before the document's page.
    const size_t head = codes.find("EP EP EP"), page = codes.rfind("FB ED");
    ASSERT_NE(head, std::string::npos) << codes;
    ASSERT_NE(page, std::string::npos) << codes;
    const std::string between = codes.substr(head + 8, page - head - 8);
    EXPECT_EQ(between.find("Ec") != std::string::npos, inserter) << codes;
  }
}

TEST_F(Job, OpenWithoutPrinterFails) {
  ASSERT_NE(Enable(), nullptr);
  ASSERT_EQ(QdvPrepareJob(context_, nullptr), 0);
  EXPECT_EQ(QdvOpenJob(context_, nullptr), -1);
  EXPECT_EQ(QdvJobOutput(context_)->kind, kQdvOutputNone);
}

}  // namespace
