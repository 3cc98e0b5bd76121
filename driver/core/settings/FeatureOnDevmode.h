// The feature objects of the settings stores: one per stored feature, turning
// the bytes at its record's place in a store's data block into the value
// text the rest of the driver uses, and back. CFeatureOnDevmode_pickOne keeps
// an option as its number ("*Value:" or its place among the options);
// CFeatureOnDevmode_any keeps a free value in the form of its data type.
// Blocks are passed in with their size: a record whose value would reach
// past the block (a stale or damaged cache, a short private DEVMODE) reads
// and writes nothing.
#pragma once

#include <map>
#include <span>
#include <string>

#include "description/DeviceDescription.h"
#include "settings/FeatureRecord.h"

namespace Kvpf {

using DataBlock = std::span<BYTE>;
using ConstDataBlock = std::span<const BYTE>;

class CFeatureOnDevmode {
 public:
  CFeatureOnDevmode(CDeviceDescription_PlugIn* description, const FeatureRecord& record)
      : record_(record), description_(description) {}
  virtual ~CFeatureOnDevmode() = default;
  CFeatureOnDevmode(const CFeatureOnDevmode&) = delete;
  CFeatureOnDevmode& operator=(const CFeatureOnDevmode&) = delete;

  virtual bool IsPickOne() const = 0;
  virtual bool SetOption(DataBlock block, const std::string& value) = 0;
  virtual bool GetOption(ConstDataBlock block, std::string& value) = 0;

  virtual bool SetBytes(DataBlock block, const BYTE* bytes, DWORD length) const;
  virtual bool SetReal(DataBlock block, double value) const;
  virtual bool SetUInt(DataBlock block, DWORD value) const;
  virtual bool SetInt(DataBlock block, LONG value) const;
  virtual bool WriteRaw(DataBlock block, const void* bytes, DWORD length) const;
  virtual bool GetBytes(ConstDataBlock block, BYTE* bytes, DWORD length) const;
  virtual bool GetReal(ConstDataBlock block, double* value) const;
  virtual bool GetUInt(ConstDataBlock block, DWORD* value) const;
  virtual bool GetInt(ConstDataBlock block, LONG* value) const;
  virtual bool ReadRaw(ConstDataBlock block, void* bytes, DWORD length) const;
  virtual void SetDefaultText(const std::string& text) { default_text_ = text; }
  // The "*DefaultOption:" (else first "*Option:") text of the feature.
  virtual void GetDefaultText(std::string& text);
  virtual bool IsProtected() const = 0;
  virtual bool IsByteArray() const = 0;
  virtual void SetState(DWORD state) { state_ = state; }
  virtual DWORD GetState() const { return state_; }
  virtual bool HasValue() const { return state_ != kStateNoValue; }
  virtual void ResetState() { state_ = kStateNoValue; }
  virtual WORD GetCount() const { return record_.count; }
  virtual DWORD GetSize() const { return record_.Size(); }
  virtual WORD GetOffset() const { return record_.offset; }
  virtual BYTE GetType() const { return record_.Type(); }

  const FeatureRecord& Record() const { return record_; }

 protected:
  // The value's bytes within the block, when the block holds all of them.
  bool InBlock(size_t block_size) const;

  FeatureRecord record_;
  CDeviceDescription_PlugIn* description_;
  DWORD state_ = kStateNoValue;
  std::string default_text_;
};

class CFeatureOnDevmode_pickOne : public CFeatureOnDevmode {
 public:
  using CFeatureOnDevmode::CFeatureOnDevmode;

  bool IsPickOne() const override { return true; }
  bool SetOption(DataBlock block, const std::string& value) override;
  bool GetOption(ConstDataBlock block, std::string& value) override;
  bool IsProtected() const override { return false; }
  bool IsByteArray() const override { return false; }

 private:
  void LoadOptionValues();
  bool FindOptionValue(const std::string& keyword, LONG* number);

  std::map<LONG, std::string> options_;
};

class CFeatureOnDevmode_any : public CFeatureOnDevmode {
 public:
  using CFeatureOnDevmode::CFeatureOnDevmode;

  bool IsPickOne() const override { return false; }
  bool SetOption(DataBlock block, const std::string& value) override;
  bool GetOption(ConstDataBlock block, std::string& value) override;
  bool IsProtected() const override { return record_.IsProtected(); }
  bool IsByteArray() const override { return record_.Type() == kTypeByte && record_.count > 1; }
};

}  // namespace Kvpf
