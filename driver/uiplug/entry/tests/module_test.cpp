// The module's COM entry: class objects, the factory, the object and lock
// counts that decide unloading, and the delayed unload of older systems.
#include <chrono>
#include <thread>

#include "entry_fixture.h"
#include "pal/modules.h"

namespace {

using entry_test::EntryTest;
using entry_test::kPlugin;

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
using CanUnloadNowFn = HRESULT (*)();

constexpr CLSID kOemUIClass = pal::printcore::CLSID_OEMUI;
constexpr CLSID kTicketClass = {0x91723892, 0x45D2, 0x48E2, {0x9E, 0xC9, 0x56, 0x23, 0x79, 0xDA, 0xF9, 0x92}};
constexpr CLSID kOtherClass = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
// An interface no plug-in object answers.
constexpr IID kOtherInterface = {0x87654321, 0x4321, 0x4321, {8, 7, 6, 5, 4, 3, 2, 1}};

// Loads the plug-in through its exported entry points and holds one module reference of its own
// for the test's length. Object and lock counts belong to the loaded module, so a test that leaves
// an object or lock behind sees it in the next DllCanUnloadNow answer.
class ModuleTest : public EntryTest {
 protected:
  void SetUp() override {
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, so every
    // member has to keep its null default until it is set.
    ASSERT_NE(Install(), nullptr);
    module_ = LoadLibraryW(kPlugin.c_str());
    ASSERT_NE(module_, nullptr);
    get_ = reinterpret_cast<GetClassObjectFn>(GetProcAddress(module_, "DllGetClassObject"));
    can_unload_ = reinterpret_cast<CanUnloadNowFn>(GetProcAddress(module_, "DllCanUnloadNow"));
    ASSERT_TRUE(get_ && can_unload_);
  }
  void TearDown() override {
    // Null after a failed load, or when a test has dropped the reference itself and cleared the
    // member; a second FreeLibrary would take a reference the fixture does not own.
    if (module_) FreeLibrary(module_);
    EntryTest::TearDown();
  }
  // The caller owns the returned reference and must release it. EXPECT does not stop the test, so
  // a refused class comes back as null and callers check for it.
  IClassFactory* Factory(REFCLSID clsid = kOemUIClass) {
    IClassFactory* factory = nullptr;
    EXPECT_EQ(get_(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    return factory;
  }

  HMODULE module_ = nullptr;
  GetClassObjectFn get_ = nullptr;
  CanUnloadNowFn can_unload_ = nullptr;
};

// A class, an interface and the answer.
struct Case {
  const char* name;
  CLSID clsid;
  IID iid;
  HRESULT expected;
};

TEST_F(ModuleTest, ClassObjectsAreServedForBothClassesAndFactoryInterfacesOnly) {
  const Case cases[] = {
      {"IClassFactory of the user-interface class", kOemUIClass, IID_IClassFactory, S_OK},
      {"IUnknown of the user-interface class", kOemUIClass, IID_IUnknown, S_OK},
      {"IClassFactory of the print-ticket class", kTicketClass, IID_IClassFactory, S_OK},
      {"an unknown class", kOtherClass, IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
      {"the factory asked for a plug-in interface", kOemUIClass, IID_IPrintOemUI2, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A non-null start value shows that a refused call clears the out pointer: if the module left
    // it alone, p would still be 1 and the null check below would fail.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(get_(c.clsid, c.iid, &p), c.expected);
    if (c.expected == S_OK) {
      ASSERT_NE(p, nullptr);
      // Asked while the factory is still referenced: only objects and server locks count, so a
      // client that keeps nothing but a factory does not hold the module.
      EXPECT_EQ(can_unload_(), S_OK) << "a factory is no object";
      static_cast<IUnknown*>(p)->Release();
    } else {
      EXPECT_EQ(p, nullptr);
    }
    EXPECT_EQ(can_unload_(), S_OK) << "no factory or object is left alive";
  }
  EXPECT_EQ(get_(kOemUIClass, IID_IClassFactory, nullptr), E_POINTER);
}

// Either class gives either object. IUnknown and the user-interface interfaces make the
// user-interface object even through the print-ticket class, and the provider interface makes the
// provider even through the user-interface class.
TEST_F(ModuleTest, TheInterfaceAskedForDecidesTheObject) {
  struct ObjectCase {
    const char* name;
    CLSID clsid;
    IID iid;
    HRESULT expected;
    // Tells the two kinds of object apart after creation, which the returned pointer alone cannot
    // do for an IUnknown request. The failing row never reads it.
    IID object;  // an interface the object made answers
  };
  const ObjectCase cases[] = {
      {"IUnknown", kOemUIClass, IID_IUnknown, S_OK, IID_IPrintOemUI2},
      {"IPrintOemUI", kOemUIClass, IID_IPrintOemUI, S_OK, IID_IPrintOemUI2},
      {"IPrintOemUI2", kOemUIClass, IID_IPrintOemUI2, S_OK, IID_IPrintOemUI2},
      {"IUnknown through the print-ticket class", kTicketClass, IID_IUnknown, S_OK, IID_IPrintOemUI2},
      {"IPrintOemUI2 through the print-ticket class", kTicketClass, IID_IPrintOemUI2, S_OK, IID_IPrintOemUI2},
      {"the provider through its class", kTicketClass, IID_IPrintOemPrintTicketProvider, S_OK,
       IID_IPrintOemPrintTicketProvider},
      {"the provider through the user-interface class", kOemUIClass, IID_IPrintOemPrintTicketProvider, S_OK,
       IID_IPrintOemPrintTicketProvider},
      {"an interface without an object", kOemUIClass, kOtherInterface, E_NOINTERFACE, IID_IUnknown},
  };
  for (const ObjectCase& c : cases) {
    SCOPED_TRACE(c.name);
    IClassFactory* factory = Factory(c.clsid);
    ASSERT_NE(factory, nullptr);
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(nullptr, c.iid, &p), c.expected);
    // The factory goes before the object is used, so the object has to live without it, and the
    // S_FALSE below can come from the object alone.
    factory->Release();
    if (c.expected == S_OK) {
      ASSERT_NE(p, nullptr);
      void* object = nullptr;
      // A successful query adds a second reference. Both are released below, and only then may the
      // module answer S_OK again.
      EXPECT_EQ(static_cast<IUnknown*>(p)->QueryInterface(c.object, &object), S_OK);
      EXPECT_EQ(can_unload_(), S_FALSE) << "a live object keeps the module";
      if (object) static_cast<IUnknown*>(object)->Release();
      static_cast<IUnknown*>(p)->Release();
    } else {
      EXPECT_EQ(p, nullptr);
    }
    EXPECT_EQ(can_unload_(), S_OK);
  }
}

TEST_F(ModuleTest, AggregationAndMissingOutPointersAreRefused) {
  IClassFactory* factory = Factory();
  ASSERT_NE(factory, nullptr);
  void* p = reinterpret_cast<void*>(1);
  // Any non-null outer object serves here. IUnknown is the one interface COM allows an aggregating
  // caller to ask for, so the refusal is for the aggregation and not for the interface.
  EXPECT_EQ(factory->CreateInstance(factory, IID_IUnknown, &p), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(can_unload_(), S_OK) << "nothing was built";
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(factory->QueryInterface(IID_IPrintOemUI2, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  factory->Release();
}

TEST_F(ModuleTest, ServerLocksAndLiveObjectsKeepTheModule) {
  IClassFactory* factory = Factory();
  ASSERT_NE(factory, nullptr);
  // Locks are counted, not switched: two locks less one unlock leave 1 and S_FALSE, and the second
  // unlock brings 0 and S_OK. A plain flag would already allow unloading after the first unlock.
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(can_unload_(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(can_unload_(), S_OK);

  IUnknown* object = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
  factory->Release();
  EXPECT_EQ(can_unload_(), S_FALSE);
  // The extra reference comes and goes while the object lives on. The module counts objects, so
  // this Release, which is not the last one, must leave the answer at S_FALSE.
  object->AddRef();
  object->Release();
  EXPECT_EQ(can_unload_(), S_FALSE);
  object->Release();
  EXPECT_EQ(can_unload_(), S_OK);
}

// Whether the module is still mapped once the test's own reference is gone;
// waits up to `limit` for it to go.
bool GoneWithin(std::chrono::milliseconds limit) {
  // The lookup comes before the deadline check, so a limit of zero still looks once. The result is
  // true once the module is gone and false when time runs out first.
  const auto end = std::chrono::steady_clock::now() + limit;
  // GetModuleHandleW adds no reference, so the polling itself does not keep the module mapped.
  while (GetModuleHandleW(u"uiplug.dll")) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// Before Windows 7 an unload query pins the module for two seconds, one pin
// at a time; from Windows 7 on nothing is pinned.
TEST_F(ModuleTest, OlderSystemsPinTheModuleOnceForTwoSecondsPerUnloadQuery) {
  using std::chrono::milliseconds;
  // The fixture's own reference would hide every unload below, so it is dropped first, and the
  // member is cleared to keep TearDown from freeing it again.
  FreeLibrary(module_);
  module_ = nullptr;
  ASSERT_TRUE(GoneWithin(milliseconds(0)));
  auto load = [] {
    HMODULE m = LoadLibraryW(kPlugin.c_str());
    return std::pair{m, reinterpret_cast<CanUnloadNowFn>(GetProcAddress(m, "DllCanUnloadNow"))};
  };

  // Version 6.0 lies just below Windows 7, which is 6.1. It is set before the load, so the module
  // finds it from its first call on.
  sandbox_.Set("windows.version", "6.0.6002");
  {
    SCOPED_TRACE("two queries within two seconds");
    auto [m, query] = load();
    EXPECT_EQ(query(), S_OK);
    // Counted from the first query: the second comes at 1.0 s, the first pin ends at 2.0 s and the
    // test lets go at 2.5 s. The wait ends near 2.7 s, before the 3.0 s at which a second pin
    // would end.
    std::this_thread::sleep_for(milliseconds(1000));
    EXPECT_EQ(query(), S_OK);
    // The first pin has gone by now; a second one would hold the module
    // for another half second.
    std::this_thread::sleep_for(milliseconds(1500));
    FreeLibrary(m);
    EXPECT_TRUE(GoneWithin(milliseconds(200)));
  }
  {
    SCOPED_TRACE("a query after the pin's thread has run");
    auto [m, query] = load();
    EXPECT_EQ(query(), S_OK);
    // Longer than the two seconds of a pin, so the next query finds none running and starts a new
    // one, which outlasts the FreeLibrary below.
    std::this_thread::sleep_for(milliseconds(2500));
    EXPECT_EQ(query(), S_OK);
    FreeLibrary(m);
    EXPECT_NE(GetModuleHandleW(u"uiplug.dll"), nullptr) << "pinned again";
    EXPECT_TRUE(GoneWithin(std::chrono::seconds(6)));
  }
  {
    SCOPED_TRACE("Windows 7");
    sandbox_.Set("windows.version", "6.1.7601");
    auto [m, query] = load();
    EXPECT_EQ(query(), S_OK);
    FreeLibrary(m);
    // No waiting time: without a pin, FreeLibrary itself must unmap the module.
    EXPECT_TRUE(GoneWithin(milliseconds(0)));
  }
}

}  // namespace
