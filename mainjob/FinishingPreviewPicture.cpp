// The finishing preview (DLG_D720_FinishingPreview in the sample's layout):
// the picture composed from its layers over the tiled background, as the
// tabs show it, for one colour page upright, eight pages per side printed
// on both sides with a staple, and a poster of one by three sheets. The
// sample's model names no "None" page layout and no 8-up: a data manager of
// the job's own answers those two settings over the model's.
#include "FinishingPreviewPicture.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "FinishingBitmap.h"
#include "LayoutBinding.h"
#include "Report.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"

namespace mainjob {
namespace {

using namespace Kvpf;

constexpr int kTemplate = 7200;

class AnsweringDataMgr : public CDataMgr {
 public:
  std::map<std::string, std::string> answers;
  HRESULT GetValue(const std::string& feature, std::string& out) override {
    auto it = answers.find(feature);
    if (it == answers.end()) return CDataMgr::GetValue(feature, out);
    out = it->second;
    return S_OK;
  }
};

struct Display {
  IDataMgr* data;
  CSystemUIInfo* ui;
  std::unique_ptr<CFinishingBitmap> picture;
};

INT_PTR PreviewProc(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* display = reinterpret_cast<Display*>(lparam);
  display->picture = std::make_unique<CFinishingBitmap>(*display->ui, *display->data, dialog,
                                                        "BMP_D720_FinishingBitmap");
  if (display->picture->Initialize(nullptr)) display->picture->OnInitDialog(0);
  return TRUE;
}

}  // namespace

bool PictureFinishingPreview(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  AnsweringDataMgr answering;
  answering.SetDeviceModelMgr(&mgr);
  answering.SetLayoutHandler(data.GetLayoutHandler());
  answering.SetResourceHandler(data.GetResourceHandler());
  answering.SetCstHandler(data.GetCstHandler());
  std::u16string libraries;
  HMODULE library =
      data.GetDefaultResourceDll("Layout", libraries) ? data.FindResourceModule(libraries, kTemplate, 5, 0) : nullptr;

  struct Case {
    const char16_t* name;
    const char16_t* caption;
    std::map<std::string, std::string> settings;  // set on the model
    std::map<std::string, std::string> answers;   // answered over it
  };
  const Case cases[] = {
      {u"DLG_D720_FinishingPreview-oneup",
       u"Finishing Preview (DLG_D720_FinishingPreview): one colour page upright, collated",
       {{"Duplex", "None"}, {"MultipleUp", "None"}, {"StapleInMenu", "Off"}},
       {{"PageLayout", "None"}}},
      {u"DLG_D720_FinishingPreview-8up-duplex-staple",
       u"Finishing Preview (DLG_D720_FinishingPreview): eight pages per side on both sides, one staple",
       {{"Duplex", "DuplexLongEdge"}, {"MultipleUp", "2Up"}, {"StapleInMenu", "Staple1"}},
       {{"PageLayout", "None"}, {"MultipleUp", "8Up"}}},
      {u"DLG_D720_FinishingPreview-poster-1x3",
       u"Finishing Preview (DLG_D720_FinishingPreview): a poster of one by three sheets, the strip over the page",
       {{"Duplex", "None"}, {"MultipleUp", "None"}, {"StapleInMenu", "Off"}, {"PosterMode", "1x3"}},
       {{"PageLayout", "Poster"}}},
  };
  // The public part of the settings, as a sheet hands it over: upright.
  DEVMODEW devmode{};
  devmode.dmSize = sizeof devmode;
  devmode.dmFields = DM_ORIENTATION | DM_COLLATE;
  devmode.dmOrientation = DMORIENT_PORTRAIT;
  devmode.dmCollate = DMCOLLATE_TRUE;
  DEVMODEW* previous = data.GetPublicDevmode();
  data.SetPublicDevmode(&devmode);
  mgr.Init(1);
  std::map<std::string, std::string> saved;
  for (const Case& c : cases)
    for (const auto& [feature, value] : c.settings) data.GetValue(feature, saved[feature]);

  const std::filesystem::path folder = OutputFolder() / "ui";
  pal::ui::Gallery gallery(pal::ToWindowsPath(folder));
  int pictured = 0;
  for (const Case& c : cases) {
    for (const auto& [feature, value] : c.settings) data.SetValue(feature, value);
    answering.answers = c.answers;
    Display display{&answering, &binding.ui, nullptr};
    HWND dialog = library ? CreateDialogParamW(reinterpret_cast<HINSTANCE>(library), MAKEINTRESOURCEW(kTemplate),
                                               nullptr, &PreviewProc, reinterpret_cast<LPARAM>(&display))
                          : nullptr;
    if (!dialog) continue;
    ShowWindow(dialog, SW_SHOW);
    pal::ui::PaintWindow(dialog);
    if (gallery.AddWindow(dialog, c.name, c.caption)) ++pictured;
    display.picture.reset();
    DestroyWindow(dialog);
  }
  for (const auto& [feature, value] : saved) data.SetValue(feature, value);
  data.SetPublicDevmode(previous);
  mgr.Init(1);
  answering.SetLayoutHandler(nullptr);
  answering.SetResourceHandler(nullptr);
  answering.SetCstHandler(nullptr);
  std::printf("  gallery:      %s (%d finishing previews: one page, 8-up on both sides stapled, poster 1x3)\n",
              (folder / "index.html").c_str(), pictured);
  return pictured == 3;
}

}  // namespace mainjob
