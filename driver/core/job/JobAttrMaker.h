// JobAttrMaker: writes the PJL job header ahead of a job's page data and
// the trailer after it. The header is the universal exit, the code page, the
// job mode, every job attribute in one fixed order (a PostScript run or a
// PCL/QDV run, then a common tail) and ENTER LANGUAGE; the trailer is the
// universal exit and "@PJL EOJ". The rendering plug-in builds one maker per
// call over the PDEV's device model manager and the job's record; the form
// registration of the user interface builds one for its raw job.
#pragma once

#include <memory>
#include <string>

#include "job/JobAttrCommand.h"
#include "job/JobInfoRecord.h"
#include "job/JobSettings.h"

namespace Kvpf {

class IDeviceModelMgr;

class CJclMakerBase {
 public:
  virtual ~CJclMakerBase() = default;
  virtual bool Make(std::string&) { return true; }
  virtual bool MakeTrailer(std::string&) { return true; }
};

class JobAttrMaker : public CJclMakerBase {
 public:
  // Neither the manager, the record nor the booklet figure is owned; the
  // figure may be null (no BKTP then).
  JobAttrMaker(IDeviceModelMgr* manager, const JobInfoRecord* record, const INT* booklet = nullptr);
  // Over any settings source (not owned).
  JobAttrMaker(JobSettingsSource& settings, const JobInfoRecord* record, const INT* booklet = nullptr);

  bool Make(std::string& header) override;
  bool MakeTrailer(std::string& header) override;

  int Mode() const { return mode_; }
  int Pdl() const { return pdl_; }
  // Only tests and the form printer's short forms use another mode.
  void SetModeForTest(int mode) { mode_ = mode; }

 private:
  void Run(JobAttrCommandFn command, std::string& header, JobSettingsSource& settings);

  std::unique_ptr<DeviceModelSettings> own_settings_;
  JobSettingsSource& settings_;
  const JobInfoRecord* record_;
  const INT* booklet_;
  int mode_ = kModeJobAttr;
  int pdl_ = kPdlPostScript;
};

}  // namespace Kvpf
