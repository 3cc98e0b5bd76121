// The description text reader: line reader, comment rule, macros, includes
// and the merge rules that place each entry into the tree.
#include "description/DxdTree.h"

#include <stdexcept>

#include "description/DxdBinary.h"
#include "util/CoreUtil.h"

namespace Kvpf {
namespace {

// Includes nest at most this deep. Descriptions include one or two levels;
// the limit only stops a chain that never ends.
constexpr int kMaxIncludeDepth = 16;

std::u16string FoldAscii(std::u16string s) {
  for (auto& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return s;
}

}  // namespace

void DestroyNodeList(CParseNode* head) {
  if (!head) return;
  if (head->parent && head->parent->first_child == head) head->parent->first_child = nullptr;
  if (head->previous) head->previous->next = nullptr;
  std::vector<CParseNode*> lists{head};
  while (!lists.empty()) {
    CParseNode* node = lists.back();
    lists.pop_back();
    while (node) {
      CParseNode* next = node->next;
      if (node->first_child) lists.push_back(node->first_child);
      delete node;
      node = next;
    }
  }
}

CDxdTree::CDxdTree(const std::u16string& path) {
  root_ = new CParseNode();
  current_ = root_;
  try {
    AddFile(path);
  } catch (...) {
    DestroyNodeList(root_);
    root_ = nullptr;
    throw;
  }
}

CDxdTree::~CDxdTree() {
  CloseSource();
  DestroyNodeList(root_);
}

void CDxdTree::AddFile(const std::u16string& path) {
  current_ = root_;
  macros_.clear();
  if (IsBinaryFile(path)) {
    CDxdBinary compiled;
    compiled.Load(path);
    MergeBinary(compiled, 0);
  } else {
    ParseText(path);
  }
}

CParseNode* CDxdTree::GetRoot(CParseNode** out) const {
  if (out) *out = root_;
  return root_;
}

bool CDxdTree::DumpTree(CParseNode*, int) const { return true; }

void CDxdTree::ParseText(const std::u16string& path) { ParseTextAt(path, 0); }

void CDxdTree::ParseTextAt(const std::u16string& path, int include_depth) {
  if (!OpenSource(path)) throw std::invalid_argument(WideToUtf8(path) + " is not found");
  include_stack_.push_back(FoldAscii(path));
  struct PopInclude {
    std::vector<std::u16string>& stack;
    ~PopInclude() { stack.pop_back(); }
  } pop{include_stack_};

  while (ReadLine()) {
    const std::string part0 = parts_[0];
    if (IsInclude(part0)) {
      const std::u16string included = GetFolder(path) + Utf8ToWide(parts_[1]);
      const std::u16string folded = FoldAscii(included);
      for (const auto& open : include_stack_)
        if (open == folded) throw std::invalid_argument(WideToUtf8(included) + " includes itself");
      if (include_depth + 1 > kMaxIncludeDepth)
        throw std::invalid_argument(WideToUtf8(included) + " is included too deeply");
      std::unique_ptr<CKvFile> saved = std::move(source_);
      try {
        ParseTextAt(included, include_depth + 1);
      } catch (...) {
        CloseSource();
        source_ = std::move(saved);
        throw;
      }
      source_ = std::move(saved);
    } else if (IsDefine(part0)) {
      macros_.emplace(parts_[1], parts_[2]);  // a name defined before keeps its first text
    } else if (IsKeyword(part0)) {
      AddEntry(part0, ExpandMacros(parts_[1]));
    } else if (IsOpenBrace(part0)) {
      OpenBlock();
    } else if (IsCloseBrace(part0)) {
      if (!CloseBlock()) {
        CloseSource();
        throw std::invalid_argument("too many close braces");
      }
    }
  }
  if (GetDepth() > 0) {
    CloseSource();
    throw std::invalid_argument("lack of close brace");
  }
  CloseSource();
}

void CDxdTree::MergeBinary(const CDxdBinary& description, DWORD list) {
  const DWORD count = description.GetRecordCount();
  DWORD start = list == 0 ? 1 : list;
  if (start >= count) return;
  // The loader has checked that blocks only point forward and that every
  // list ends in a terminator, so the walk ends; it keeps its own stack so
  // that a deep description cannot exhaust the thread's.
  std::vector<DWORD> stack{start};
  while (!stack.empty()) {
    const DWORD r = stack.back();
    if (r >= count || description.GetNode(r).keyword_id == 0) {
      stack.pop_back();
      if (!stack.empty()) CloseBlock();
      continue;
    }
    ++stack.back();
    const DxdNode& node = description.GetNode(r);
    AddEntry(description.GetText(node.keyword_id), description.GetText(node.value_id));
    if (node.block != 0) {
      OpenBlock();
      stack.push_back(node.block);
    }
  }
}

void CDxdTree::AddEntry(const std::string& keyword, const std::string& value) {
  if (IsRepeatableKeyword(keyword)) {
    if (FindEntry(keyword, value)) return;
  } else if (FindKeyword(keyword)) {
    if (!current_->first_child && !IsLayoutKeyword(keyword)) {
      SetValue(value);  // the last definition wins
      return;
    }
    if (FindEntry(keyword, value)) {
      // A following block replaces the old one.
      if (current_->first_child) DestroyNodeList(current_->first_child);
      return;
    }
  }
  AppendSibling();
  SetEntry(keyword, value);
}

bool CDxdTree::IsBinaryFile(const std::u16string& path) {
  if (GetFileSizeByName(path) < 45) return false;
  CKvFile file;
  if (!file.Open(path, 0)) throw std::invalid_argument(WideToUtf8(path) + " is not found");
  BYTE header[44];
  if (file.Read(header, sizeof header) != sizeof header) return false;
  return header[0] == 0 && header[1] == 0;
}

bool CDxdTree::CloseBlock() {
  if (depth_ < 1) return false;
  CParseNode* head = current_;
  while (head->previous) head = head->previous;
  current_ = head->parent ? head->parent : root_;
  --depth_;
  return true;
}

void CDxdTree::OpenBlock() {
  if (current_->first_child) {
    CParseNode* last = current_->first_child;
    while (last->next) last = last->next;
    current_ = last;
  } else {
    auto* head = new CParseNode();
    head->parent = current_;
    current_->first_child = head;
    current_ = head;
  }
  ++depth_;
}

void CDxdTree::AppendSibling() {
  CParseNode* last = current_;
  while (last->next) last = last->next;
  auto* node = new CParseNode();
  node->previous = last;
  last->next = node;
  current_ = node;
}

void CDxdTree::SetEntry(const std::string& keyword, const std::string& value) {
  current_->keyword = keyword;
  current_->value = value;
}

void CDxdTree::SetValue(const std::string& value) { current_->value = value; }

bool CDxdTree::FindEntry(const std::string& keyword, const std::string& value) {
  for (CParseNode* n = current_; n; n = n->previous)
    if (n->keyword == keyword && n->value == value && !keyword.empty()) {
      current_ = n;
      return true;
    }
  for (CParseNode* n = current_->next; n; n = n->next)
    if (n->keyword == keyword && n->value == value && !keyword.empty()) {
      current_ = n;
      return true;
    }
  return false;
}

bool CDxdTree::FindKeyword(const std::string& keyword) {
  if (keyword.empty()) return false;
  for (CParseNode* n = current_; n; n = n->previous)
    if (n->keyword == keyword) {
      current_ = n;
      return true;
    }
  for (CParseNode* n = current_->next; n; n = n->next)
    if (n->keyword == keyword) {
      current_ = n;
      return true;
    }
  return false;
}

bool CDxdTree::IsRepeatableKeyword(const std::string& k) const {
  return k == "*Feature:" || k == "*Option:" || k == "*MinMaxSb:" || k == "*MinMaxDb:" || k == "*MinMaxUnicode:" ||
         k == "*InhibitCharsSb:" || k == "*InhibitCharsDb:";
}

bool CDxdTree::IsLayoutKeyword(const std::string& k) const {
  return k == "*Tab:" || k == "*Dialog:" || k == "*PropSheet:" || k == "*PropPage:" || k == "*Menu:" ||
         k == "*Constraint:" || k == "*MenuSeparator:";
}

bool CDxdTree::ReadLine() {
  for (auto& p : parts_) p.clear();
  part_index_ = 0;
  paren_depth_ = 0;
  if (IsEndOfSource()) return false;
  State state = State::Blank;
  for (;;) {
    if (state == State::Done) break;
    int c = GetChar();
    if (state != State::Quoted) c = SkipComment(c);
    const CharClass cls = ClassifyChar(c);
    if (cls == CharClass::LineEnd && state != State::Quoted) {
      state = State::Blank;
      break;
    }
    if (part_index_ < 3) {
      switch (state) {
        case State::Blank:
          state = OnBlankChar(c, cls);
          break;
        case State::Word:
          state = OnWordChar(c, cls);
          break;
        case State::Paren:
          state = OnParenChar(c, cls);
          break;
        case State::Quoted:
          state = OnQuotedChar(c, cls);
          break;
        case State::Done:
          break;
      }
    }
    if (IsEndOfSource()) break;
  }
  if (state != State::Blank) ++part_index_;
  return true;
}

int CDxdTree::SkipComment(int c) {
  if (c != '*' && c != '/') return c;
  const int n = GetChar();
  if ((c == '*' && n == '%') || (c == '/' && n == '/')) {
    GetChar();  // the character after the marker goes whatever it is
    while (!IsEndOfSource()) {
      const int x = GetChar();
      if (x == '\r' || x == '\n' || x == -1) break;
    }
    return GetChar();
  }
  UngetChar(n);
  return c;
}

bool CDxdTree::IsInclude(const std::string& part) const {
  const std::string upper = ToUpperAscii(part);
  return upper == "*INCLUDE:" || upper == "#INCLUDE";
}

bool CDxdTree::IsDefine(const std::string& part) const { return ToUpperAscii(part) == "#DEFINE"; }

std::string CDxdTree::ExpandMacros(const std::string& value) const {
  if (macros_.empty()) return value;
  std::string out;
  bool first = true;
  for (const std::string& component : SplitComponents(value)) {
    if (!first) out += '.';
    first = false;
    auto it = macros_.find(component);
    out += it != macros_.end() ? it->second : component;
  }
  return out;
}

bool CDxdTree::IsWholeComponent(const std::string& text, size_t start, size_t length) const {
  if (start > text.size() || length > text.size() - start) return false;
  const bool left = start == 0 || text[start - 1] == '.';
  const bool right = start + length == text.size() || text[start + length] == '.';
  return left && right;
}

std::vector<std::string> CDxdTree::SplitComponents(const std::string& text) const {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t dot = text.find('.', start);
    if (dot == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
}

bool CDxdTree::OpenSource(const std::u16string& path) {
  pushed_back_ = -1;
  source_ = std::make_unique<CKvFile>();
  if (!source_->Open(path, 0)) {
    source_.reset();
    return false;
  }
  return true;
}

void CDxdTree::CloseSource() { source_.reset(); }

int CDxdTree::GetChar() {
  if (pushed_back_ != -1) {
    const int c = pushed_back_;
    pushed_back_ = -1;
    return c;
  }
  return source_ ? source_->ReadByte() : -1;
}

int CDxdTree::UngetChar(int c) {
  if (pushed_back_ != -1) return -1;
  pushed_back_ = c;
  return c;
}

bool CDxdTree::IsEndOfSource() { return !source_ || source_->IsEnd(); }

std::u16string CDxdTree::GetFolder(const std::u16string& path) const {
  const auto slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

CDxdTree::State CDxdTree::OnBlankChar(int c, CharClass cls) {
  switch (cls) {
    case CharClass::Quote:
      escape_ = false;
      return State::Quoted;
    case CharClass::OpenParen:
      AppendChar(part_index_, c);
      paren_depth_ = 1;
      return State::Paren;
    case CharClass::OpenBrace:
    case CharClass::CloseBrace:
      if (part_index_ == 0)
        AppendChar(0, c);
      else
        UngetChar(c);
      return State::Done;
    case CharClass::Blank:
      return State::Blank;
    default:
      AppendChar(part_index_, c);
      return State::Word;
  }
}

CDxdTree::State CDxdTree::OnWordChar(int c, CharClass cls) {
  switch (cls) {
    case CharClass::Quote:
      paren_depth_ = 0;
      ++part_index_;
      escape_ = false;
      return State::Quoted;
    case CharClass::OpenParen:
      AppendChar(part_index_, c);
      paren_depth_ = 1;
      return State::Paren;
    case CharClass::OpenBrace:
    case CharClass::CloseBrace:
      if (part_index_ == 0 && parts_[0].empty())
        AppendChar(0, c);
      else
        UngetChar(c);
      return State::Done;
    case CharClass::Blank:
      paren_depth_ = 0;
      ++part_index_;
      return State::Blank;
    default:
      AppendChar(part_index_, c);
      return State::Word;
  }
}

CDxdTree::State CDxdTree::OnParenChar(int c, CharClass cls) {
  switch (cls) {
    case CharClass::OpenParen:
      AppendChar(part_index_, c);
      ++paren_depth_;
      return State::Paren;
    case CharClass::CloseParen:
      AppendChar(part_index_, c);
      if (--paren_depth_ == 0) {
        ++part_index_;
        return State::Blank;
      }
      return State::Paren;
    case CharClass::Blank:
      return State::Paren;  // blanks are dropped inside parentheses
    default:
      AppendChar(part_index_, c);
      return State::Paren;
  }
}

CDxdTree::State CDxdTree::OnQuotedChar(int c, CharClass cls) {
  if (cls == CharClass::Quote && !escape_) {
    ++part_index_;
    return State::Blank;
  }
  if (cls == CharClass::Percent && !escape_) {
    escape_ = true;
    return State::Quoted;
  }
  AppendChar(part_index_, c);
  escape_ = false;
  return State::Quoted;
}

CDxdTree::CharClass CDxdTree::ClassifyChar(int c) const {
  switch (c) {
    case '"':
      return CharClass::Quote;
    case '(':
      return CharClass::OpenParen;
    case ')':
      return CharClass::CloseParen;
    case '{':
      return CharClass::OpenBrace;
    case '}':
      return CharClass::CloseBrace;
    case ' ':
    case '\t':
      return CharClass::Blank;
    case '\r':
    case '\n':
      return CharClass::LineEnd;
    case '%':
      return CharClass::Percent;
    default:
      return CharClass::Other;
  }
}

void CDxdTree::AppendChar(int part, int c) {
  // A zero byte appends nothing, and neither does the end of the source that
  // the comment rule may hand back: neither is a character of the text.
  if (c <= 0 || part < 0 || part > 2) return;
  parts_[part] += static_cast<char>(c);
}

}  // namespace Kvpf
