// The module loaded and unloaded twice in one process: each load makes its
// process-wide tables and locks before the first entry point runs and the
// unload frees them (what is left behind shows as a leak under the
// sanitizers), and the second load serves objects as the first did.
#include "entry_fixture.h"
#include "pal/modules.h"

namespace {

using entry_test::EntryTest;
using entry_test::kPlugin;

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
using CanUnloadNowFn = HRESULT (*)();

class ModuleReload : public EntryTest {};

TEST_F(ModuleReload, TwoLoadsInOneProcessEachServeAndLeaveNothing) {
  ASSERT_NE(Install(), nullptr);
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    HMODULE module = LoadLibraryW(kPlugin.c_str());
    ASSERT_NE(module, nullptr);
    auto get = reinterpret_cast<GetClassObjectFn>(GetProcAddress(module, "DllGetClassObject"));
    auto canUnload = reinterpret_cast<CanUnloadNowFn>(GetProcAddress(module, "DllCanUnloadNow"));
    ASSERT_TRUE(get && canUnload);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(get(pal::printcore::CLSID_OEMUI, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    IUnknown* object = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
    if (object) object->Release();
    factory->Release();
    EXPECT_EQ(canUnload(), S_OK);
    EXPECT_TRUE(FreeLibrary(module));
  }
}

}  // namespace
