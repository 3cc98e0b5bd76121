// The device description text reader: CDxdTree reads the description's text
// sources (and compiled sources) one after the other into one tree of
// CParseNode entries, merging later sources into what earlier ones declared.
// The description loader builds the compiled description from the finished
// tree; nothing else reads it.
//
// Every step of the parser is a virtual operation so that a variant of the
// format could override any of them. Errors are std::invalid_argument with
// the texts the loader reports: "<path> is not found", "too many close
// braces", "lack of close brace".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "util/KvFile.h"

namespace Kvpf {

class CDxdBinary;

class CParseNode {
 public:
  CParseNode() = default;
  virtual ~CParseNode() = default;
  CParseNode(const CParseNode&) = delete;
  CParseNode& operator=(const CParseNode&) = delete;

  virtual CParseNode* GetFirstChild() const { return first_child; }
  virtual CParseNode* GetNext() const { return next; }
  virtual const std::string& GetKeyword() const { return keyword; }
  virtual const std::string& GetValue() const { return value; }

  CParseNode* parent = nullptr;  // set only on the head of a block
  CParseNode* first_child = nullptr;
  CParseNode* previous = nullptr;
  CParseNode* next = nullptr;
  std::string value;
  std::string keyword;
};

// Destroys a list from its head: every node of it and, below them, their
// blocks; clears the owner's link to it. Iterative, so that a deep or long
// description cannot exhaust the stack.
void DestroyNodeList(CParseNode* head);

class CDxdTree {
 public:
  explicit CDxdTree(const std::u16string& path);
  virtual ~CDxdTree();
  CDxdTree(const CDxdTree&) = delete;
  CDxdTree& operator=(const CDxdTree&) = delete;

  // Adds one more source; it merges into what earlier sources declared.
  void AddFile(const std::u16string& path);

  virtual CParseNode* GetRoot(CParseNode** out = nullptr) const;
  virtual bool DumpTree(CParseNode* list = nullptr, int depth = 0) const;
  virtual void ParseText(const std::u16string& path);
  virtual void MergeBinary(const CDxdBinary& description, DWORD list);
  virtual void AddEntry(const std::string& keyword, const std::string& value);
  virtual bool IsBinaryFile(const std::u16string& path);
  virtual int GetDepth() const { return depth_; }
  virtual bool CloseBlock();
  virtual void OpenBlock();
  virtual void AppendSibling();
  virtual void SetEntry(const std::string& keyword, const std::string& value);
  virtual void SetValue(const std::string& value);
  virtual bool FindEntry(const std::string& keyword, const std::string& value);
  virtual bool FindKeyword(const std::string& keyword);
  virtual bool IsRepeatableKeyword(const std::string& keyword) const;
  virtual bool IsLayoutKeyword(const std::string& keyword) const;
  virtual bool IsOpenBrace(const std::string& part) const { return part == "{"; }
  virtual bool IsCloseBrace(const std::string& part) const { return part == "}"; }
  virtual bool IsKeyword(const std::string& part) const { return !part.empty() && part.back() == ':'; }
  virtual bool ReadLine();
  virtual int SkipComment(int c);
  virtual bool IsInclude(const std::string& part) const;
  virtual bool IsDefine(const std::string& part) const;
  virtual std::string ExpandMacros(const std::string& value) const;
  virtual bool IsWholeComponent(const std::string& text, size_t start, size_t length) const;
  virtual std::vector<std::string> SplitComponents(const std::string& text) const;
  virtual bool OpenSource(const std::u16string& path);
  virtual void CloseSource();
  virtual int GetChar();
  virtual int UngetChar(int c);
  virtual bool IsEndOfSource();
  virtual std::u16string GetFolder(const std::u16string& path) const;

  enum class State { Blank, Word, Paren, Quoted, Done };
  enum class CharClass { Quote, OpenParen, CloseParen, OpenBrace, CloseBrace, Other, Blank, LineEnd, Percent };

  virtual State OnWordChar(int c, CharClass cls);
  virtual State OnBlankChar(int c, CharClass cls);
  virtual State OnQuotedChar(int c, CharClass cls);
  virtual State OnParenChar(int c, CharClass cls);
  virtual CharClass ClassifyChar(int c) const;
  virtual void AppendChar(int part, int c);

  // The three parts of the line read last.
  const std::string& Part(int i) const { return parts_[i]; }

 private:
  void ParseTextAt(const std::u16string& path, int include_depth);

  std::string parts_[3];
  int part_index_ = 0;
  int paren_depth_ = 0;
  int pushed_back_ = -1;
  std::unique_ptr<CKvFile> source_;
  std::map<std::string, std::string> macros_;
  CParseNode* root_ = nullptr;
  int depth_ = 0;
  CParseNode* current_ = nullptr;
  bool escape_ = false;
  std::vector<std::u16string> include_stack_;
};

}  // namespace Kvpf
