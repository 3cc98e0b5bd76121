// The installer's small layer over the XML DOM for its language files:
// load a file, then walk it element by element.
#pragma once

#include <memory>
#include <string>

#include "pal/xml.h"

class CXmlNodeList;

class CXmlNode {
 public:
  explicit CXmlNode(IXMLDOMNode* node = nullptr);  // takes the reference
  ~CXmlNode();
  CXmlNode(const CXmlNode&) = delete;
  CXmlNode& operator=(const CXmlNode&) = delete;

  bool IsNull() const { return node_ == nullptr; }
  // Null when nothing matches, the wrapper holds no node or on a COM error.
  std::unique_ptr<CXmlNodeList> SelectNodes(const WCHAR* xpath) const;
  std::unique_ptr<CXmlNode> SelectSingleNode(const WCHAR* xpath) const;
  std::unique_ptr<CXmlNodeList> GetChildElements() const;
  std::u16string GetName() const;
  BOOL GetText(std::u16string& text) const;
  std::u16string GetText() const;
  BOOL SetText(const WCHAR* text);
  // The number the text starts with; an empty text first becomes "0".
  LONG GetInt();

 private:
  IXMLDOMNode* node_;
};

class CXmlNodeList {
 public:
  explicit CXmlNodeList(IXMLDOMNodeList* list = nullptr);  // takes the reference
  ~CXmlNodeList();
  CXmlNodeList(const CXmlNodeList&) = delete;
  CXmlNodeList& operator=(const CXmlNodeList&) = delete;

  // -1 on a COM error.
  LONG GetLength() const;
  std::unique_ptr<CXmlNode> GetItem(LONG index) const;

 private:
  IXMLDOMNodeList* list_;
};

class CXmlDocument {
 public:
  CXmlDocument() = default;
  ~CXmlDocument() { Clear(); }
  CXmlDocument(const CXmlDocument&) = delete;
  CXmlDocument& operator=(const CXmlDocument&) = delete;

  // A new, empty document of the newest document class the system has.
  BOOL CreateXmlDocument();
  // FALSE, keeping the earlier document, when the file cannot be opened.
  BOOL LoadXmlFile(const WCHAR* path);
  void Clear();
  std::unique_ptr<CXmlNode> GetDocumentElement() const;

  // 60, 40, 30, 26, or 20 for the version-independent class; 0 for none.
  int ParserVersion() const { return parserVersion_; }
  const std::u16string& Path() const { return path_; }
  // The level-2 document interface, or null; not a new reference.
  IXMLDOMDocument2* Document() const { return document_; }

 private:
  void SetSelectionProperties();

  IXMLDOMDocument2* document_ = nullptr;
  std::u16string path_;
  int parserVersion_ = 0;
};
