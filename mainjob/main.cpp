// The package's main job on the bundled sample data.
//
// Runs the road the package has so far, against the sandbox root in PAL_ROOT,
// and prints what each step did: the sample model is installed with the
// spooler, its device description is loaded as the driver loads it (parsed
// from its sources the first time, from the compiled cache after that), and a
// short summary of the description is printed.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "SampleInstall.h"
#include "description/DeviceDescription.h"
#include "description/DxdSingleton.h"
#include "layout/ResourceHandler.h"
#include "pal/root.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace {

using namespace Kvpf;

std::string Text(CDXDAccess& access, const DxdNodeHandle* parent, const char* keyword) {
  std::string value;
  return access.GetNthValueText(parent, keyword, 0, value) ? value : std::string("-");
}

void PrintSummary(CDeviceDescription_PlugIn* description, HANDLE printer) {
  CDXDAccess access(description);
  std::printf("  model:        %s (%s)\n", Text(access, nullptr, "*Product:").c_str(),
              Text(access, nullptr, "*ModelID:").c_str());
  std::printf("  folder:       %s\n", pal::ToUtf8(description->GetDescriptionFolder()).c_str());
  std::printf("  user key:     HKCU\\%s\n", pal::ToUtf8(GetUserRegistryRoot(printer)).c_str());

  std::vector<std::string> features;
  access.ReadValues(nullptr, "*Feature:", features);
  std::printf("  features:     %zu\n", features.size());
  for (const auto& f : features) {
    DxdNodeHandle feature;
    if (!access.FindEntryByValue(nullptr, "*Feature:", f.c_str(), feature)) continue;
    std::vector<std::string> options;
    access.ReadValues(&feature, "*Option:", options);
    std::printf("    %-16s %2zu options, default %s\n", f.c_str(), options.size(),
                Text(access, &feature, "*DefaultOption:").c_str());
  }
  for (const char* keyword : {"*ConstraintsArray:", "*ForcedConstraintsArray:"}) {
    std::vector<std::string> arrays;
    access.ReadValues(nullptr, keyword, arrays);
    size_t rules = 0;
    for (const auto& a : arrays) {
      DxdNodeHandle h;
      std::vector<std::string> r;
      if (access.FindEntryByValue(nullptr, keyword, a.c_str(), h)) access.ReadValues(&h, "*Constraint:", r);
      rules += r.size();
    }
    std::printf("  %-25s %zu arrays, %zu rules\n", keyword, arrays.size(), rules);
  }
  std::vector<std::string> tabs;
  access.ReadValues(nullptr, "*Tab:", tabs);
  std::printf("  tabs:         %zu\n", tabs.size());

  CResourceHandler resources(description->GetDescriptionFolder());
  std::u16string name;
  if (resources.LoadDefaultString(description, 1000, name))
    std::printf("  resources:    \"%s\" from the default string library\n", pal::ToUtf8(name).c_str());
  else
    std::printf("  resources:    default string library not found\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string samples = argc > 1 ? argv[1] : "samples";
  std::printf("Orbel package main job\n");
  std::printf("  sandbox root: %s\n", pal::Root().c_str());
  std::printf("  sample data:  %s\n", samples.c_str());
  try {
#ifdef LUMENO4200_RESOURCE_LIBRARY
    const std::filesystem::path library = LUMENO4200_RESOURCE_LIBRARY;
#else
    const std::filesystem::path library;
#endif
    HANDLE printer = mainjob::InstallSampleModel(samples, library);
    if (!printer) return 1;
    std::printf("Device description of the sample model\n");
    CDXDSingleton& loader = CDXDSingleton::GetInstance();
    CDeviceDescription_PlugIn* description = loader.GetDescription(printer);
    std::printf("  loaded from:  %s (stamp %08x)\n", loader.LoadedFrom().c_str(), description->GetStamp());
    PrintSummary(description, printer);
    // What the next process does: the cache written above serves it.
    CDXDSingleton next;
    next.GetDescription(printer);
    std::printf("  next process: loads from the %s\n", next.LoadedFrom().c_str());
    ClosePrinter(printer);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "main job failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
