// What the job-attribute commands and the text checks read of a job's
// settings: feature values, attributes of features and options, constraint
// macros and whether a feature is usable. Over a device model manager this
// is a thin forward; the commands see nothing else of the model.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pal/types.h"

namespace Kvpf {

class IDeviceModelMgr;

class JobSettingsSource {
 public:
  virtual ~JobSettingsSource() = default;
  // Each answers true when the value could be read.
  virtual bool GetValue(const std::string& feature, std::string& out) = 0;
  virtual bool GetValueW(const std::string& feature, std::u16string& out) = 0;
  virtual bool GetIntValue(const std::string& feature, LONG& out) = 0;
  virtual bool GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                         std::vector<std::string>& out) = 0;
  virtual bool GetOptionAttributeValues(const std::string& feature, const std::string& option,
                                        const std::string& attribute, std::vector<std::string>& out) = 0;
  // True when the macro exists and was evaluated; its options in `out`.
  virtual bool EvaluateMacro(const std::string& macro, std::vector<std::string>& out) = 0;
  // False when the constraints dim the feature out or hide it.
  virtual bool IsFeatureEnabled(const std::string& feature) = 0;
  virtual void RefreshConstraints() {}
};

// The source over a device model manager (not owned).
class DeviceModelSettings : public JobSettingsSource {
 public:
  explicit DeviceModelSettings(IDeviceModelMgr* manager) : manager_(manager) {}
  bool GetValue(const std::string& feature, std::string& out) override;
  bool GetValueW(const std::string& feature, std::u16string& out) override;
  bool GetIntValue(const std::string& feature, LONG& out) override;
  bool GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                 std::vector<std::string>& out) override;
  bool GetOptionAttributeValues(const std::string& feature, const std::string& option, const std::string& attribute,
                                std::vector<std::string>& out) override;
  bool EvaluateMacro(const std::string& macro, std::vector<std::string>& out) override;
  bool IsFeatureEnabled(const std::string& feature) override;
  void RefreshConstraints() override;

 private:
  IDeviceModelMgr* manager_;
};

// Every answer of another source, asked once and then kept: one header is
// made from one state of the settings, and the commands read the same
// settings many times over (the printer-data stores go to the registry for
// each read). Lives for one Make of a maker.
class JobSettingsMemo : public JobSettingsSource {
 public:
  explicit JobSettingsMemo(JobSettingsSource& source) : source_(source) {}
  bool GetValue(const std::string& feature, std::string& out) override;
  bool GetValueW(const std::string& feature, std::u16string& out) override;
  bool GetIntValue(const std::string& feature, LONG& out) override;
  bool GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                 std::vector<std::string>& out) override;
  bool GetOptionAttributeValues(const std::string& feature, const std::string& option, const std::string& attribute,
                                std::vector<std::string>& out) override;
  bool EvaluateMacro(const std::string& macro, std::vector<std::string>& out) override;
  bool IsFeatureEnabled(const std::string& feature) override;
  void RefreshConstraints() override { source_.RefreshConstraints(); }

 private:
  template <typename T>
  using Answers = std::unordered_map<std::string, std::pair<bool, T>>;
  template <typename T, typename Ask>
  static bool Kept(Answers<T>& answers, const std::string& key, T& out, Ask ask);

  JobSettingsSource& source_;
  Answers<std::string> values_;
  Answers<std::u16string> wide_;
  Answers<LONG> numbers_;
  Answers<std::vector<std::string>> lists_;
  Answers<bool> enabled_;
};

// Shared readings of the model.
bool IsPjlUtf8Enabled(JobSettingsSource& settings);
// The "*CodePage:" of the current pfsst_FeatureSet option, else the ANSI
// code page.
UINT GetFeatureSetCodePage(JobSettingsSource& settings);
// The first value of an attribute as a decimal number.
bool FirstNumber(const std::vector<std::string>& values, LONG& out);

}  // namespace Kvpf
