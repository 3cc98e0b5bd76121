#include "pal/modules.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "pal/crypto.h"
#include "pal/debug.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/system.h"
#include "sandbox.h"

// A function of the program itself, for finding a module from an address.
int ProbeValueCaller() {
  return 0;
}

namespace {

namespace fs = std::filesystem;

using IntFn = int (*)();
using ModuleFn = HMODULE (*)();

fs::path Built(const std::string& name) {
  return fs::path(PAL_TEST_MODULES_DIR) / name;
}

LPCSTR Ordinal(WORD n) {
  return reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(n));
}

int CallInt(HMODULE module, LPCSTR name) {
  FARPROC fn = GetProcAddress(module, name);
  return fn ? reinterpret_cast<IntFn>(fn)() : -1;
}

std::u16string FileNameOf(HMODULE module) {
  WCHAR buffer[1024];
  DWORD n = GetModuleFileNameW(module, buffer, 1024);
  return std::u16string(buffer, n);
}

class ModulesTest : public pal::test::SandboxTest {
 protected:
  // Copies a built library (or any file) to a Windows folder under the root.
  void Install(const fs::path& from, std::u16string_view folder, const std::string& as = "") {
    auto dir = pal::ToLinuxPath(folder);
    ASSERT_TRUE(dir);
    fs::create_directories(*dir);
    fs::copy_file(from, *dir / (as.empty() ? from.filename().string() : as), fs::copy_options::overwrite_existing);
  }
  void InstallProbe(std::u16string_view folder) { Install(Built("palprobe.dll"), folder); }

  std::vector<std::u16string> Trace() { return pal::testing::ReadDebugTrace(); }
};

// A library's code runs with the module table free, as Windows runs a
// DllMain without the lock of its module lookups: a DllMain that waits for
// another thread (one holding a lock the library needs) lets that thread
// look modules up meanwhile.
TEST_F(ModulesTest, ADllMainThatWaitsForAThreadLookingUpModulesEnds) {
  InstallProbe(u"C:\\Libs");
  HMODULE probe = LoadLibraryW(u"C:\\Libs\\palprobe.dll");
  ASSERT_NE(probe, nullptr) << GetLastError();
  auto call_on_detach = reinterpret_cast<void (*)(void (*)())>(GetProcAddress(probe, "ProbeCallOnDetach"));
  ASSERT_NE(call_on_detach, nullptr);
  static std::thread* looker;
  static std::atomic<bool> looked_up;
  static bool waited;
  looked_up = false;
  call_on_detach([] {
    // The lookups of the other thread: by name, by address, an export.
    std::thread lookups([] {
      HMODULE kernel = GetModuleHandleW(u"kernel32.dll");
      HMODULE own = nullptr;
      GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&ProbeValueCaller), &own);
      looked_up = kernel && own && GetProcAddress(kernel, "GetTickCount");
    });
    // Bounded, so that a loader that keeps its table locked fails the test
    // instead of hanging it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!looked_up && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    waited = looked_up;
    looker = new std::thread(std::move(lookups));
  });
  EXPECT_TRUE(FreeLibrary(probe));
  looker->join();
  delete looker;
  EXPECT_TRUE(waited) << "the lookups waited for the DllMain";
  EXPECT_EQ(GetModuleHandleW(u"palprobe.dll"), nullptr);
}

TEST_F(ModulesTest, SameFileLoadedTwiceSharesOneModuleUntilTheLastFree) {
  InstallProbe(u"C:\\Libs");
  HMODULE first = LoadLibraryW(u"C:\\Libs\\palprobe.dll");
  ASSERT_NE(first, nullptr) << GetLastError();
  // Other spellings of the same file, the default extension included.
  for (const char16_t* name : {u"c:\\LIBS\\PalProbe.DLL", u"C:\\Libs\\palprobe", u"C:\\Libs\\..\\Libs\\palprobe.dll"}) {
    SCOPED_TRACE(pal::ToUtf8(name));
    EXPECT_EQ(LoadLibraryW(name), first);
  }
  EXPECT_EQ(Trace(), std::vector<std::u16string>{u"palprobe attach"});
  EXPECT_EQ(CallInt(first, "ProbeValue"), 42);
  auto attached = reinterpret_cast<ModuleFn>(GetProcAddress(first, "ProbeAttachedModule"));
  ASSERT_NE(attached, nullptr);
  EXPECT_EQ(attached(), first);  // DllMain was given the module's handle
  EXPECT_EQ(FileNameOf(first), u"C:\\Libs\\palprobe.dll");

  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(GetModuleHandleW(u"palprobe.dll"), first) << "still loaded after free " << i;
  }
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(Trace(), (std::vector<std::u16string>{u"palprobe attach", u"palprobe detach"}));
  SetLastError(0);
  EXPECT_EQ(GetModuleHandleW(u"palprobe.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

// The last free unmaps the library: loaded again in the same process it
// starts with its data as first loaded, whatever its code pulled in from the
// C++ library.
TEST_F(ModulesTest, LibraryLoadedAgainStartsWithFreshData) {
  const std::u16string path = pal::ToWindowsPath(Built("palprobe.dll"));
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    HMODULE module = LoadLibraryW(path.c_str());
    ASSERT_NE(module, nullptr) << GetLastError();
    EXPECT_EQ(CallInt(module, "ProbeCountCall"), 1);
    EXPECT_EQ(CallInt(module, "ProbeCountCall"), 2);
    EXPECT_TRUE(FreeLibrary(module));
    void* dl = dlopen(Built("palprobe.dll").c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(dl, nullptr) << "the object stays mapped after the last free";
    if (dl) dlclose(dl);
  }
  EXPECT_EQ(Trace(), (std::vector<std::u16string>{u"palprobe attach", u"palprobe call 1", u"palprobe call 2",
                                                  u"palprobe detach", u"palprobe attach", u"palprobe call 1",
                                                  u"palprobe call 2", u"palprobe detach"}));
}

// A library switches off thread notifications it would never get here: the
// call answers for a loaded module and refuses anything else.
TEST_F(ModulesTest, DisablingThreadNotificationsAnswersForLoadedModulesOnly) {
  InstallProbe(u"C:\\Libs");
  HMODULE probe = LoadLibraryW(u"C:\\Libs\\palprobe.dll");
  ASSERT_NE(probe, nullptr);
  int not_a_module = 0;
  struct Case {
    const char* name;
    HMODULE module;
    BOOL result;
    DWORD error;
  } cases[] = {
      {"a loaded library", probe, TRUE, 0},
      {"the program", GetModuleHandleW(nullptr), TRUE, 0},
      {"no module", nullptr, FALSE, ERROR_INVALID_HANDLE},
      {"not a module", reinterpret_cast<HMODULE>(&not_a_module), FALSE, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_EQ(DisableThreadLibraryCalls(c.module), c.result);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_TRUE(FreeLibrary(probe));
}

TEST_F(ModulesTest, BareNameIsSearchedInSystemThenWindowsThenCurrentFolder) {
  struct Case {
    std::vector<std::u16string> installed_in;
    std::u16string expected;  // empty: not found
  } cases[] = {
      {{u"C:\\Work"}, u"C:\\Work\\palprobe.dll"},
      {{u"C:\\Work", u"C:\\Windows\\System32"}, u"C:\\Windows\\System32\\palprobe.dll"},
      {{u"C:\\Work", u"C:\\Windows"}, u"C:\\Windows\\palprobe.dll"},
      {{u"C:\\Windows", u"C:\\Windows\\System32"}, u"C:\\Windows\\System32\\palprobe.dll"},
      {{u"C:\\Elsewhere"}, u""},
  };
  for (const Case& c : cases) {
    pal::test::Sandbox row;
    SCOPED_TRACE(pal::ToUtf8(c.expected));
    for (const auto& folder : c.installed_in) InstallProbe(folder);
    fs::create_directories(row.root() / "drive_c/Work");
    ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Work"));
    SetLastError(0);
    HMODULE module = LoadLibraryW(u"PALPROBE.DLL");
    if (c.expected.empty()) {
      EXPECT_EQ(module, nullptr);
      EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
      continue;
    }
    ASSERT_NE(module, nullptr) << GetLastError();
    EXPECT_EQ(FileNameOf(module), c.expected);
    FreeLibrary(module);
  }
}

TEST_F(ModulesTest, LoadedLibraryAnswersItsBareNameWhereverItCameFrom) {
  InstallProbe(u"C:\\Libs");
  InstallProbe(u"C:\\Windows\\System32");
  HMODULE by_path = LoadLibraryW(u"C:\\Libs\\palprobe.dll");
  ASSERT_NE(by_path, nullptr);
  HMODULE by_name = LoadLibraryW(u"palprobe.dll");
  EXPECT_EQ(by_name, by_path);
  // A folder-relative name is a path, not the loaded module's name.
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Windows"));
  HMODULE relative = LoadLibraryW(u"System32\\palprobe.dll");
  ASSERT_NE(relative, nullptr);
  EXPECT_NE(relative, by_path);
  EXPECT_EQ(FileNameOf(relative), u"C:\\Windows\\System32\\palprobe.dll");
  FreeLibrary(relative);
  FreeLibrary(by_name);
  FreeLibrary(by_path);
  EXPECT_EQ(GetModuleHandleW(u"palprobe.dll"), nullptr);
}

// A process is a 32-bit one on a 64-bit machine while its program or a
// library loaded for its code carries the 32-bit mark, as Windows runs the
// package's 32-bit programs; the setting, when set, decides instead.
TEST_F(ModulesTest, ThirtyTwoBitModulesMakeTheProcessAWow64One) {
  auto bitness = [] {
    BOOL wow64 = TRUE;
    EXPECT_TRUE(IsWow64Process(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)), &wow64));
    SYSTEM_INFO info{}, native{};
    GetSystemInfo(&info);
    GetNativeSystemInfo(&native);
    return std::tuple{wow64, info.wProcessorArchitecture, native.wProcessorArchitecture};
  };
#if defined(__x86_64__)
  constexpr WORD kNative = PROCESSOR_ARCHITECTURE_AMD64;
  EXPECT_EQ(bitness(), std::tuple(FALSE, kNative, kNative));
  Install(Built("pal32bit.dll"), u"C:\\Libs");
  HMODULE library = LoadLibraryW(u"C:\\Libs\\pal32bit.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(bitness(), std::tuple(TRUE, PROCESSOR_ARCHITECTURE_INTEL, kNative));
  // From its first initialiser on: the library's code that runs while it
  // loads sees the process it is loaded into.
  using Wow64AtLoadFn = BOOL (*)();
  auto at_load = reinterpret_cast<Wow64AtLoadFn>(GetProcAddress(library, "Wow64AtLoad"));
  ASSERT_NE(at_load, nullptr);
  EXPECT_TRUE(at_load());
  sandbox_.Set("windows.wow64", "off");
  EXPECT_EQ(bitness(), std::tuple(FALSE, kNative, kNative));
  pal::SetSetting("windows.wow64", std::nullopt);
  // Loaded for its resources only, a library runs no code of the process.
  ASSERT_TRUE(FreeLibrary(library));
  EXPECT_EQ(bitness(), std::tuple(FALSE, kNative, kNative));
  library = LoadLibraryExW(u"C:\\Libs\\pal32bit.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(bitness(), std::tuple(FALSE, kNative, kNative));
  FreeLibrary(library);
  sandbox_.Set("windows.wow64", "on");
  EXPECT_EQ(std::get<0>(bitness()), TRUE);
  pal::SetSetting("windows.wow64", std::nullopt);

  // Its system modules are the system folder's, also by their 32-bit folder.
  WCHAR wow64_folder[MAX_PATH] = {};
  ASSERT_EQ(GetSystemWow64DirectoryW(wow64_folder, MAX_PATH), 19u);
  EXPECT_EQ(std::u16string(wow64_folder), u"C:\\Windows\\SysWOW64");
  EXPECT_EQ(LoadLibraryW(u"C:\\Windows\\SysWOW64\\wlanapi.dll"), GetModuleHandleW(u"wlanapi.dll"));
  EXPECT_NE(GetModuleHandleW(u"wlanapi.dll"), nullptr);

  // A marked program sees itself under WOW64 with no setting at all.
  std::string out;
  if (FILE* p = popen(("'" + std::string(PAL_TEST_WOW64_HOST) + "' 2>&1").c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  EXPECT_EQ(out, "wow64 1 arch 0 native 9\n");
#else
  GTEST_SKIP() << "a 64-bit machine only";
#endif
}

// The program's own folder comes first; SetDefaultDllDirectories narrows the
// search to System32. Seen from a program copied under the root.
TEST_F(ModulesTest, ProgramFolderComesFirstUnlessSearchIsLimitedToSystem32) {
  const fs::path host(PAL_TEST_MODULES_HOST);
  Install(host, u"C:\\App");
  auto run = [&](const std::string& args) {
    std::string cmd = "cd '" + (root() / "drive_c").string() + "' && '" +
                      (root() / "drive_c/App" / host.filename()).string() + "' " + args + " 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[512];
      while (fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
    }
    return out;
  };
  const std::string program = "program C:\\App\\" + host.filename().string() + "\n";
  struct Case {
    std::vector<std::u16string> installed_in;
    std::string args;
    std::string expected;
  } cases[] = {
      {{u"C:\\App", u"C:\\Windows\\System32"}, "palprobe.dll", "loaded C:\\App\\palprobe.dll\n"},
      {{u"C:\\App", u"C:\\Windows\\System32"},
       "--system32-only palprobe.dll",
       "loaded C:\\Windows\\System32\\palprobe.dll\n"},
      {{u"C:\\"}, "palprobe.dll", "loaded C:\\palprobe.dll\n"},  // the current folder, last
      {{u"C:\\", u"C:\\App"}, "--system32-only palprobe.dll", "error 126\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args + " -> " + c.expected);
    for (const char* folder :
         {"drive_c/App/palprobe.dll", "drive_c/Windows/System32/palprobe.dll", "drive_c/palprobe.dll"})
      fs::remove(root() / folder);
    for (const auto& folder : c.installed_in) InstallProbe(folder);
    EXPECT_EQ(run(c.args), program + c.expected);
  }
}

TEST_F(ModulesTest, SystemModulesAreAlwaysLoadedAndHandOutTheLayersExports) {
  HMODULE kernel32 = GetModuleHandleA("KERNEL32");
  ASSERT_NE(kernel32, nullptr);
  struct Case {
    const char16_t* name;
    const char* export_name;
    FARPROC expected;
  } cases[] = {
      {u"kernel32.dll", "LoadLibraryExA", reinterpret_cast<FARPROC>(&LoadLibraryExA)},
      {u"Kernel32", "SetDefaultDllDirectories", reinterpret_cast<FARPROC>(&SetDefaultDllDirectories)},
      {u"advapi32.dll", "CryptAcquireContextA", reinterpret_cast<FARPROC>(&CryptAcquireContextA)},
      {u"C:\\Windows\\System32\\ADVAPI32.DLL", "CryptDestroyKey", reinterpret_cast<FARPROC>(&CryptDestroyKey)},
      {u"iphlpapi.dll", "GetLastError", reinterpret_cast<FARPROC>(&GetLastError)},
      {u"kernel32.dll", "printf", nullptr},  // the C library's, not an export of the system
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.name) + " " + c.export_name);
    HMODULE module = LoadLibraryW(c.name);
    ASSERT_NE(module, nullptr) << GetLastError();
    EXPECT_EQ(GetModuleHandleW(c.name), module);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, c.export_name), c.expected);
    if (!c.expected) {
      EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    }
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleW(c.name), module);  // never unloaded
  }
  HMODULE advapi32 = GetModuleHandleW(u"advapi32");
  EXPECT_NE(advapi32, kernel32);
  EXPECT_EQ(FileNameOf(advapi32), u"C:\\Windows\\System32\\advapi32.dll");
  // A library of that name outside the system folder is not the system's.
  EXPECT_EQ(LoadLibraryW(u"C:\\Other\\advapi32.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST_F(ModulesTest, OnlyTheModulesOwnExportsResolve) {
  HMODULE module = LoadLibraryW(pal::ToWindowsPath(Built("palprobe.dll")).c_str());
  ASSERT_NE(module, nullptr) << GetLastError();
  struct Case {
    LPCSTR name;
    bool found;
  } cases[] = {
      {"ProbeValue", true},      {"DllMain", true},
      {"PalOrdinalTable", true}, {"ProbeHidden", false},  // hidden by the deliverable's visibility
      {"GetLastError", false},                            // the layer's, which the library links
      {"malloc", false},         {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, c.name) != nullptr, c.found);
    if (!c.found) {
      EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    }
  }
  // The ELF object itself does not export the hidden function either.
  void* dl = dlopen(Built("palprobe.dll").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(dl, nullptr);
  EXPECT_EQ(dlsym(dl, "ProbeHidden"), nullptr);
  EXPECT_NE(dlsym(dl, "ProbeValue"), nullptr);
  dlclose(dl);
  FreeLibrary(module);
}

TEST_F(ModulesTest, OrdinalsResolveThroughTheDeclaredTable) {
  HMODULE module = LoadLibraryW(pal::ToWindowsPath(Built("palprobe.dll")).c_str());
  ASSERT_NE(module, nullptr);
  struct Case {
    WORD ordinal;
    const char* same_as;  // null: not found
  } cases[] = {{1, "ProbeValue"}, {2, "ProbeSecond"}, {3, nullptr}, {0, nullptr}, {0xFFFF, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ordinal);
    SetLastError(0);
    FARPROC by_ordinal = GetProcAddress(module, Ordinal(c.ordinal));
    if (c.same_as) {
      EXPECT_EQ(by_ordinal, GetProcAddress(module, c.same_as));
    } else {
      EXPECT_EQ(by_ordinal, nullptr);
      EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    }
  }
  // A module without a table has no ordinals.
  EXPECT_EQ(GetProcAddress(GetModuleHandleW(u"kernel32.dll"), Ordinal(1)), nullptr);
  FreeLibrary(module);
}

TEST_F(ModulesTest, SystemModuleOrdinalsAnswerWhatTheirNamesAnswer) {
  HMODULE spooler = GetModuleHandleW(u"winspool.drv");
  ASSERT_NE(spooler, nullptr);
  FARPROC by_name = GetProcAddress(spooler, "SetDefaultPrinterW");
  ASSERT_NE(by_name, nullptr);
  EXPECT_EQ(GetProcAddress(spooler, Ordinal(204)), by_name);
  // An ordinal the module does not declare, and a declared one in another module.
  for (auto [module, ordinal] : {std::pair{spooler, WORD{205}}, std::pair{GetModuleHandleW(u"kernel32.dll"), WORD{204}}}) {
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, Ordinal(ordinal)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  }
  // An entry an older system lacks is missing by its number too.
  pal::testing::HideSystemExport(u"winspool.drv", "SetDefaultPrinterW", true);
  EXPECT_EQ(GetProcAddress(spooler, Ordinal(204)), nullptr);
  pal::testing::HideSystemExport(u"winspool.drv", "SetDefaultPrinterW", false);
  EXPECT_EQ(GetProcAddress(spooler, Ordinal(204)), by_name);
}

TEST_F(ModulesTest, FailedLoadsSayWhy) {
  fs::path c = root() / "drive_c";
  fs::create_directories(c / "Bad" / "folder.dll");
  std::ofstream(c / "Bad" / "text.dll") << "MZ not an ELF object";
  {
    // An ELF header of the other class (a 32-bit object).
    std::ifstream in(Built("palprobe.dll"), std::ios::binary);
    std::string head(64, '\0');
    in.read(head.data(), 64);
    std::ofstream(c / "Bad" / "truncated.dll", std::ios::binary) << head;
    head[4] = 1;  // EI_CLASS = ELFCLASS32
    std::ofstream(c / "Bad" / "elf32.dll", std::ios::binary) << head;
  }
  Install(Built("palrefuse.dll"), u"C:\\Bad");
  struct Case {
    const char16_t* name;
    HANDLE file;
    DWORD flags;
    DWORD error;
  } cases[] = {
      {u"C:\\Bad\\missing.dll", nullptr, 0, ERROR_MOD_NOT_FOUND},
      {u"nowhere.dll", nullptr, 0, ERROR_MOD_NOT_FOUND},
      {u"C:\\Bad\\folder.dll", nullptr, 0, ERROR_MOD_NOT_FOUND},
      {u"C:\\Bad\\text.dll", nullptr, 0, ERROR_BAD_EXE_FORMAT},
      {u"C:\\Bad\\text.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE, ERROR_BAD_EXE_FORMAT},
      {u"C:\\Bad\\elf32.dll", nullptr, 0, ERROR_BAD_EXE_FORMAT},
      {u"C:\\Bad\\truncated.dll", nullptr, 0, ERROR_BAD_EXE_FORMAT},
      {u"C:\\Bad\\palrefuse.dll", nullptr, 0, ERROR_DLL_INIT_FAILED},
      {u"C:\\Bad\\<x>.dll", nullptr, 0, ERROR_MOD_NOT_FOUND},
      {u"", nullptr, 0, ERROR_MOD_NOT_FOUND},
      {nullptr, nullptr, 0, ERROR_INVALID_PARAMETER},
      {u"kernel32.dll", INVALID_HANDLE_VALUE, 0, ERROR_INVALID_PARAMETER},
      {u"kernel32.dll", nullptr, 0x80000000u, ERROR_INVALID_PARAMETER},
      {u"kernel32.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH | LOAD_LIBRARY_SEARCH_SYSTEM32, ERROR_INVALID_PARAMETER},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name ? pal::ToUtf8(k.name) : "(null)");
    SetLastError(0);
    EXPECT_EQ(LoadLibraryExW(k.name, k.file, k.flags), nullptr);
    EXPECT_EQ(GetLastError(), k.error);
  }
  // The refusing library was told to clean up and is gone.
  EXPECT_EQ(Trace(), (std::vector<std::u16string>{u"palrefuse attach", u"palrefuse detach"}));
  EXPECT_EQ(GetModuleHandleW(u"palrefuse.dll"), nullptr);
}

TEST_F(ModulesTest, ThrowingDllMainFailsTheLoadLikeFalse) {
  Install(Built("palrefuse.dll"), u"C:\\Bad");
  ::setenv("PALREFUSE_THROW", "1", 1);
  SetLastError(0);
  HMODULE module = LoadLibraryW(u"C:\\Bad\\palrefuse.dll");
  ::unsetenv("PALREFUSE_THROW");
  EXPECT_EQ(module, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
  EXPECT_EQ(Trace(), (std::vector<std::u16string>{u"palrefuse attach", u"palrefuse detach"}));
}

TEST_F(ModulesTest, UnresolvedLoadSkipsTheEntryPointBothWays) {
  // Resource users load a library with DONT_RESOLVE_DLL_REFERENCES (with the
  // altered search path): it is mapped as an image but its DllMain never runs,
  // so even a library whose DllMain refuses loads.
  Install(Built("palrefuse.dll"), u"C:\\Bad");
  HMODULE module = LoadLibraryExW(u"C:\\Bad\\palrefuse.dll", nullptr,
                                  DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetModuleHandleW(u"palrefuse.dll"), module);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_TRUE(Trace().empty());
  EXPECT_EQ(GetModuleHandleW(u"palrefuse.dll"), nullptr);
}

TEST_F(ModulesTest, LoadsAndFreesFromManyThreadsKeepOneCount) {
  const std::u16string path = pal::ToWindowsPath(Built("palprobe.dll"));
  constexpr int kThreads = 8, kRounds = 50;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        HMODULE module = LoadLibraryW(path.c_str());
        if (!module || CallInt(module, "ProbeValue") != 42 || !FreeLibrary(module)) ++failures;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(GetModuleHandleW(u"palprobe.dll"), nullptr);
  // Every load that brought the library in was matched by one that let it go.
  auto trace = Trace();
  ASSERT_FALSE(trace.empty());
  ASSERT_EQ(trace.size() % 2, 0u);
  for (size_t i = 0; i < trace.size(); i += 2) {
    EXPECT_EQ(trace[i], u"palprobe attach");
    EXPECT_EQ(trace[i + 1], u"palprobe detach");
  }
}

TEST_F(ModulesTest, ModuleFileNameFollowsTheSizeProtocol) {
  InstallProbe(u"C:\\Libs");
  HMODULE module = LoadLibraryW(u"C:\\Libs\\palprobe.dll");
  ASSERT_NE(module, nullptr);
  const std::u16string full = u"C:\\Libs\\palprobe.dll";
  const DWORD n = static_cast<DWORD>(full.size());
  struct Case {
    DWORD size;
    DWORD result;
    std::u16string text;
    DWORD error;  // 0: left as it was
  } cases[] = {
      {n + 5, n, full, 0},
      {n + 1, n, full, 0},
      {n, n, full.substr(0, n - 1), ERROR_INSUFFICIENT_BUFFER},
      {4, 4, u"C:\\", ERROR_INSUFFICIENT_BUFFER},
      {1, 1, u"", ERROR_INSUFFICIENT_BUFFER},
      {0, 0, u"", ERROR_INSUFFICIENT_BUFFER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::u16string buffer(64, u'#');
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(module, buffer.data(), c.size), c.result);
    EXPECT_EQ(GetLastError(), c.error);
    if (c.size > 0) {
      EXPECT_EQ(std::u16string(buffer.c_str()), c.text);
    }
    EXPECT_EQ(buffer[c.size], u'#');  // nothing written past the buffer
  }
  // No module: the program; an unknown handle: an error.
  EXPECT_EQ(FileNameOf(nullptr), pal::ToWindowsPath(fs::read_symlink("/proc/self/exe")));
  FreeLibrary(module);
  WCHAR buffer[8];
  EXPECT_EQ(GetModuleFileNameW(module, buffer, 8), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST_F(ModulesTest, ModuleIsFoundFromAnAddressInside) {
  HMODULE module = LoadLibraryW(pal::ToWindowsPath(Built("palprobe.dll")).c_str());
  ASSERT_NE(module, nullptr);
  auto own = reinterpret_cast<ModuleFn>(GetProcAddress(module, "ProbeOwnModule"));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own(), module);
  ASSERT_NE(GetModuleHandleW(nullptr), nullptr);

  struct Case {
    const void* address;
    HMODULE expected;
  } cases[] = {
      {reinterpret_cast<const void*>(own), module},
      {reinterpret_cast<const void*>(&ProbeValueCaller), GetModuleHandleW(nullptr)},
      {reinterpret_cast<const void*>(&LoadLibraryW), GetModuleHandleW(u"kernel32.dll")},
      {reinterpret_cast<const void*>(&std::fopen), nullptr},  // the C library is no module of ours
      {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    HMODULE found = reinterpret_cast<HMODULE>(1);
    BOOL ok = GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 static_cast<LPCWSTR>(c.address), &found);
    EXPECT_EQ(ok, c.expected != nullptr);
    EXPECT_EQ(found, c.expected);
    if (!ok) {
      EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    }
  }
  FreeLibrary(module);
}

TEST_F(ModulesTest, ModuleHandleExCountsAReferenceUnlessToldNot) {
  std::u16string path = pal::ToWindowsPath(Built("palprobe.dll"));
  HMODULE module = LoadLibraryW(path.c_str());
  ASSERT_NE(module, nullptr);
  HMODULE again = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(0, u"palprobe.dll", &again));
  EXPECT_EQ(again, module);
  FreeLibrary(module);
  EXPECT_EQ(GetModuleHandleW(u"palprobe.dll"), module);  // the handle's reference holds it
  FreeLibrary(again);
  EXPECT_EQ(GetModuleHandleW(u"palprobe.dll"), nullptr);

  HMODULE out = reinterpret_cast<HMODULE>(1);
  EXPECT_FALSE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                  u"kernel32.dll", &out));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(out, nullptr);
  EXPECT_FALSE(GetModuleHandleExW(0, u"kernel32.dll", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(ModulesTest, PinnedModuleOutlivesEveryFree) {
  // A copy of a name of its own (the sandbox's), so that no other test, nor
  // this one run again in the same process, meets the pinned library.
  const std::string file = root().filename().string() + ".dll";
  const std::u16string name = pal::ToUtf16(file);
  Install(Built("palprobe.dll"), u"C:\\Pin", file);
  HMODULE module = LoadLibraryW((u"C:\\Pin\\" + name).c_str());
  ASSERT_NE(module, nullptr);
  HMODULE pinned = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, name.c_str(), &pinned));
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandleW(name.c_str()), module);
  EXPECT_EQ(CallInt(module, "ProbeValue"), 42);
}

TEST_F(ModulesTest, DataFileLoadRunsNoCodeAndResolvesNoExports) {
  InstallProbe(u"C:\\Libs");
  HMODULE data = LoadLibraryExW(u"C:\\Libs\\palprobe.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr) << GetLastError();
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(data) & 3, 1u);
  EXPECT_TRUE(Trace().empty());  // no DllMain
  EXPECT_EQ(GetProcAddress(data, "ProbeValue"), nullptr);
  EXPECT_EQ(GetModuleHandleW(u"palprobe.dll"), nullptr);
  EXPECT_EQ(LoadLibraryExW(u"C:\\Libs\\palprobe.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE), data);

  // Loaded for its code as well, it is a module of its own.
  HMODULE image = LoadLibraryW(u"C:\\Libs\\palprobe.dll");
  ASSERT_NE(image, nullptr);
  EXPECT_NE(image, data);
  EXPECT_EQ(CallInt(image, "ProbeValue"), 42);
  // A data-file load of a library already loaded for its code gets its handle.
  EXPECT_EQ(LoadLibraryExW(u"C:\\Libs\\palprobe.dll", nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE), image);
  FreeLibrary(image);
  FreeLibrary(image);
  EXPECT_EQ(Trace(), (std::vector<std::u16string>{u"palprobe attach", u"palprobe detach"}));
  EXPECT_TRUE(FreeLibrary(data));
  EXPECT_TRUE(FreeLibrary(data));
  EXPECT_FALSE(FreeLibrary(data));
}

TEST_F(ModulesTest, AnsiNamesGoThroughTheCodePage) {
  // "Caf\xE9" is "Café" in code page 1252.
  Install(Built("palprobe.dll"), u"C:\\Caf\u00E9");
  HMODULE module = LoadLibraryA("C:\\Caf\xE9\\palprobe.dll");
  ASSERT_NE(module, nullptr) << GetLastError();
  EXPECT_EQ(FileNameOf(module), u"C:\\Caf\u00E9\\palprobe.dll");
  EXPECT_EQ(LoadLibraryExA("palprobe", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH), module);
  FreeLibrary(module);
  FreeLibrary(module);
  EXPECT_EQ(GetModuleHandleA("kernel32"), GetModuleHandleW(u"KERNEL32.DLL"));
}

DWORD UnloadAndExit(LPVOID module) {
  FreeLibraryAndExitThread(static_cast<HMODULE>(module), 7);
}

TEST_F(ModulesTest, ThreadDropsTheLastReferenceAsItEnds) {
  HMODULE module = LoadLibraryW(pal::ToWindowsPath(Built("palprobe.dll")).c_str());
  ASSERT_NE(module, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, &UnloadAndExit, module, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(thread);
  EXPECT_EQ(GetModuleHandleW(u"palprobe.dll"), nullptr);
  EXPECT_EQ(Trace(), (std::vector<std::u16string>{u"palprobe attach", u"palprobe detach"}));
}

}  // namespace
