#include "StartupTables.h"

#include <memory>

namespace Kvpf {

namespace {

struct Tables {
  MixSizeLayerRows mixSize;
  std::u16string about[2];
  std::string on;
};
// Made and deleted by the module's entry alone: a static destructor would
// free it a second time when the module is freed at process exit, after the
// destructors of the module's statics have run.
Tables* g_tables = nullptr;

const MixSizeLayerRows& EmptyRows() {
  static const MixSizeLayerRows rows{};
  return rows;
}

// Rows of eight keys sharing one position, with consecutive or listed ids.
struct Run {
  const char* keys[8];
  int ids[8];
  int x;
  int y;
};

void Fill(MixSizeLayerRows& rows) {
  std::size_t n = 0;
  auto add = [&](const char* key, int id, int x, int y) { rows[n++] = MixSizeLayerRow{key, LayerEntry{id, x, y, 3}}; };
  auto run = [&](const Run& r) {
    for (int i = 0; i < 8; ++i) add(r.keys[i], r.ids[i], r.x, r.y);
  };
  auto consecutive = [](int first) {
    std::array<int, 8> ids{};
    for (int i = 0; i < 8; ++i) ids[i] = first + i;
    return ids;
  };
  auto runFrom = [&](std::array<const char*, 8> keys, int first, int x, int y) {
    const auto ids = consecutive(first);
    for (int i = 0; i < 8; ++i) add(keys[i], ids[i], x, y);
  };

  add("lbp", 26113, 23, 44);
  add("rbl", 26179, 68, 14);
  add("lsl", 26112, 40, 44);
  add("lsp", 26178, 63, 31);
  runFrom({"lA3lpr", "lB4lpr", "l8Klpr", "lL11lpr", "lA3ll", "lB4ll", "l8Kll", "lL11ll"}, 26114, 96, -1);
  runFrom({"lA4plr", "lB5plr", "l16Kplr", "lLTplr", "lA4pp", "lB5pp", "l16Kpp", "lLTpp"}, 26122, 101, 11);
  runFrom({"lA3ppr", "lB4ppr", "l8Kppr", "lL11ppr", "lA3plr", "lB4plr", "l8Kplr", "lL11plr"}, 26130, 18, 87);
  runFrom({"rA4lpr", "rB5lpr", "r16Klpr", "rLTlpr", "rA4llr", "rB5llr", "r16Kllr", "rLTllr"}, 26138, 31, 87);
  runFrom({"lA3lp", "lB4lp", "l8Klp", "lL11lp", "lA3llr", "lB4llr", "l8Kllr", "lL11llr"}, 26146, 96, -1);
  runFrom({"lA4pl", "lB5pl", "l16Kpl", "lLTpl", "lA4ppr", "lB5ppr", "l16Kppr", "lLTppr"}, 26154, 101, 11);
  runFrom({"lA3pp", "lB4pp", "l8Kpp", "lL11pp", "lA3pl", "lB4pl", "l8Kpl", "lL11pl"}, 26162, 18, 87);
  runFrom({"rA4lp", "rB5lp", "r16Klp", "rLTlp", "rA4ll", "rB5ll", "r16Kll", "rLTll"}, 26170, 31, 85);
  add("lpu", 24036, 80, 27);
  add("llu", 24037, 35, 62);
  add("rll", 24036, 75, 31);
  add("lpl", 24037, 40, 51);
  add("lA4p", 24140, 89, 53);
  add("lB5p", 24142, 92, 53);
  add("l16Kp", 24146, 89, 53);
  add("lLTp", 24144, 93, 53);
  add("lA4pr", 24141, 89, 53);
  add("lB5pr", 24143, 92, 53);
  add("l16Kpr", 24147, 89, 53);
  add("lLTpr", 24145, 93, 53);
  add("lA4l", 24141, 52, 80);
  add("lB5l", 24143, 55, 80);
  add("l16Kl", 24147, 52, 80);
  add("lLTl", 24145, 56, 80);
  add("lA4lr", 24140, 52, 80);
  add("lB5lr", 24142, 55, 80);
  add("l16Klr", 24146, 52, 80);
  add("lLTlr", 24144, 56, 80);
  run({{"rA3l", "rB4l", "r8Kl", "rL11l", "rA3lr", "rB4lr", "r8Klr", "rL11lr"},
       {24148, 24150, 24154, 24152, 24149, 24151, 24155, 24153},
       70,
       41});
  run({{"lA3p", "lB4p", "l8Kp", "lL11p", "lA3pr", "lB4pr", "l8Kpr", "lL11pr"},
       {24149, 24151, 24155, 24153, 24148, 24150, 24154, 24152},
       41,
       51});
  add("rl", 26180, 104, 41);
}

}  // namespace

void CreateStartupTables() {
  if (g_tables) return;
  auto tables = std::make_unique<Tables>();
  Fill(tables->mixSize);
  tables->on = "On";
  g_tables = tables.release();
}

void DeleteStartupTables() {
  delete g_tables;
  g_tables = nullptr;
}

bool AreStartupTablesMade() { return g_tables != nullptr; }

const MixSizeLayerRows& MixSizeLayerTable() { return g_tables ? g_tables->mixSize : EmptyRows(); }

const LayerEntry* FindMixSizeLayer(std::string_view key) {
  for (const MixSizeLayerRow& row : MixSizeLayerTable())
    if (!row.key.empty() && row.key == key) return &row.layer;
  return nullptr;
}

const std::string& GlobalOnText() {
  static const std::string none;
  return g_tables ? g_tables->on : none;
}

std::u16string& AboutText(int index) {
  static std::u16string scratch;
  if (!g_tables || index < 0 || index > 1) {
    scratch.clear();
    return scratch;
  }
  return g_tables->about[index];
}

}  // namespace Kvpf
