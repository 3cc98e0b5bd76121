/*
 * Turns the name of a layout element into a new UI object: a tab, a dialog or a property page.
 * Each create method first looks for the exact name in its own table, whose rows pair names with
 * functions that build a particular class. A name missing from the table falls back to the type
 * the layout gives it, which selects a generic class or ends in null. The objects are handed out
 * as raw pointers and the creator keeps no reference to them. Running out of memory also shows up
 * as null.
 */
#include "DspCreator.h"

#include <memory>
#include <new>
#include <string_view>

#include "DisplayClasses.h"
#include "DspAdvanced.h"

namespace Kvpf {

namespace {

template <typename Product>
struct Row {
  std::string_view name;
  // Null for a class that comes with a later part of the plug-in: the
  // name then gives nothing.
  Product* (*make)(CSystemUIInfo&, IDataMgr&, const std::string&, bool);
};

// Wraps the constructor of Class in a function that returns the base type Product, so that rows
// for different classes fit one function-pointer type. The name is passed on, which lets one class
// serve several rows.
template <typename Class, typename Product>
Product* Make(CSystemUIInfo& info, IDataMgr& data, const std::string& name, bool permission) {
  return new Class(info, data, name, permission);
}

// ---- tree-view tabs: made and initialised at once.
template <typename Class>
CDspBase* MakeTree(CSystemUIInfo& info, IDataMgr& data, const std::string& name, bool permission) {
  // The unique_ptr frees the tab if Initialize throws; release hands it over only once it is
  // ready.
  auto tab = std::make_unique<Class>(info, data, name, permission);
  tab->Initialize();
  return tab.release();
}
// ---- end of the tree-view tabs

const Row<CDspBase> kTabs[] = {
    {"TAB_T003_PaperOutput", &Make<CTabPaperOutput, CDspBase>},
    {"TAB_T019_General", &Make<CTabGeneral, CDspBase>},
    {"TAB_T007_Advanced", &MakeTree<CDspAdvanced>},
    {"TAB_T007_Advanced_Mono", &MakeTree<CDspAdvanced>},
    {"TAB_T008_AdvancedConfiguration", &MakeTree<CDspAdvancedConfiguration>},
    {"TAB_T010_SpecialPages", &Make<CTabSepcialPage, CDspBase>},
    {"TAB_T006_LayoutWatermark", &Make<CTabLayoutWatermark, CDspBase>},
    {"TAB_T013_Basic", &Make<CTabBasic, CDspBase>},
    {"TAB_T013_Basic_Heron", &Make<CTabBasic, CDspBase>},
    {"TAB_T014_WatermarkForm", &Make<CTabWatermarkForm, CDspBase>},
    {"TAB_T012_Fax", &Make<CTabFax, CDspBase>},
    {"TAB_T001_Configuration", &Make<CTabConfiguration, CDspBase>},
    {"TAB_T016_TrayOutput", &Make<CTabTrayOutput, CDspBase>},
    {"TAB_T016_TrayOutput_Heron", &Make<CTabTrayOutput, CDspBase>},
    {"TAB_T018_PerfectBinding", &Make<CTabPerfectBinding, CDspBase>},
};

const Row<CDspDlg> kDialogs[] = {
    {"DLG_D066_AdvancedTraySelection", &Make<CDlgAdvancedTraySelection, CDspDlg>},
    {"DLG_D008_SeparatorsCovers", &Make<CDlgSeparatorsCovers, CDspDlg>},
    {"DLG_D009_TransparencySeparators", &Make<CDlgTransparencySeparators, CDspDlg>},
    {"DLG_D060_TransparencySeparators", &Make<CDlgTransparencySeparators, CDspDlg>},
    {"DLG_D018_SaveSetting", &Make<CDlgSaveSetting, CDspDlg>},
    {"DLG_D019_LoadSetting", &Make<CDlgLoadSetting, CDspDlg>},
    {"DLG_D026_EditWatermark", &Make<CDlgEditWatermark, CDspDlg>},
    {"DLG_D029_About", &Make<CDlgAbout, CDspDlg>},
    {"DLG_D029_About_KV", &Make<CDlgAbout, CDspDlg>},
    {"DLG_D029_About_Orbel", &Make<CDlgAbout, CDspDlg>},
    {"DLG_D030_EnterUserDetails", &Make<CDlgEnterUserDetails, CDspDlg>},
    {"DLG_D035_AddCovers", &Make<CDlgAddCovers, CDspDlg>},
    {"DLG_D036_AddInserts", &Make<CDlgAddInserts, CDspDlg>},
    {"DLG_D037_AddExceptions", &Make<CDlgAddExceptions, CDspDlg>},
    {"DLG_D034_SpecifyPaperSize", &Make<CDlgSpecifyPaperSize, CDspDlg>},
    {"DLG_D010_MixedSizeSettings", &Make<CDlgMixedSizeSettings, CDspDlg>},
    {"DLG_D010_MixedSizeSettings_Second", &Make<CDlgMixedSizeSettings, CDspDlg>},
    // Without the DLG_ prefix, as the layouts have always named it.
    {"D032_InstallableOptions", &Make<CDlgSpecifyPaperSize, CDspDlg>},
    {"DLG_D045_SpecialPages", &Make<CDlgSepcialPage, CDspDlg>},
    {"DLG_D040_SPSpecifyPaperSize", &Make<CDlgSPSpecifyPaperSize, CDspDlg>},
    {"DLG_D040_SPSpecifyPaperSize2nd", &Make<CDlgSPSpecifyPaperSize2nd, CDspDlg>},
    {"DLG_D052_CustomForm", &Make<CDlgCustomForm, CDspDlg>},
    {"DLG_D016_BookletCreation", &Make<CDlgBookletCreation, CDspDlg>},
    {"DLG_D025_BookletFinishing", &Make<CDlgBookletCreation, CDspDlg>},
    {"DLG_D048_EditSetting", &Make<CDlgEditSetting, CDspDlg>},
    {"DLG_D058_SaveSetting", &Make<CDlgFavoriteSaveSetting, CDspDlg>},
    {"DLG_D059_TrimmerSquareFold", &Make<CDlgTrimmerSquareFold, CDspDlg>},
    {"DLG_D014_Folding", &Make<CDlgFolding, CDspDlg>},
    {"DLG_D014_FoldingWithTrimmer", &Make<CDlgFolding, CDspDlg>},
    {"DLG_D061_PosterBooklet", &Make<CDlgPosterBooklet, CDspDlg>},
    {"DLG_D061_PosterBookletWithTrimmer", &Make<CDlgPosterBooklet, CDspDlg>},
    {"DLG_D061_PosterBooklet_Creep", &Make<CDlgPosterBooklet, CDspDlg>},
    {"DLG_D061_PosterBookletWithTrimmer_Creep", &Make<CDlgPosterBooklet, CDspDlg>},
    {"DLG_D001_Accounting", &Make<CDlgAccounting, CDspDlg>},
    {"DLG_D002_SecurePrint", &Make<CDlgSecurePrint, CDspDlg>},
    {"DLG_D003_SamplePrint", &Make<CDlgSamplePrint, CDspDlg>},
    {"DLG_D081_Navi", &Make<CDlgNavi, CDspDlg>},
};

// Rows here and in kDialogs need a real function, because CreatePropPage and CreateDlg call make
// without a null test. Only CreateTab accepts a null one.
const Row<CDspPropPage> kPages[] = {
    {"CTAB_C002_ProFileSettings", &Make<CDlgProFileSettings, CDspPropPage>},
    {"CTAB_C004_EdgeErase", &Make<CPropPageEdgeErase, CDspPropPage>},
    {"CTAB_C008_BodyFinishingSettings", &Make<CDlgBodyFinishingSettings, CDspPropPage>},
};

// A linear search for an exact, case-sensitive match; the first row wins if a name is repeated.
// The returned pointer stays valid because the tables are static.
template <typename Product, size_t N>
const Row<Product>* FindRow(const Row<Product> (&rows)[N], const std::string& name) {
  for (const auto& row : rows)
    if (row.name == name) return &row;
  return nullptr;
}

// The layout's element type of a name; 0 when the layout does not hold it.
int TypeOf(IDataMgr& data, const std::string& name) {
  // A failed query becomes type 0, so a name the layout does not know does not leave the create
  // methods as an exception.
  try {
    return data.GetLayoutTypeID(name);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

CDspBase* CDspCreator::CreateTab(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, bool permission,
                                 const std::string& name) {
  try {
    // A matching row decides the outcome alone: a null make gives null here and does not fall
    // through to the generic CDspTab below.
    if (const auto* row = FindRow(kTabs, name)) return row->make ? row->make(uiInfo, dataMgr, name, permission) : nullptr;
    if (TypeOf(dataMgr, name) == kLayoutTab) return new CDspTab(uiInfo, dataMgr, name, permission);
  } catch (const std::bad_alloc&) {
  }
  // Reached for a name of another layout type and after a failed allocation, so the result does
  // not tell the two apart.
  return nullptr;
}

CDspDlg* CDspCreator::CreateDlg(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, bool permission,
                                const std::string& name) {
  try {
    // The table comes before the layout type, so a listed name gets its own class whatever type
    // the layout reports.
    if (const auto* row = FindRow(kDialogs, name)) return row->make(uiInfo, dataMgr, name, permission);
    switch (TypeOf(dataMgr, name)) {
      case kLayoutPropSheet: {
        auto sheet = std::make_unique<CDspPropSheet>(uiInfo, dataMgr, name, permission);
        // The pages are made after the constructor has finished; until release, the unique_ptr
        // deletes the sheet if CreatePages throws.
        sheet->CreatePages();
        return sheet.release();
      }
      case kLayoutDialog:
        return new CDspDlg(uiInfo, dataMgr, name, permission);
      default:
        break;
    }
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

CDspPropPage* CDspCreator::CreatePropPage(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, bool permission,
                                          const std::string& name) {
  try {
    // Asked ahead of the table, so the layout is queried for listed names too; the answer counts
    // only when no row matches.
    const int type = TypeOf(dataMgr, name);
    if (const auto* row = FindRow(kPages, name)) return row->make(uiInfo, dataMgr, name, permission);
    if (type == kLayoutPropPage) return new CDspPropPage(uiInfo, dataMgr, name, permission);
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

}  // namespace Kvpf
