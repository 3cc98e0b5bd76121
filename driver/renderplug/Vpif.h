// The VPIF job ticket that goes ahead of the PJL job header: the special
// pages the user arranged (covers, inserted sheets, exception pages), read
// from the binary summary the settings keep and written as an XML document
// of IPP job-template attributes.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "job/JobAttrMaker.h"
#include "job/SPSummaryRecord.h"
#include "pal/types.h"

namespace Kvpf {

class IDeviceModelMgr;
class JobInfoRecord;

struct VPIFPageRecord {
  BYTE type = kSPRecordEnd;  // an SPRecordKind
  BYTE cover_type = 0;
  BYTE insert_position = 0;
  BYTE sides = 0;
  WORD page = 0;    // insert: after this page; exception: first page
  WORD second = 0;  // insert: sheets; exception: last page
  WORD paper_size = 0;
  WORD custom_height = 0, custom_width = 0;  // tenths of a millimetre
  BYTE media_type = 0, media_colour = 0;
  WORD tray8_inserter = kSPNoTray8Inserter;
};

// Option keys of the description mapped to {syntax, value}.
class CVPIFValueMap {
 public:
  CVPIFValueMap(IDeviceModelMgr* manager, std::string options, std::string keys)
      : manager_(manager), options_(std::move(options)), keys_(std::move(keys)) {}
  void Load();
  bool Find(BYTE key, std::string* syntax, std::string* value) const;

 private:
  IDeviceModelMgr* manager_;
  std::string options_, keys_;
  std::map<WORD, std::pair<std::string, std::string>> entries_;
};

// Option keys of the description mapped to the option keyword.
class CVPIFKeywordMap {
 public:
  CVPIFKeywordMap(IDeviceModelMgr* manager, std::string feature) : manager_(manager), feature_(std::move(feature)) {}
  void Load();
  bool Find(WORD key, std::string* keyword) const;

 private:
  IDeviceModelMgr* manager_;
  std::string feature_;
  std::map<WORD, std::string> entries_;
};

class CVPIFSpecialPages {
 public:
  explicit CVPIFSpecialPages(IDeviceModelMgr* manager);
  // The number of records (0: no valid summary).
  int Parse(const BYTE* bytes, DWORD size);
  void LoadValueMaps();
  bool WriteJobTemplateAttributes(std::string& text, const std::string& indent);
  bool WriteRecords(std::string& text, const std::string& indent);
  void SetBooklet(bool booklet) { booklet_ = booklet; }
  const std::vector<VPIFPageRecord>& Records() const { return records_; }

 private:
  bool WriteGroupOpen(std::string& text, const std::string& indent, BYTE type, bool* in_set);
  bool WriteGroupClose(std::string& text, const std::string& indent, BYTE type);
  // The record writers, each taking the record at the cursor.
  bool WriteCover(std::string& text, const std::string& indent);
  bool WriteInsertSheet(std::string& text, const std::string& indent);
  bool WritePageOverride(std::string& text, const std::string& indent);
  // The element writers of one record.
  bool WriteCoverType(std::string& text, const std::string& indent, const VPIFPageRecord& record);
  bool WriteInsertAfterPageNumber(std::string& text, const std::string& indent, const VPIFPageRecord& record);
  bool WriteInsertCount(std::string& text, const std::string& indent, const VPIFPageRecord& record);
  bool WriteInputDocuments(std::string& text, const std::string& indent);
  bool WritePages(std::string& text, const std::string& indent, const VPIFPageRecord& record);
  bool WriteSides(std::string& text, const std::string& indent, const VPIFPageRecord& record);
  bool WriteMediaCol(std::string& text, const std::string& indent, const VPIFPageRecord& record);
  bool WriteMediaType(std::string& text, const std::string& indent, const VPIFPageRecord& record);
  bool WriteMediaColor(std::string& text, const std::string& indent, const VPIFPageRecord& record);
  bool WriteMediaSize(std::string& text, const std::string& indent, const VPIFPageRecord& record);
  bool WriteInterposer(std::string& text, const std::string& indent);
  bool WriteRange(std::string& text, const std::string& indent, const char* name, WORD lower, WORD upper);

  IDeviceModelMgr* manager_;
  std::vector<VPIFPageRecord> records_;
  size_t cursor_ = 0;
  int count_ = 0;
  CVPIFValueMap media_types_, media_colours_, sides_, cover_types_;
  CVPIFKeywordMap paper_sizes_, tray8_inserters_, insert_positions_;
  bool booklet_ = false;
};

class CVPIFDocument {
 public:
  explicit CVPIFDocument(IDeviceModelMgr* manager) : pages_(manager) {}
  bool Load(const BYTE* bytes, DWORD size, bool booklet);
  // The whole document, or false with `out` untouched.
  bool Render(std::string& out);
  bool WriteDocument(std::string& text);
  bool rendered = false;
  std::string text;

 private:
  CVPIFSpecialPages pages_;
};

class CVPIFMaker : public CJclMakerBase {
 public:
  CVPIFMaker(IDeviceModelMgr* manager, const JobInfoRecord* record) : manager_(manager), record_(record) {}
  bool IsEnabled();
  bool Make(std::string& text) override;

 private:
  IDeviceModelMgr* manager_;
  const JobInfoRecord* record_;
};

// The ticket of a summary; false (and `ticket` empty) when there is none.
bool BuildSpecialPagesTicket(IDeviceModelMgr* manager, std::string& ticket, const BYTE* bytes, DWORD size);

// The XML writers; `indent` is a line break and one TAB per level.
void VpifOpenTag(std::string& text, const char* name, const std::string& indent);
void VpifOpenTagWithSyntax(std::string& text, const char* name, const std::string& syntax, const std::string& indent);
void VpifCloseTag(std::string& text, const char* name, const std::string& indent);
void VpifValueElement(std::string& text, const char* name, const std::string& syntax, const std::string& value,
                      const std::string& indent);
// An integer value: the syntax "integer" and its decimal digits.
void FormatInteger(DWORD value, std::string* syntax, std::string* digits);

}  // namespace Kvpf
