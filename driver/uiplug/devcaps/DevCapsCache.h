// Kvpf::CDevCapsCache: where the plug-in keeps its DeviceCapabilities
// answers and how it decides that a kept answer may still be used. Answers
// live in printer data (shared by every user of the printer, stamped by the
// refresh that wrote them) and under the user's per-printer key (a copy of a
// printer answer under the stamp it was copied with, and the answer given
// last, usable for ten seconds within the same hour). Paper answers also
// fall out of date when the spooler's forms change, paper and bin answers
// when the user's interface language is not the one they were kept under.
#pragma once

#include <string>

#include "pal/types.h"

namespace Kvpf {

// The DeviceCapabilities indices the cache knows by number.
inline constexpr WORD kDcPapers = 2;
inline constexpr WORD kDcPaperSize = 3;
inline constexpr WORD kDcMinExtent = 4;
inline constexpr WORD kDcMaxExtent = 5;
inline constexpr WORD kDcBins = 6;
inline constexpr WORD kDcDuplex = 7;
inline constexpr WORD kDcBinNames = 12;
inline constexpr WORD kDcEnumResolutions = 13;
inline constexpr WORD kDcTrueType = 15;
inline constexpr WORD kDcPaperNames = 16;
inline constexpr WORD kDcOrientation = 17;
inline constexpr WORD kDcCollate = 22;
inline constexpr WORD kDcStaple = 30;
inline constexpr WORD kDcColorDevice = 32;
inline constexpr WORD kDcNup = 33;

// Where a refresh stores its answers.
inline constexpr int kStorePrinter = 1;
inline constexpr int kStoreUser = 2;

// The answer code of list answerers: the plug-in's list replaces the core's.
inline constexpr HRESULT kDevCapsListReplaces = 0x0004DC01;

class CDevCapsCache {
 public:
  CDevCapsCache(HANDLE printer, bool stamp_printer_answers);
  virtual ~CDevCapsCache() = default;
  CDevCapsCache(const CDevCapsCache&) = delete;
  CDevCapsCache& operator=(const CDevCapsCache&) = delete;

  virtual bool WriteUserAnswer(const std::u16string& name, const BYTE* data, DWORD size, DWORD result, bool stamp_now);
  virtual bool ReadUserAnswer(const std::u16string& name, BYTE* data, DWORD size, DWORD* result);
  virtual bool WritePrinterAnswer(const std::u16string& name, const BYTE* data, DWORD size, DWORD result,
                                  LANGID language);
  virtual bool ReadPrinterAnswer(const std::u16string& name, BYTE* data, DWORD size, DWORD* result);
  virtual bool IsUserAnswerRecent(const std::u16string& name);
  virtual bool IsUserCopyCurrent(const std::u16string& user_key, const std::u16string& name, bool forms_check);
  virtual bool IsAnswerLanguageCurrent(const std::u16string& name);
  virtual bool IsPrinterFormsTimeCurrent();
  virtual std::u16string GetUserAnswerKey(const std::u16string& user_key, const std::u16string& name);
  virtual std::u16string GetPrinterAnswerKey(const std::u16string& name, LANGID language);
  virtual bool StampPrinterAnswer(const std::u16string& name, LANGID language);
  virtual bool StampUserCopy(const std::u16string& name);
  virtual bool WritePrinterFormsTime();
  virtual bool WriteUserFormsTime();
  virtual bool WriteUserAnswerLanguage(WORD index);
  virtual bool IsLocalPrinter();
  virtual bool IsFormsTimeUnusable() { return forms_time_unusable_; }
  virtual bool GetUserKey(std::u16string& user_key);
  virtual bool IsPaperAnswerName(const std::u16string& name);
  virtual bool IsPaperIndex(WORD index);
  virtual bool IsBinAnswerName(const std::u16string& name);
  virtual bool IsBinIndex(WORD index);
  virtual bool IsNameListStoredName(const std::u16string& name);
  virtual bool StampUserAnswer(const std::u16string& name);
  // A user copy found current stays current for this cache for a second:
  // the count and then the array of one question check it once.
  virtual bool WasUserCopyCurrent(const std::u16string& name);
  virtual void NoteUserCopyCurrent(const std::u16string& name);
  // Whether a kept answer's array has the size its count calls for; a count
  // is given only with an array that fits it, so that the count and the
  // array of one question never disagree.
  virtual bool IsUserDataSize(const std::u16string& name, DWORD size);
  virtual bool IsPrinterDataSize(const std::u16string& name, DWORD size);

  HANDLE printer() const { return printer_; }

  // The last-write time of the spooler's forms key; false when the key
  // cannot be opened or asked.
  static bool ReadFormsTime(FILETIME& out);

 private:
  HANDLE printer_;
  bool forms_time_unusable_ = false;
  bool stamp_printer_answers_;
  FILETIME printer_stamp_seen_{};
  FILETIME forms_time_seen_{};
  FILETIME constructed_{};
  // Known for the cache's life once asked: the user's key (when it exists)
  // and whether the printer is local.
  std::u16string user_key_;
  bool user_key_known_ = false;
  std::u16string current_copy_;
  ULONGLONG current_copy_at_ = 0;
  int local_ = -1;
};

}  // namespace Kvpf
