// The cover sheet of a direct fax: one page of PostScript or PCL XL drawn
// with Mini-GDI, handed to the rendering plug-in with the job's data.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "MiniGdi.h"

namespace Kvpf {

class IDataMgr;
class CDeviceModelMgr;

// What the user filled in for the cover sheet of a direct fax.
struct CoverSheetDescription {
  BYTE paper = 0;          // 0 A4, 1 Letter
  BYTE recipientMode = 0;  // 0 none, 1 list, 2 free text
  BYTE senderBlock = 0;
  std::vector<std::u16string> recipients;
  std::u16string recipientText;
  std::u16string message;
  std::u16string sender1;
  std::u16string sender2;
  std::u16string sender3;
  std::u16string senderA;
  std::u16string senderB;
};

// The page frame around the drawing, in the job's page-description language.
class IDFaxCoverSheetInjection {
 public:
  virtual ~IDFaxCoverSheetInjection() = default;
  // `paperSize` in micrometres, `resolution` in dots per inch.
  virtual void Begin(const std::string& paperName, const int32_t paperSize[2], const int32_t resolution[2],
                     SpoolBuffer** buffer) = 0;
  virtual void End(SpoolBuffer** buffer) = 0;
};

class CDFaxCoverSheetInjection_PS : public IDFaxCoverSheetInjection {
 public:
  void Begin(const std::string& paperName, const int32_t paperSize[2], const int32_t resolution[2],
             SpoolBuffer** buffer) override;
  void End(SpoolBuffer** buffer) override;
};

class CDFaxCoverSheetInjection_PCL : public IDFaxCoverSheetInjection {
 public:
  void Begin(const std::string& paperName, const int32_t paperSize[2], const int32_t resolution[2],
             SpoolBuffer** buffer) override;
  void End(SpoolBuffer** buffer) override;
};

template <class Manager>
class CFaxCoverSheetJobGenerator;

template <>
class CFaxCoverSheetJobGenerator<CDeviceModelMgr> {
 public:
  // `screen` is owned (null: the screen's own resolution).
  explicit CFaxCoverSheetJobGenerator(GDIInfo* screen = nullptr) : screen_(screen ? screen : new GDIInfo) {}
  virtual ~CFaxCoverSheetJobGenerator() = default;

  // The cover page (owned by the caller; empty when nothing could be made).
  std::unique_ptr<SpoolBuffer> Generate(IDataMgr* data, HANDLE printer, const CoverSheetDescription& cover,
                                        const DEVMODEW* devmode);

 private:
  std::unique_ptr<GDIInfo> screen_;
};

}  // namespace Kvpf
