// The resource compiler on scripts that hold mistakes: each gives a clear
// error with its line, and nothing is written. The compiler is a build tool
// outside libpal, so its source is compiled in here.
#include <algorithm>

#include <gtest/gtest.h>

#include "../tools/palrc/rc_compiler.cpp"

namespace {

// Runs the compiler on a script held in a string, with a reader that serves five file names from
// memory, so no test needs files on disk. Any other name yields nullopt, which is how the
// missing.h row gets its "cannot open include file" error.
palrc::CompileResult Compile(const std::string& script) {
  palrc::FileReader read = [](const std::string& name, std::string* resolved) -> std::optional<std::string> {
    *resolved = name;
    if (name == "ids.h") return std::string("#define IDS_A 7\n");
    if (name == "text.bmp") return std::string("not a bitmap at all, but long enough");
    // The script includes itself, so reading it never ends by itself; the compiler's limit on
    // nesting has to stop it.
    if (name == "loop.rc") return std::string("#include \"loop.rc\"\n");
    // The length is given because the literal starts with a NUL: built from the pointer alone, the
    // string would be empty and the header checks would see no bytes.
    if (name == "icon.cur") return std::string("\0\0\1\0\1\0", 6);  // an icon file's head
    if (name == "short.cur") return std::string("\0\0\2\0\1\0", 6);  // one image, no entry
    return std::nullopt;
  };
  return palrc::Compile(script, read);
}

TEST(ResourceCompiler, MistakesInScriptsGiveErrorsWithTheirLine) {
  struct Case {
    std::string script;
    std::string error;
  } cases[] = {
      {"STRINGTABLE\nBEGIN\n 1 \"open\n", "line 3: unterminated string"},
      {"#frobnicate\n", "line 1: unknown directive #frobnicate"},
      {"#include \"missing.h\"\n", "line 1: cannot open include file \"missing.h\""},
      {"#ifdef X\n1 RCDATA { 1 }\n", "#if without #endif"},
      {"\n\n#endif\n", "line 3: #endif without #if"},
      {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  SLIDER 1, 2, 3, 4, 5\nEND\n", "line 3: unknown control statement SLIDER"},
      {"1 BITMAP \"text.bmp\"\n", "line 1: not a bitmap file"},
      {"#include \"ids.h\"\nSTRINGTABLE { IDS_A \"a\"\n IDS_A \"b\" }\n", "line 3: duplicate string id 7"},
      {"1 RCDATA { 1 }\n1 RCDATA { 2 }\n", "duplicate resource"},
      {"1 RCDATA { 1 / 0 }\n", "line 1: division by zero"},
      {"1 RCDATA { UNKNOWN_NAME }\n", "line 1: unknown name UNKNOWN_NAME"},
      {"1 ACCELERATORS { }\n", "line 1: resource type ACCELERATORS is not supported"},
      {"1 CURSOR \"icon.cur\"\n", "line 1: not a cursor file"},
      {"1 CURSOR \"short.cur\"\n", "line 1: damaged cursor file"},
      {"1 RCDATA { " + std::string(300, '(') + "1" + std::string(300, ')') + " }\n", "nested too deeply"},
      {"#include \"loop.rc\"\n", "line 1: #include nested too deeply"},
      {"STRINGTABLE\nBEGIN\n 1 \"a\"\n", "missing END"},
      {"STRINGTABLE { 1048560 \"a\" }\n", "line 1: string id 1048560 out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.substr(0, 60));
    palrc::CompileResult r = Compile(c.script);
    EXPECT_FALSE(r.ok);
    // Each expected text is looked for inside the message, so rows such as "missing END" can leave
    // out the line number.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

TEST(ResourceCompiler, TypesNamedByKeywordGetTheirIds) {
  palrc::CompileResult r = Compile(
      "1 DLGINIT BEGIN 1001, 0x403, 3, 0, 0x4241, 0x0043, 0 END\n"
      "2 HTML { \"<p>\" }\n3 MANIFEST { \"<x/>\" }\n4 PNG { 1 }\n");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.resources.size(), 4u);
  EXPECT_EQ(r.resources[0].type.id, 240);
  // Seven numbers of two bytes each make 14.
  EXPECT_EQ(r.resources[0].data.size(), 14u);
  EXPECT_EQ(r.resources[1].type.id, 23);
  EXPECT_EQ(r.resources[2].type.id, 24);
  // PNG has no predefined number, so the type stays a name.
  EXPECT_TRUE(r.resources[3].type.is_name);
  EXPECT_EQ(r.resources[3].type.name, u"PNG");
}

// Ids beyond 16 bits keep their place: string 352501 is the sixth of
// bundle 22032, where LoadString looks for it.
TEST(ResourceCompiler, StringIdsBeyondSixteenBitsKeepTheirBundle) {
  // A string's bundle is id / 16 + 1 and its slot id % 16. 352501 gives 22031 + 1 and slot 5.
  // 1048559 gives 65534 + 1 = 65535, the last bundle a 16-bit id can name, so 1048560 is the first
  // id out of range.
  palrc::CompileResult r = Compile("STRINGTABLE { 352501 \"-40\" 1048559 \"last\" }\n");
  ASSERT_TRUE(r.ok) << r.error;
  std::vector<std::uint16_t> bundles;
  for (const auto& res : r.resources)
    if (res.type.id == 6) bundles.push_back(res.name.id);
  // Sorted so that the check does not depend on the order in which the compiler lists its
  // resources.
  std::sort(bundles.begin(), bundles.end());
  EXPECT_EQ(bundles, (std::vector<std::uint16_t>{22032, 65535}));
}

TEST(ResourceCompiler, StringsGatherInBundlesOfSixteenPerLanguage) {
  palrc::CompileResult r = Compile(
      "STRINGTABLE { 1 \"one\" 17 \"seventeen\" 31 \"thirty-one\" }\n"
      "LANGUAGE 0x11, 1\nSTRINGTABLE { 1 \"ichi\" }\n");
  ASSERT_TRUE(r.ok) << r.error;
  struct Expect {
    std::uint16_t bundle;
    // The primary language with the sublanguage shifted left by 10: 0x11 and 1 give 0x0411.
    // Strings before a LANGUAGE statement are expected under 0x0409.
    std::uint16_t language;
  } expected[] = {{1, 0x0409}, {2, 0x0409}, {1, 0x0411}};
  ASSERT_EQ(r.resources.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    bool found = false;
    for (const auto& res : r.resources)
      found |= res.type.id == 6 && res.name.id == expected[i].bundle && res.language == expected[i].language;
    EXPECT_TRUE(found);
  }
  // Bundle 2 holds ids 16..31: "seventeen" is its second string, "thirty-one" its last.
  for (const auto& res : r.resources) {
    if (res.name.id != 2) continue;
    std::vector<std::uint8_t> d = res.data;
    // A bundle holds 16 strings in a row, each a little-endian 16-bit length followed by its
    // UTF-16 characters. An empty string is its length alone, so the second length starts at byte
    // 2.
    EXPECT_EQ(d[0] | d[1] << 8, 0);  // id 16 is empty
    EXPECT_EQ(d[2] | d[3] << 8, 9);  // "seventeen"
  }
}

}  // namespace
