// The base answers of CDeviceModel: success without effect for what a model
// may leave out, failure for look-ups that only the description can answer.
#include "model/DeviceModel.h"

namespace Kvpf {

// Appends nothing and doesn't clear the vector, so entries already in it survive the call.
HRESULT CDeviceModel::EnumFeatureEntries(std::vector<DxdNodeHandle>&) {
  return S_OK;
}
HRESULT CDeviceModel::Reserved1() {
  return S_OK;
}
// Neither the array pointer nor the count is written. A caller must set both beforehand, for
// instance to null and 0, since S_OK doesn't prove that they were filled.
HRESULT CDeviceModel::EnumFeatures(PCSTR**, DWORD*) {
  return S_OK;
}
HRESULT CDeviceModel::EnumEntryOptions(const DxdNodeHandle&, PCSTR**, DWORD*) {
  return S_OK;
}
HRESULT CDeviceModel::EnumOptions(PCSTR, PCSTR**, DWORD*) {
  return S_OK;
}
HRESULT CDeviceModel::GetFontSubstitution(PCWSTR, PCWSTR*) {
  return S_OK;
}
// The size keeps the value that the caller put in, so it can't be read as a number of bytes
// delivered.
HRESULT CDeviceModel::GetBinaryValue(PCSTR, void*, DWORD*) {
  return S_OK;
}
// `*option` stays as it was; a caller that starts with null can recognise the missing answer by
// it.
HRESULT CDeviceModel::GetOption(PCSTR, PCSTR*) {
  return S_OK;
}
HRESULT CDeviceModel::GetOptionIn(const DEVMODEW*, DWORD, PCSTR, PCSTR*) {
  return S_OK;
}
HRESULT CDeviceModel::SetFontSubstitution(PCWSTR, PCWSTR) {
  return S_OK;
}
HRESULT CDeviceModel::SetBinaryValue(PCSTR, const void*, DWORD) {
  return S_OK;
}
// S_OK here doesn't mean that the option was stored, and the result word isn't set.
HRESULT CDeviceModel::SetOption(const FeatureOptionPair&, DWORD*) {
  return S_OK;
}
HRESULT CDeviceModel::SetOptionIn(DEVMODEW*, DWORD, const FeatureOptionPair&, DWORD*) {
  return S_OK;
}
// The count of written pairs isn't set either, so it can't be compared with the number passed in
// unless the caller initialised it.
HRESULT CDeviceModel::SetOptions(DEVMODEW*, DWORD, BOOL, const FeatureOptionPair*, DWORD, DWORD*, DWORD*) {
  return S_OK;
}
// Type, data pointer and size all stay unwritten, as in the other attribute queries below that
// return S_OK.
HRESULT CDeviceModel::GetEntryAttribute(const DxdNodeHandle&, PCSTR, DWORD*, PBYTE*, DWORD*) {
  return S_OK;
}
HRESULT CDeviceModel::GetFeatureAttribute(PCSTR, PCSTR, DWORD*, PBYTE*, DWORD*) {
  return S_OK;
}
HRESULT CDeviceModel::GetGlobalAttribute(PCSTR, DWORD*, PBYTE*, DWORD*) {
  return S_OK;
}
HRESULT CDeviceModel::GetEntryOptionAttribute(const DxdNodeHandle&, PCSTR, PCSTR, DWORD*, PBYTE*, DWORD*, DWORD) {
  return S_OK;
}
HRESULT CDeviceModel::GetOptionAttribute(PCSTR, PCSTR, PCSTR, DWORD*, PBYTE*, DWORD*) {
  return S_OK;
}
HRESULT CDeviceModel::Reserved2() {
  return S_OK;
}
// Failure, unlike the S_OK above, lets a search through several models go on to the next one. The
// output entry isn't touched.
HRESULT CDeviceModel::GetGlobalEntry(PCSTR, CDDAttribute&) {
  return E_FAIL;
}
HRESULT CDeviceModel::GetEntry(const CDDAttribute&, PCSTR, CDDAttribute&) {
  return E_FAIL;
}
HRESULT CDeviceModel::GetFeatureEntry(PCSTR, PCSTR, CDDAttribute&) {
  return E_FAIL;
}
HRESULT CDeviceModel::GetEntryOptionEntry(const DxdNodeHandle&, PCSTR, PCSTR, CDDAttribute&) {
  return E_FAIL;
}
HRESULT CDeviceModel::GetOptionEntry(PCSTR, PCSTR, PCSTR, CDDAttribute&) {
  return E_FAIL;
}
// These void operations give the caller no sign that nothing happened. The setters don't keep the
// pointers passed to them, so a model that needs one must override the setter and store it.
void CDeviceModel::SaveSettings(HANDLE, SettingKind) {}
void CDeviceModel::LoadSettings(HANDLE, SettingKind) {}
void CDeviceModel::SetPublicDevmode(DEVMODEW*) {}
void CDeviceModel::SetPrivateDevmode(CPrivateDevmodeContext*) {}
void CDeviceModel::SetCoreHelperPS(IPrintCoreHelperPS*) {}
void CDeviceModel::SetCoreHelperUni(IPrintCoreHelperUni*) {}
void CDeviceModel::SaveFavorite(HANDLE, const std::u16string&) {}
void CDeviceModel::LoadFavorite(HANDLE, const std::u16string&) {}
// From here on the device-font look-ups fail rather than report an empty success.
HRESULT CDeviceModel::GetDeviceFonts(PCSTR const**, DWORD*) {
  return E_FAIL;
}
HRESULT CDeviceModel::Reserved3() {
  return E_FAIL;
}
HRESULT CDeviceModel::GetDeviceFontAttribute(PCSTR, PCSTR, DWORD*, PBYTE*, DWORD*) {
  return E_FAIL;
}
HRESULT CDeviceModel::GetDeviceFontEntry(PCSTR, PCSTR, CDDAttribute&) {
  return E_FAIL;
}
// The answer is the same for every store and feature; neither argument is looked at.
DWORD CDeviceModel::GetStoredState(DWORD, PCSTR) {
  return 3;
}

}  // namespace Kvpf
