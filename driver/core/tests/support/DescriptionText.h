// Test support: writing description sources into the sandbox and showing a
// parsed tree or a compiled description as one line of text
// ("*Feature:=A{*Option:=x;};"), so that a table can hold the expected form.
#pragma once

#include <string>

#include "description/DxdBinary.h"
#include "description/DxdTree.h"
#include "SampleDriver.h"

namespace core_test {

inline const std::u16string kSourceFolder = u"C:\\dxd\\";

// Writes a source into the source folder; lines are given with '\n' and
// stored with CR LF, as the vendor's files are.
inline std::u16string PutSource(const std::u16string& name, const std::string& text, bool crlf = true) {
  std::string stored;
  for (char c : text) {
    if (c == '\n' && crlf) stored += '\r';
    stored += c;
  }
  PutText(kSourceFolder + name, stored);
  return kSourceFolder + name;
}

inline std::string DumpList(const Kvpf::CParseNode* head) {
  std::string out;
  for (const Kvpf::CParseNode* n = head ? head->GetNext() : nullptr; n; n = n->GetNext()) {
    out += n->GetKeyword() + "=" + n->GetValue();
    if (n->GetFirstChild()) out += "{" + DumpList(n->GetFirstChild()) + "}";
    out += ";";
  }
  return out;
}

inline std::string DumpTree(const Kvpf::CDxdTree& tree) { return DumpList(tree.GetRoot()); }

inline std::string DumpCompiledList(const Kvpf::CDxdBinary& b, DWORD list) {
  std::string out;
  for (DWORD r = list; r < b.GetRecordCount() && b.GetNode(r).keyword_id != 0; ++r) {
    const auto& n = b.GetNode(r);
    out += std::string(b.GetText(n.keyword_id)) + "=" + b.GetText(n.value_id);
    if (n.block) out += "{" + DumpCompiledList(b, n.block) + "}";
    out += ";";
  }
  return out;
}

inline std::string DumpCompiled(const Kvpf::CDxdBinary& b) {
  return b.IsValid() && b.GetRecordCount() > 1 ? DumpCompiledList(b, 1) : std::string();
}

}  // namespace core_test
