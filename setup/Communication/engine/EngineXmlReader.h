// The reader of request documents over the XML DOM, reached through COM.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "pal/xml.h"

// What one path of a document reads: the element's XML, its text, its name
// and its attributes as (text, name) pairs in document order; all empty when
// the path matches nothing.
struct XmlNodeValue {
  std::u16string xml;
  std::u16string text;
  std::u16string name;
  std::vector<std::pair<std::u16string, std::u16string>> attributes;
};

// The installer's reading of one path: the node's XML text, its text content,
// its name and its attributes as (name, value) pairs in document order; all
// empty when the path matches nothing.
struct NodeInfo {
  std::u16string markup;
  std::u16string text;
  std::u16string name;
  std::vector<std::pair<std::u16string, std::u16string>> attributes;
};

// A failed COM call while loading or reading.
struct ComError {
  HRESULT hr;
  std::u16string Message() const;
};

// One source for both readers: the installer reads replies apartment-threaded
// on its pages' threads, the engine reads requests in the multithreaded model
// with OLE1 DDE off.
class CEngineXmlReader {
 public:
  explicit CEngineXmlReader(DWORD comModel = COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE) : comModel_(comModel) {}
  ~CEngineXmlReader() { Close(); }
  CEngineXmlReader(const CEngineXmlReader&) = delete;
  CEngineXmlReader& operator=(const CEngineXmlReader&) = delete;

  // Initialises COM for the thread and loads the text; FALSE when COM cannot
  // be initialised, the document class cannot be made or the text is no
  // well-formed document. With `keepBlanks` the text between elements stays
  // in the document as it was. Throws ComError.
  BOOL Load(const WCHAR* text, bool keepBlanks = false);
  // The first node the path selects. Throws ComError.
  XmlNodeValue ReadNode(const WCHAR* path);
  // The installer's names for the same two steps: a reply loads as it
  // arrives, and its nodes read with their attributes named first.
  BOOL LoadXml(const WCHAR* text) { return Load(text); }
  NodeInfo SelectNode(const WCHAR* path);
  // The loaded document written out again with the content of every element
  // of the given names, at any depth, replaced by `mask` (empty elements
  // stay empty). Throws ComError.
  std::u16string MaskElements(std::initializer_list<const WCHAR*> names, const WCHAR* mask);
  // Releases the document and undoes this reader's COM initialisation.
  void Close();

 private:
  IXMLDOMDocument* document_ = nullptr;
  DWORD comModel_;
  HRESULT comInit_ = E_FAIL;
};
