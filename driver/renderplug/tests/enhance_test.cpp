// The outside image-enhancement module: its binding, the two passes over a
// page set's images, the grouping of banded images and the release, with
// the module stood in for by a test module of ours that logs its calls and
// inverts the bytes it converts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QdvColor.h"
#include "QdvEnhance.h"
#include "pal/files.h"
#include "pal/memory.h"
#include "pal/modules.h"
#include "pal/spooler.h"
#include "pal/paths.h"
#include "engine_context.h"
#include "sample_pdev.h"
#include "sandbox.h"

namespace {

std::u16string Standin(const char* path) { return pal::ToWindowsPath(path); }

// The stand-in as the test holds it: its log and its answers.
struct StandinControl {
  // Takes a reference to the module of its own, so that the log can still be read after the engine
  // has freed its own. If the module does not load, the function pointers stay null, so tests
  // check module before they use them.
  explicit StandinControl(const std::u16string& path) : module(LoadLibraryW(path.c_str())) {
    if (!module) return;
    log = reinterpret_cast<const char* (*)()>(GetProcAddress(module, "NieStandin_Log"));
    reset = reinterpret_cast<void (*)(int, const char*)>(GetProcAddress(module, "NieStandin_Reset"));
    // The log and the answers belong to the loaded module and not to this object, so anything an
    // earlier user left is cleared.
    reset(0, nullptr);
  }
  ~StandinControl() {
    if (module) FreeLibrary(module);
  }
  HMODULE module;
  const char* (*log)() = nullptr;
  void (*reset)(int, const char*) = nullptr;
};

class Enhancement : public pal::test::SandboxTest {};

// A module that loads is not enough for a handle: without an interface file, or with an entry
// point missing, module is set and handle stays null. The release has to leave both null from any
// of these states.
TEST_F(Enhancement, HandleOnlyWithAllSevenEntryPointsAndAnInterfaceFile) {
  const struct {
    const char* name;
    std::u16string module;
    const char16_t* interface_file;
    bool module_loaded, handle;
  } cases[] = {
      {"complete", Standin(NIE_STANDIN), u"C:\\Drivers\\LumenoNie.nif", true, true},
      {"no interface file", Standin(NIE_STANDIN), nullptr, true, false},
      {"an entry point missing", Standin(NIE_STANDIN_PARTIAL), u"C:\\Drivers\\LumenoNie.nif", true, false},
      {"no module", u"C:\\Drivers\\Absent.dll", u"C:\\Drivers\\LumenoNie.nif", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QdvEnhancement e{};
    QdvBindEnhancement(&e, c.module.c_str(), c.interface_file);
    EXPECT_EQ(e.module != nullptr, c.module_loaded);
    EXPECT_EQ(e.handle != nullptr, c.handle);
    if (e.handle) {
      // Read before the release, as this test holds no reference of its own. The exact comparison
      // also shows that binding calls nothing beyond the load.
      auto log = reinterpret_cast<const char* (*)()>(GetProcAddress(e.module, "NieStandin_Log"));
      EXPECT_EQ(std::string(log()), "load C:\\Drivers\\LumenoNie.nif\n");
    }
    QdvFreeEnhancement(&e);
    EXPECT_EQ(e.module, nullptr);
    EXPECT_EQ(e.handle, nullptr);
  }
}

TEST_F(Enhancement, ReleaseDeletesTheParametersThenFreesTheHandle) {
  StandinControl standin(Standin(NIE_STANDIN));
  ASSERT_NE(standin.module, nullptr);
  QdvEnhancement e{};
  QdvBindEnhancement(&e, Standin(NIE_STANDIN).c_str(), u"C:\\x.nif");
  ASSERT_NE(e.handle, nullptr);
  QdvFreeEnhancement(&e);
  EXPECT_EQ(std::string(standin.log()), "load C:\\x.nif\ndelete\nfree\n");
}

// The first pass analyses the images between begin and end, the second converts them in place. The
// answer of end decides: 0 goes on to convert, 1 leaves the images alone and clears
// kQdvImagesEnhanced, anything else is a failure. After a failure the calls stop at that step, as
// the shorter logs show, and the flag stays set.
TEST_F(Enhancement, TwoPassesAnalyseThenConvertTheStoredImages) {
  StandinControl standin(Standin(NIE_STANDIN));
  ASSERT_NE(standin.module, nullptr);
  const struct {
    const char* name;
    int end_result;
    const char* failing;
    int result;
    bool converted;
    DWORD flag_after;
    const char* log;
  } cases[] = {
      {"convert", 0, nullptr, 0, true, kQdvImagesEnhanced,
       "begin 5 context 3\nparam 2x1 10\nparam 1x1 200\nend\nconvert 2x1\nconvert 1x1\n"},
      {"nothing to convert", 1, nullptr, 0, false, 0, "begin 5 context 3\nparam 2x1 10\nparam 1x1 200\nend\n"},
      {"begin fails", 0, "begin", kQdvEnhanceFailed, false, kQdvImagesEnhanced, "begin 5 context 3\n"},
      {"analysis fails", 0, "param", kQdvEnhanceFailed, false, kQdvImagesEnhanced, "begin 5 context 3\nparam 2x1 10\n"},
      {"end answers neither", 0, "end", kQdvEnhanceFailed, false, kQdvImagesEnhanced,
       "begin 5 context 3\nparam 2x1 10\nparam 1x1 200\nend\n"},
      {"conversion fails", 0, "convert", kQdvEnhanceFailed, false, kQdvImagesEnhanced,
       "begin 5 context 3\nparam 2x1 10\nparam 1x1 200\nend\nconvert 2x1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QdvEnhancement e{};
    QdvBindEnhancement(&e, Standin(NIE_STANDIN).c_str(), u"C:\\x.nif");
    e.level = 5;
    standin.reset(c.end_result, c.failing);
    std::vector<BYTE> first = {10, 20, 30, 40, 50, 60}, second = {200, 201, 202};
    QdvStoredImage images[] = {{first.data(), 2, 1}, {second.data(), 1, 1}};
    DWORD flags = kQdvImagesEnhanced;
    // The context is no more than the address of an int here, so the passes may hand it on but
    // must not read its fields.
    int context_stand_in = 0;
    EXPECT_EQ(QdvEnhanceStoredImages(&e, reinterpret_cast<QdvContext*>(&context_stand_in), 3, images, 2, &flags),
              c.result);
    EXPECT_EQ(std::string(standin.log()), c.log);
    EXPECT_EQ(flags, c.flag_after);
    if (c.converted) {
      EXPECT_EQ(first, (std::vector<BYTE>{245, 235, 225, 215, 205, 195}));
      EXPECT_EQ(second, (std::vector<BYTE>{55, 54, 53}));
    } else if (c.result == 0) {
      // With nothing to convert the bytes must be as they were; after a failure they are not
      // checked.
      EXPECT_EQ(second, (std::vector<BYTE>{200, 201, 202}));
    }
    QdvFreeEnhancement(&e);
  }
}

// An enhancement that was not bound is no failure: the answer is 0 even with a null context, and
// the pixels stay. The flag stays set too, unlike after an analysis that found nothing to convert.
TEST(EnhancementPasses, NothingHappensWithoutAHandleOrTheImageFlag) {
  BYTE pixel[3] = {1, 2, 3};
  QdvStoredImage image{pixel, 1, 1};
  QdvEnhancement none{};
  DWORD flags = kQdvImagesEnhanced;
  EXPECT_EQ(QdvEnhanceStoredImages(&none, nullptr, 0, &image, 1, &flags), 0);
  EXPECT_EQ(flags, kQdvImagesEnhanced);
  EXPECT_EQ(pixel[0], 1);
}

// A blit continues a group when it shares a or b with it, but not simply with the blit before.
// After 100, 0 and 100, 40 a blit at 5, 40 begins a new group although 40 was just used. In that
// new group 6, 40 follows 5, 41 and continues, because 40 is the b of the group's first blit; 6,
// 99 then continues on the 6.
TEST(ImageGroups, BandsOfOnePictureStayOneGroup) {
  constexpr DWORD kCopy = 0xCC;
  struct Blit {
    int bpp;
    DWORD rop;
    LONG a, b;
    // When set it outweighs the positions: a blit at 900, 900 continues the group begun at 1, 1.
    bool same_source;
    int decision;
  };
  const struct {
    const char* name;
    std::vector<Blit> blits;
  } cases[] = {
      {"bands below each other share a", {{24, kCopy, 100, 0, false, kQdvGroupNew},
                                           {24, kCopy, 100, 40, false, kQdvGroupContinued},
                                           {24, kCopy, 100, 80, false, kQdvGroupContinued},
                                           {24, kCopy, 300, 500, false, kQdvGroupNew}}},
      {"bands beside each other share b", {{32, kCopy, 0, 7, false, kQdvGroupNew},
                                            {32, kCopy, 50, 7, false, kQdvGroupContinued},
                                            {32, kCopy, 60, 9, false, kQdvGroupNew}}},
      {"back to the first blit's values", {{24, kCopy, 100, 0, false, kQdvGroupNew},
                                            {24, kCopy, 100, 40, false, kQdvGroupContinued},
                                            {24, kCopy, 5, 40, false, kQdvGroupNew},
                                            {24, kCopy, 5, 41, false, kQdvGroupContinued},
                                            {24, kCopy, 6, 40, false, kQdvGroupContinued},
                                            {24, kCopy, 6, 99, false, kQdvGroupContinued},
                                            {24, kCopy, 7, 98, false, kQdvGroupNew}}},
      {"another depth begins a group", {{24, kCopy, 1, 1, false, kQdvGroupNew},
                                         {16, kCopy, 1, 1, false, kQdvGroupNew}}},
      {"the source is said to be the same", {{24, kCopy, 1, 1, false, kQdvGroupNew},
                                              {24, kCopy, 900, 900, true, kQdvGroupContinued}}},
      {"only plain copies of deep images qualify", {{24, kCopy, 1, 1, false, kQdvGroupNew},
                                                     {8, kCopy, 1, 1, false, kQdvGroupClosed},
                                                     {24, 0x66, 1, 1, false, kQdvGroupClosed},
                                                     {24, kCopy, 1, 1, false, kQdvGroupNew}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One record per case, kept across its blits. A closed group is forgotten: after the 8-bit
    // blit and the one with another raster operation, a plain copy at the same 1, 1 begins a new
    // group.
    QdvImageGroup group{};
    for (size_t i = 0; i < c.blits.size(); ++i) {
      const Blit& b = c.blits[i];
      EXPECT_EQ(QdvSameImageSource(&group, b.bpp, b.rop, b.a, b.b, b.same_source), b.decision) << "blit " << i;
    }
  }
}

class EnhancementSetUp : public engine_test::SamplePdevTest {
 protected:
  // FreeEngine returns at once on a null context, so a test whose Enable gave none can still be
  // torn down.
  void TearDown() override { engine_test::FreeEngine(context_); }
  QdvContext* Enable() { return context_ = engine_test::EnableEngine(devobj_, &pdev_); }
  QdvContext* context_ = nullptr;
};

TEST_F(EnhancementSetUp, ModulePathsJoinTheDriverFolderAndTheModelsFileNames) {
  ASSERT_NE(Enable(), nullptr);
  DWORD needed = 0;
  // Called without a buffer to learn the size; the second call fills a buffer of that size.
  GetPrinterDriverW(sample_->printer(), nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterDriverW(sample_->printer(), nullptr, 2, info.data(), needed, &needed));
  const std::u16string driver = reinterpret_cast<DRIVER_INFO_2W*>(info.data())->pDriverPath;
  // Keeps the trailing backslash, the form in which QdvGetDriverFolder gives the folder too, so a
  // file name can be appended as it is.
  const std::u16string folder = driver.substr(0, driver.rfind(u'\\') + 1);
  ASSERT_EQ(driver, folder + u"kvdrv.dll");
  WCHAR* own = QdvGetDriverFolder(sample_->printer());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(std::u16string(own), folder);
  // The text belongs to the caller, who releases it with GlobalFree, as with the module paths
  // below.
  GlobalFree(own);
  const struct {
    int choice;
    const char16_t* file;  // null: no path
  } cases[] = {{1, u"LumenoNie.dll"}, {4, u"LumenoNie.nif"}, {5, u"bitpack.dll"}, {2, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    WCHAR* path = QdvGetModulePathFile(context_, sample_->printer(), c.choice);
    EXPECT_EQ(path ? std::u16string(path) : u"<none>", c.file ? folder + c.file : u"<none>");
    if (path) GlobalFree(path);
  }
  // Choice 5 has a path in the table above, so the null here is due to the missing printer alone.
  EXPECT_EQ(QdvGetModulePathFile(context_, nullptr, 5), nullptr) << "no printer, no folder";
  EXPECT_EQ(QdvGetDriverFolder(nullptr), nullptr);
}

TEST_F(EnhancementSetUp, ColourSetUpBindsTheModelsModuleWhenTheEnhancementIsWanted) {
  ASSERT_NE(Enable(), nullptr);
  WCHAR folder[MAX_PATH];
  ASSERT_TRUE(QdvGetModuleFolder(folder, MAX_PATH));
  // The module is one of the driver's files, not a neighbour of the plug-in.
  WCHAR* files = QdvGetDriverFolder(sample_->printer());
  ASSERT_NE(files, nullptr);
  const std::u16string driver_folder = files;
  GlobalFree(files);
  // If the two folders were the same, a module that is found would not show which of them the
  // engine searched.
  ASSERT_NE(driver_folder, std::u16string(folder) + u"\\");
  ASSERT_TRUE(CopyFileW(Standin(NIE_STANDIN).c_str(), (driver_folder + u"LumenoNie.dll").c_str(), FALSE));
  // Loaded by the path the engine has to use. A copy loaded from elsewhere would be a module of
  // its own, with a log that the engine's calls do not reach.
  StandinControl standin(driver_folder + u"LumenoNie.dll");
  ASSERT_NE(standin.module, nullptr) << "the stand-in lies in the driver's folder";
  items_.values[293] = 2;
  // Item 291 carries the level. At 0 nothing is bound and the log stays empty; at 3 the module is
  // loaded with the .nif file from the driver's folder, and freeing the pipeline adds delete and
  // free.
  for (DWORD level : {0u, 3u}) {
    SCOPED_TRACE(level);
    standin.reset(0, nullptr);
    items_.values[291] = level;
    QdvColorPipeline record{};
    ASSERT_EQ(QdvCreateColorPipeline(&record, context_, nullptr, folder, 0, 0, false), 0);
    EXPECT_EQ((record.flags & kQdvColorEnhance) != 0, level != 0);
    EXPECT_EQ(record.enhancement.handle != nullptr, level != 0);
    EXPECT_EQ(record.enhancement.level, level);
    EXPECT_EQ(std::string(standin.log()), level ? "load " + pal::ToUtf8(driver_folder) + "LumenoNie.nif\n" : "");
    QdvFreeColorPipeline(&record);
    EXPECT_EQ(record.enhancement.module, nullptr);
    EXPECT_EQ(std::string(standin.log()), level ? "load " + pal::ToUtf8(driver_folder) + "LumenoNie.nif\ndelete\nfree\n" : "");
  }
}

}  // namespace

namespace {

struct Flushes {
  int count = 0;
  bool fail = false;
};

// Stands in for sending the held images; data carries the counter, and an answer other than 0
// reports a failed flush.
int CountFlush(QdvContext*, void* data) {
  auto* f = static_cast<Flushes*>(data);
  ++f->count;
  return f->fail ? -1 : 0;
}

TEST_F(EnhancementSetUp, HeldImagesAreSentBeforeANewGroupAndTheFlagFollowsTheGroup) {
  ASSERT_NE(Enable(), nullptr);
  QdvImageGroup group{};
  Flushes flushes;
  DWORD flags = 0;
  const struct {
    int bpp;
    LONG a, b;
    // A running total: 1 after the first blit, still 1 for its next band, 2 when the 8-bit blit
    // ends the group, 3 when another begins.
    int flushes;
    DWORD flags;
  } blits[] = {
      {24, 100, 0, 1, kQdvImagesEnhanced},   // a new group
      {24, 100, 40, 1, kQdvImagesEnhanced},  // its next band
      {8, 100, 80, 2, 0},                    // no photograph: the group ends
      {24, 7, 7, 3, kQdvImagesEnhanced},
  };
  for (const auto& b : blits) {
    ASSERT_EQ(QdvSetImageColorSteps(context_, &group, b.bpp, 0xCC, b.a, b.b, CountFlush, &flushes, &flags), 0);
    EXPECT_EQ(flushes.count, b.flushes);
    EXPECT_EQ(flags, b.flags);
  }
  // Bands the application says come from one source stay together.
  items_.values[1862] = 1;
  // Neither 900 matches the blit at 7, 7, so it is item 1862 that continues the group and keeps
  // the count at 3.
  EXPECT_EQ(QdvSetImageColorSteps(context_, &group, 24, 0xCC, 900, 900, CountFlush, &flushes, &flags), 0);
  EXPECT_EQ(flushes.count, 3);
  // The depth changes from 24 to 32, which calls the flush even with item 1862 set, and its
  // failure becomes the result.
  flushes.fail = true;
  EXPECT_EQ(QdvSetImageColorSteps(context_, &group, 32, 0xCC, 1, 1, CountFlush, &flushes, &flags), -1)
      << "a failed flush fails the blit";
}

}  // namespace
