// The layer's printer-driver core: one object that answers the helper
// interfaces a plug-in receives in PublishDriverInterface, over a model of
// features, options and attributes given by a host or a test.
//
// Settings live in two places, as in the real cores: the core's current
// options (used when no DEVMODE is given, and by the UI-side calls), and the
// core's private part of a DEVMODE, which holds one option index per feature.
// Lists and texts handed out point into the model and stay valid while the
// core lives; free-text options are kept in a per-feature slot.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>

#include "pal/errors.h"
#include "pal/printdriver.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/xml.h"

namespace pal::printcore {

// Builds typed attribute values and answers a plug-in's helper calls from a model that one
// reference-counted object owns. Calls look up a feature, then an option or attribute, by keyword,
// and end either in a pointer into the model or in a copy to the caller's buffer. Setting an
// option goes through one routine that writes an index into a DEVMODE's private part or into the
// current options. A mutex covers the settings that change after construction, while features and
// attributes stay fixed and are read without it. The free functions at the end make a core, copy
// its device fonts and lay out a new DEVMODE from its defaults.
Attribute Attribute::Text(std::string name, std::string_view text) {
  Attribute a{std::move(name), kADT_ASCII, {}};
  a.data.assign(text.begin(), text.end());
  a.data.push_back(0);
  return a;
}
// The size is counted in bytes and includes the terminator, which comes from the zero fill of
// resize: "A4" gives (2 + 1) * 2 = 6 bytes.
Attribute Attribute::Wide(std::string name, std::u16string_view text) {
  Attribute a{std::move(name), kADT_UNICODE, {}};
  a.data.resize((text.size() + 1) * sizeof(WCHAR));
  std::memcpy(a.data.data(), text.data(), text.size() * sizeof(WCHAR));
  return a;
}
Attribute Attribute::Bool(std::string name, bool value) {
  return Attribute{std::move(name), kADT_BOOL, {static_cast<BYTE>(value ? 1 : 0)}};
}
namespace {
// Lays the values end to end in argument order without padding, so two LONGs give 8 bytes with the
// first at offset 0. The comma fold fixes that left-to-right order.
template <typename... T>
std::vector<BYTE> Pack(T... values) {
  std::vector<BYTE> out((sizeof(T) + ... + 0));
  size_t at = 0;
  ((std::memcpy(out.data() + at, &values, sizeof values), at += sizeof values), ...);
  return out;
}
}  // namespace
Attribute Attribute::Dword(std::string name, DWORD value) { return Attribute{std::move(name), kADT_DWORD, Pack(value)}; }
Attribute Attribute::Int(std::string name, INT value) { return Attribute{std::move(name), kADT_INT, Pack(value)}; }
Attribute Attribute::Size(std::string name, LONG cx, LONG cy) {
  return Attribute{std::move(name), kADT_SIZE, Pack(cx, cy)};
}
Attribute Attribute::Rect(std::string name, LONG l, LONG t, LONG r, LONG b) {
  return Attribute{std::move(name), kADT_RECT, Pack(l, t, r, b)};
}
Attribute Attribute::Bytes(std::string name, std::vector<BYTE> bytes) {
  return Attribute{std::move(name), kADT_BINARY, std::move(bytes)};
}

namespace {

// Layout of the core's private part of a DEVMODE.
constexpr DWORD kCoreSignature = 0x434C4150;  // "PALC"
// WritePart stores the part's total size at both of these offsets whatever the core's kind. The
// second one ends at 114 + 2 = 116, exactly where the option indexes begin.
constexpr size_t kUnidrvSizeOffset = 8;
constexpr size_t kPostScriptSizeOffset = 114;
constexpr size_t kOptionsOffset = 116;
// These two values share the WORD that otherwise holds an option index. OptionText tests for free
// text first; kNoOption then fails its range check like any other index past the list.
constexpr WORD kNoOption = 0xFFFF;
constexpr WORD kFreeText = 0xFFFE;

// IPrintCoreHelper and IUnknown are each reached through more than one base, so casts to them must
// name the path. mutex_ guards current_, free_values_, the font substitutions and handed_fonts_.
// Features, options and attributes must not change after the constructor, because callers hold
// pointers into them and several methods read them unlocked.
class PrintCore final : public IPrintCoreHelperUni, public IPrintCoreHelperPS, public IPrintCoreUI2 {
 public:
  const std::vector<DeviceFont>& DeviceFonts() const { return model_.device_fonts; }
  // The keyword pointers are taken after the model has moved into model_, so they point at its
  // final storage. feature_list_, option_lists_, current_ and free_values_ each get one entry per
  // feature, which lets a single index f address them all.
  PrintCore(CoreModel model, CoreKind kind) : model_(std::move(model)), kind_(kind) {
    for (Feature& f : model_.features) {
      WORD d = DefaultIndex(f);
      // A feature gets a "DefaultOption" attribute from its default index unless the model brings
      // its own; a feature without options gets none. This is done here because growing the
      // attribute list later could move entries already handed out.
      if (d != kNoOption && !FindAttribute(f.attributes, "DefaultOption"))
        f.attributes.push_back(Attribute::Text("DefaultOption", f.options[d].keyword));
      feature_list_.push_back(f.keyword.c_str());
      auto& list = option_lists_.emplace_back();
      for (Option& o : f.options) list.push_back(o.keyword.c_str());
      current_.push_back(DefaultIndex(f));
      free_values_.emplace_back();
    }
  }

  // ---- IUnknown ----
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    void* out = nullptr;
    // The object holds two IPrintCoreHelper bases, and kind_ chooses between them. As kind_ never
    // changes, a query for IUnknown gives the same pointer each time, which COM needs for
    // comparing identities.
    if (riid == IID_IUnknown || riid == IID_IPrintCoreHelper) {
      out = kind_ == CoreKind::PostScript ? static_cast<IPrintCoreHelper*>(static_cast<IPrintCoreHelperPS*>(this))
                                          : static_cast<IPrintCoreHelper*>(static_cast<IPrintCoreHelperUni*>(this));
    } else if (riid == IID_IPrintCoreHelperUni && kind_ == CoreKind::Unidrv) {
      out = static_cast<IPrintCoreHelperUni*>(this);
    } else if (riid == IID_IPrintCoreHelperPS && kind_ == CoreKind::PostScript) {
      out = static_cast<IPrintCoreHelperPS*>(this);
    } else if (riid == IID_IPrintCoreUI2) {
      out = static_cast<IPrintCoreUI2*>(this);
    }
    *ppv = out;
    // The caller's pointer has already been set to null here, so a refused interface leaves
    // nothing stale. A core answers the Uni or the PS helper according to its kind, not both.
    if (!out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  // The count is kept in a local because the object may be gone after the delete, and no member
  // may be read from then on.
  ULONG Release() override {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }

  // ---- IPrintCoreHelper ----
  HRESULT GetOption(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR* option) override {
    try {
      if (!feature || !option) return E_INVALIDARG;
      std::lock_guard lock(mutex_);
      int f = FindFeature(feature);
      if (f < 0) return E_INVALIDARG;
      // The failure of a feature marked this way is returned as a result code; no exception is
      // raised.
      if (model_.features[f].faults) return static_cast<HRESULT>(EXCEPTION_ACCESS_VIOLATION);
      WORD index;
      if (devmode) {
        const BYTE* part = CorePart(devmode, size);
        if (!part) return E_INVALIDARG;
        // Feature f has its WORD at 116 + 2 * f, so feature 3 is at offset 122. It is copied
        // bytewise because the part follows dmSize bytes of the caller's block and may not be
        // aligned.
        std::memcpy(&index, part + kOptionsOffset + 2 * f, 2);
      } else {
        index = current_[f];
      }
      const char* text = OptionText(f, index);
      // An index past the option list, or a free-text feature with no value yet, ends here, and
      // *option stays untouched.
      if (!text) return E_FAIL;
      *option = text;
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  // Pairs are applied in order and are not rolled back. If the second of three pairs is refused,
  // the first stays set, *pairs_written is 1 and *result is not written.
  HRESULT SetOptions(PDEVMODEW devmode, DWORD size, BOOL, const PRINT_FEATURE_OPTION* pairs, DWORD count,
                     PDWORD pairs_written, PDWORD result) override {
    try {
      if (pairs_written) *pairs_written = 0;
      if (!pairs || count == 0) return E_INVALIDARG;
      std::lock_guard lock(mutex_);
      BYTE* part = nullptr;
      if (devmode) {
        part = const_cast<BYTE*>(CorePart(devmode, size));
        if (!part) return E_INVALIDARG;
      }
      for (DWORD i = 0; i < count; ++i) {
        int f = pairs[i].pszFeature ? FindFeature(pairs[i].pszFeature) : -1;
        // An unknown feature passes this test with f = -1 and is refused by SetOne below.
        if (f >= 0 && model_.features[f].faults) return static_cast<HRESULT>(EXCEPTION_ACCESS_VIOLATION);
        HRESULT hr = SetOne(part, pairs[i].pszFeature, pairs[i].pszOption);
        if (FAILED(hr)) return hr;
        if (pairs_written) *pairs_written = i + 1;
      }
      if (result) *result = SETOPTIONS_RESULT_NO_CONFLICT;
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  // The model has no constraints between options.
  HRESULT EnumConstrainedOptions(const DEVMODEW*, DWORD, PCSTR feature, PCSTR** options, PDWORD count) override {
    if (!feature || !options || !count) return E_INVALIDARG;
    *options = nullptr;
    *count = 0;
    return E_FAIL;
  }
  HRESULT WhyConstrained(const DEVMODEW*, DWORD, PCSTR feature, PCSTR option, const PRINT_FEATURE_OPTION** reasons,
                         PDWORD count) override {
    if (!feature || !option || !reasons || !count) return E_INVALIDARG;
    *reasons = nullptr;
    *count = 0;
    return S_OK;
  }

  // Hands out the core's own pointer array, which is fixed after construction; that is why no lock
  // is taken and the caller frees nothing.
  HRESULT EnumFeatures(PCSTR** features, PDWORD count) override {
    try {
      if (!features || !count) return E_INVALIDARG;
      *features = feature_list_.empty() ? nullptr : feature_list_.data();
      *count = static_cast<DWORD>(feature_list_.size());
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  HRESULT EnumOptions(PCSTR feature, PCSTR** options, PDWORD count) override {
    try {
      if (!feature || !options || !count) return E_INVALIDARG;
      *options = nullptr;
      *count = 0;
      int f = FindFeature(feature);
      if (f < 0) return E_INVALIDARG;
      auto& list = option_lists_[f];
      // An unknown keyword is an invalid argument, while a known feature without listed options
      // fails here with a null list and a zero count.
      if (list.empty()) return E_FAIL;
      *options = list.data();
      *count = static_cast<DWORD>(list.size());
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  // Names are compared exactly, case included. S_FALSE also passes SUCCEEDED, so a caller has to
  // test for S_OK or for a non-null device font.
  HRESULT GetFontSubstitution(PCWSTR truetype_font, PCWSTR* device_font) override {
    try {
      if (!truetype_font || !device_font) return E_INVALIDARG;
      std::lock_guard lock(mutex_);
      *device_font = nullptr;
      for (auto& [tt, dev] : model_.font_substitutions) {
        if (tt == pal::WideView(truetype_font)) {
          *device_font = Stable(dev);
          return S_OK;
        }
      }
      return S_FALSE;  // the font is not substituted
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  HRESULT SetFontSubstitution(PCWSTR truetype_font, PCWSTR device_font) override {
    try {
      if (!truetype_font) return E_INVALIDARG;
      std::lock_guard lock(mutex_);
      auto& subs = model_.font_substitutions;
      auto it = std::find_if(subs.begin(), subs.end(), [&](auto& p) { return p.first == pal::WideView(truetype_font); });
      std::u16string_view dev = pal::WideView(device_font);
      // An empty device font means removal, and removing a substitution that does not exist
      // succeeds too.
      if (dev.empty()) {
        if (it != subs.end()) subs.erase(it);
        return S_OK;
      }
      if (it != subs.end())
        it->second = std::u16string(dev);
      else
        subs.emplace_back(std::u16string(pal::WideView(truetype_font)), std::u16string(dev));
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  // Only the classes of the XML library: the document classes and the
  // namespace manager.
  HRESULT CreateInstanceOfMSXMLObject(REFCLSID clsid, IUnknown* outer, DWORD clsctx, REFIID riid,
                                      LPVOID* ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    static const CLSID* const kClasses[] = {&CLSID_DOMDocument60, &CLSID_DOMDocument40, &CLSID_DOMDocument30,
                                            &CLSID_DOMDocument26, &CLSID_DOMDocument, &CLSID_MXNamespaceManager60};
    // The table decides alone: a class outside it gets REGDB_E_CLASSNOTREG and CoCreateInstance is
    // not called for it.
    for (const CLSID* known : kClasses)
      if (IsEqualCLSID(clsid, *known)) return CoCreateInstance(clsid, outer, clsctx, riid, ppv);
    return REGDB_E_CLASSNOTREG;
  }

  // ---- IPrintCoreHelperUni ----
  HRESULT CreateGDLSnapshot(PDEVMODEW, DWORD, DWORD, IStream** snapshot) override {
    if (snapshot) *snapshot = nullptr;
    return E_NOTIMPL;
  }
  HRESULT CreateDefaultGDLSnapshot(DWORD, IStream** snapshot) override {
    if (snapshot) *snapshot = nullptr;
    return E_NOTIMPL;
  }

  // ---- IPrintCoreHelperPS ----
  HRESULT GetGlobalAttribute(PCSTR attribute, PDWORD data_type, PBYTE* data, PDWORD size) override {
    try {
      if (!attribute || !data_type || !data || !size) return E_INVALIDARG;
      return Hand(FindAttribute(model_.global_attributes, attribute), data_type, data, size);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT GetFeatureAttribute(PCSTR feature, PCSTR attribute, PDWORD data_type, PBYTE* data, PDWORD size) override {
    try {
      if (!feature || !attribute || !data_type || !data || !size) return E_INVALIDARG;
      return Hand(FeatureAttribute(feature, attribute), data_type, data, size);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT GetOptionAttribute(PCSTR feature, PCSTR option, PCSTR attribute, PDWORD data_type, PBYTE* data,
                             PDWORD size) override {
    try {
      if (!feature || !option || !attribute || !data_type || !data || !size) return E_INVALIDARG;
      return Hand(OptionAttribute(feature, option, attribute), data_type, data, size);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  // ---- IPrintOemDriverUI ----
  HRESULT DrvGetDriverSetting(PVOID, PCSTR, PVOID, DWORD, PDWORD, PDWORD) override { return E_NOTIMPL; }
  HRESULT DrvUpgradeRegistrySetting(HANDLE, PCSTR, PCSTR) override { return E_NOTIMPL; }
  HRESULT DrvUpdateUISetting(PVOID, PVOID, DWORD, DWORD) override { return E_NOTIMPL; }

  // ---- IPrintCoreUI2 ----
  HRESULT GetOptions(POEMUIOBJ, DWORD, PCSTR requested, DWORD in_size, PSTR output, DWORD size,
                     PDWORD needed) override {
    try {
      if (!needed) return E_INVALIDARG;
      std::lock_guard lock(mutex_);
      std::string list;
      auto add = [&](int f) {
        const char* option = OptionText(f, current_[f]);
        // Skipping the feature as a whole keeps the list in pairs; a keyword without its option
        // would shift every later pair.
        if (!option) return;
        list.append(model_.features[f].keyword).push_back('\0');
        list.append(option).push_back('\0');
      };
      if (!requested) {
        for (size_t f = 0; f < model_.features.size(); ++f) add(static_cast<int>(f));
      } else {
        std::vector<std::string> names;
        if (!SplitMultiString(requested, in_size, &names)) return E_INVALIDARG;
        for (auto& n : names) {
          int f = FindFeature(n.c_str());
          // Requested names the model does not know are left out silently, so the answer can hold
          // fewer pairs than were asked for.
          if (f >= 0) add(f);
        }
      }
      // When nothing was added the result is this single zero byte, and *needed is 1.
      list.push_back('\0');
      return CopyOut(list.data(), list.size(), output, size, needed);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  // Works on the current options, never on a DEVMODE. Pairs before a refused one stay set, and
  // *result is written on full success alone.
  HRESULT SetOptions(POEMUIOBJ, DWORD flags, PCSTR list, DWORD in_size, PDWORD result) override {
    try {
      if (!list || !result) return E_INVALIDARG;
      if (flags != SETOPTIONS_FLAG_RESOLVE_CONFLICT && flags != SETOPTIONS_FLAG_KEEP_CONFLICT) return E_INVALIDARG;
      std::vector<std::string> items;
      // The items alternate between feature and option, so an odd count is refused before anything
      // is set. An empty option text cannot be passed this way, because an empty string ends the
      // list.
      if (!SplitMultiString(list, in_size, &items) || items.empty() || items.size() % 2 != 0) return E_INVALIDARG;
      std::lock_guard lock(mutex_);
      for (size_t i = 0; i < items.size(); i += 2) {
        HRESULT hr = SetOne(nullptr, items[i].c_str(), items[i + 1].c_str());
        if (FAILED(hr)) return hr;
      }
      *result = SETOPTIONS_RESULT_NO_CONFLICT;
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  HRESULT EnumConstrainedOptions(POEMUIOBJ, DWORD, PCSTR feature, PSTR, DWORD, PDWORD needed) override {
    if (!feature || !needed) return E_INVALIDARG;
    *needed = 0;
    return E_FAIL;
  }
  HRESULT WhyConstrained(POEMUIOBJ, DWORD, PCSTR feature, PCSTR option, PSTR, DWORD, PDWORD needed) override {
    if (!feature || !option || !needed) return E_INVALIDARG;
    *needed = 0;
    return E_FAIL;
  }

  HRESULT GetGlobalAttribute(POEMUIOBJ, DWORD, PCSTR attribute, PDWORD data_type, PBYTE data, DWORD size,
                             PDWORD needed) override {
    try {
      if (!attribute || !data_type || !needed) return E_INVALIDARG;
      return CopyAttribute(FindAttribute(model_.global_attributes, attribute), data_type, data, size, needed);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT GetFeatureAttribute(POEMUIOBJ, DWORD, PCSTR feature, PCSTR attribute, PDWORD data_type, PBYTE data,
                              DWORD size, PDWORD needed) override {
    try {
      if (!feature || !attribute || !data_type || !needed) return E_INVALIDARG;
      return CopyAttribute(FeatureAttribute(feature, attribute), data_type, data, size, needed);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT GetOptionAttribute(POEMUIOBJ, DWORD, PCSTR feature, PCSTR option, PCSTR attribute, PDWORD data_type,
                             PBYTE data, DWORD size, PDWORD needed) override {
    try {
      if (!feature || !option || !attribute || !data_type || !needed) return E_INVALIDARG;
      return CopyAttribute(OptionAttribute(feature, option, attribute), data_type, data, size, needed);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  HRESULT EnumFeatures(POEMUIOBJ, DWORD, PSTR output, DWORD size, PDWORD needed) override {
    try {
      if (!needed) return E_INVALIDARG;
      std::string list;
      for (auto& f : model_.features) list.append(f.keyword).push_back('\0');
      list.push_back('\0');
      return CopyOut(list.data(), list.size(), output, size, needed);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT EnumOptions(POEMUIOBJ, DWORD, PCSTR feature, PSTR output, DWORD size, PDWORD needed) override {
    try {
      if (!feature || !needed) return E_INVALIDARG;
      int f = FindFeature(feature);
      if (f < 0) return E_INVALIDARG;
      std::string list;
      for (auto& o : model_.features[f].options) list.append(o.keyword).push_back('\0');
      if (list.empty()) return E_NOTIMPL;  // a free-text feature has no list
      list.push_back('\0');
      return CopyOut(list.data(), list.size(), output, size, needed);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT QuerySimulationSupport(HANDLE, DWORD, PBYTE, DWORD, PDWORD) override { return E_NOTIMPL; }

  // ---- for CoreDevmode ----
  std::string DefaultOf(PCSTR keyword) const {
    const int f = FindFeature(keyword);
    if (f < 0 || model_.features[f].options.empty()) return {};
    return model_.features[f].options[DefaultIndex(model_.features[f])].keyword;
  }
  // Rounds up to a multiple of four: three features need 116 + 6 = 122 bytes and get 124, two need
  // 120 and get 120.
  DWORD PartSize() const { return static_cast<DWORD>((kOptionsOffset + 2 * model_.features.size() + 3) & ~size_t{3}); }
  // The buffer must hold PartSize() bytes. The signature, count and index positions written here
  // are what CorePart and GetOption rely on, so the layout has to change in all of them together.
  void WritePart(BYTE* part) {
    std::lock_guard lock(mutex_);
    DWORD sig = kCoreSignature;
    DWORD count = static_cast<DWORD>(model_.features.size());
    WORD size = static_cast<WORD>(PartSize());
    // Clears the gaps between the fields and the rounding bytes at the end, so no old buffer
    // content remains in the part.
    std::memset(part, 0, PartSize());
    std::memcpy(part, &sig, 4);
    std::memcpy(part + 4, &count, 4);
    std::memcpy(part + kUnidrvSizeOffset, &size, 2);
    std::memcpy(part + kPostScriptSizeOffset, &size, 2);
    for (size_t f = 0; f < current_.size(); ++f) {
      // A free-text value lives only in the core; a DEVMODE gets the default.
      WORD index = current_[f] == kFreeText ? DefaultIndex(model_.features[f]) : current_[f];
      std::memcpy(part + kOptionsOffset + 2 * f, &index, 2);
    }
  }

 private:
  // Being private, it keeps the object off the stack and out of a caller's delete; Release ends
  // its life.
  ~PrintCore() = default;

  // A default that names no listed option falls back to the first one, index 0. A feature without
  // options gives kNoOption.
  static WORD DefaultIndex(const Feature& f) {
    if (f.options.empty()) return kNoOption;
    for (size_t i = 0; i < f.options.size(); ++i)
      if (f.options[i].keyword == f.default_option) return static_cast<WORD>(i);
    return 0;
  }

  // Matches the exact keyword and returns the first hit when two features share one. The keyword
  // must not be null; callers test that beforehand.
  int FindFeature(PCSTR keyword) const {
    for (size_t i = 0; i < model_.features.size(); ++i)
      if (model_.features[i].keyword == keyword) return static_cast<int>(i);
    return -1;
  }

  static int FindOption(const Feature& f, PCSTR keyword) {
    for (size_t i = 0; i < f.options.size(); ++i)
      if (f.options[i].keyword == keyword) return static_cast<int>(i);
    return -1;
  }

  // For free text the last string in the feature's slot is the current value. Null means there is
  // no text to give, which GetOption reports as a failure and GetOptions skips.
  const char* OptionText(int f, WORD index) const {
    if (index == kFreeText) return free_values_[f].empty() ? nullptr : free_values_[f].back().c_str();
    if (index >= model_.features[f].options.size()) return nullptr;
    return model_.features[f].options[index].keyword.c_str();
  }

  // The core's private part of a DEVMODE, checked against the caller's size.
  const BYTE* CorePart(const DEVMODEW* dm, DWORD size) const {
    // Ensures that dmSize and dmDriverExtra lie within the caller's size before either is read.
    if (size < sizeof(WORD) * 2 + offsetof(DEVMODEW, dmSize)) return nullptr;
    size_t public_size = dm->dmSize;
    size_t extra = dm->dmDriverExtra;
    // Both lengths come from the DEVMODE itself, so their sum is held against the real size: 220
    // public and 124 private bytes need at least 344.
    if (public_size < offsetof(DEVMODEW, dmFields) || public_size + extra > size) return nullptr;
    // More private bytes than the core needs are accepted, since a plug-in's own part can follow
    // the core's.
    if (extra < PartSize()) return nullptr;
    const BYTE* part = reinterpret_cast<const BYTE*>(dm) + public_size;
    DWORD sig, count;
    std::memcpy(&sig, part, 4);
    std::memcpy(&count, part + 4, 4);
    // The feature count has to match as well as the signature, because the stored indexes have a
    // meaning only by their position in this model's feature list.
    if (sig != kCoreSignature || count != model_.features.size()) return nullptr;
    return part;
  }

  // The caller must hold mutex_, and a non-null part must come from CorePart. A null part selects
  // the core's current options. Nothing is changed when the feature or option is refused.
  HRESULT SetOne(BYTE* part, PCSTR feature, PCSTR option) {
    if (!feature || !option) return E_INVALIDARG;
    int f = FindFeature(feature);
    if (f < 0) return E_INVALIDARG;
    const Feature& feat = model_.features[f];
    WORD index;
    if (feat.free_text) {
      if (part) return E_INVALIDARG;  // free values are the core's own
      // Adding at the end of a deque leaves earlier strings where they are, so texts GetOption
      // returned before stay valid. Each value set is kept until the core is destroyed.
      free_values_[f].emplace_back(option);
      index = kFreeText;
    } else {
      int o = FindOption(feat, option);
      if (o < 0) return E_INVALIDARG;
      index = static_cast<WORD>(o);
    }
    if (part)
      std::memcpy(part + kOptionsOffset + 2 * f, &index, 2);
    else
      current_[f] = index;
    return S_OK;
  }

  // Device font names handed out stay valid when the table changes later.
  PCWSTR Stable(const std::u16string& name) {
    for (auto& h : handed_fonts_)
      if (h == name) return h.c_str();
    // A deque matters here too: a vector would move its strings when it grows, and a short name
    // stored inside the string object would change address. The caller must hold mutex_.
    return handed_fonts_.emplace_back(name).c_str();
  }

  static const Attribute* FindAttribute(const std::vector<Attribute>& list, PCSTR name) {
    for (auto& a : list)
      if (a.name == name) return &a;
    return nullptr;
  }

  const Attribute* FeatureAttribute(PCSTR feature, PCSTR attribute) {
    int f = FindFeature(feature);
    if (f < 0) return nullptr;
    return FindAttribute(model_.features[f].attributes, attribute);
  }

  // An unknown feature, option or attribute gives null alike, so Hand and CopyAttribute answer
  // E_INVALIDARG for all three.
  const Attribute* OptionAttribute(PCSTR feature, PCSTR option, PCSTR attribute) {
    int f = FindFeature(feature);
    if (f < 0) return nullptr;
    int o = FindOption(model_.features[f], option);
    if (o < 0) return nullptr;
    return FindAttribute(model_.features[f].options[o].attributes, attribute);
  }

  static HRESULT Hand(const Attribute* a, PDWORD data_type, PBYTE* data, PDWORD size) {
    if (!a) return E_INVALIDARG;
    *data_type = a->type;
    *data = const_cast<BYTE*>(a->data.data());
    *size = static_cast<DWORD>(a->data.size());
    return S_OK;
  }

  // The needed size is stored before the buffer is tested, so a first call with a null buffer
  // learns how much to allocate. A buffer that is too small gets E_OUTOFMEMORY and no partial
  // data.
  static HRESULT CopyOut(const void* bytes, size_t count, void* output, DWORD size, PDWORD needed) {
    *needed = static_cast<DWORD>(count);
    if (!output || size < count) return E_OUTOFMEMORY;
    std::memcpy(output, bytes, count);
    return S_OK;
  }

  // The type is set before the copy, so a call that asks just for the size learns the type as
  // well.
  static HRESULT CopyAttribute(const Attribute* a, PDWORD data_type, PBYTE data, DWORD size, PDWORD needed) {
    if (!a) return E_INVALIDARG;
    *data_type = a->type;
    return CopyOut(a->data.data(), a->data.size(), data, size, needed);
  }

  // Splits "a\0b\0\0" within `size` bytes; false when the list does not end
  // inside the buffer.
  static bool SplitMultiString(PCSTR list, DWORD size, std::vector<std::string>* out) {
    size_t i = 0;
    while (i < size) {
      const char* s = list + i;
      // The search stops at the end of the buffer, and a string without a terminator inside it is
      // refused. "a\0b\0\0" with size 5 gives two items; with size 4 the closing zero is out of
      // reach and the result is false.
      size_t n = strnlen(s, size - i);
      if (n == size - i) return false;
      if (n == 0) return true;
      out->emplace_back(s, n);
      i += n + 1;
    }
    return false;
  }

  // The first reference belongs to whoever gets the object from CreatePrintCore.
  std::atomic<ULONG> refs_{1};
  std::mutex mutex_;
  CoreModel model_;
  CoreKind kind_;
  std::vector<PCSTR> feature_list_;
  std::vector<std::vector<PCSTR>> option_lists_;
  // One entry per feature: an option index, kFreeText or kNoOption.
  std::vector<WORD> current_;
  std::vector<std::deque<std::string>> free_values_;  // every value set stays valid
  std::deque<std::u16string> handed_fonts_;
};

}  // namespace

// The caller owns the one reference and must release it. The cast names IPrintCoreUI2 because
// IUnknown is an ambiguous base. A failed construction gives null instead of an exception.
IUnknown* CreatePrintCore(CoreModel model, CoreKind kind) {
  try {
    return static_cast<IPrintCoreUI2*>(new PrintCore(std::move(model), kind));
  } catch (...) {
    return nullptr;
  }
}

std::vector<DeviceFont> CoreDeviceFonts(IUnknown* core) {
  if (!core) return {};
  void* ui = nullptr;
  if (FAILED(core->QueryInterface(IID_IPrintCoreUI2, &ui))) return {};
  // An object of another class may answer the same interface; the cast then gives null and the
  // list stays empty.
  auto* pc = dynamic_cast<PrintCore*>(static_cast<IPrintCoreUI2*>(ui));
  std::vector<DeviceFont> fonts;
  if (pc) fonts = pc->DeviceFonts();
  // Balances the QueryInterface above. The fonts are copied before this, as the core may not
  // outlive the release.
  static_cast<IPrintCoreUI2*>(ui)->Release();
  return fonts;
}

namespace {

// The public fields a core owns, as the core fills them for a new DEVMODE:
// the queue's own defaults (orientation, paper, copies, collation) where the
// spooler keeps a DEVMODE for the printer, the form named after its paper
// number, and the resolution of the core's default "Resolution" option
// ("600dpi", "600x600"; 600 dots per inch when the model has none).
void PublicDefaults(std::u16string_view printer, const std::string& resolution, DEVMODEW* dm) {
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE | DM_FORMNAME | DM_PRINTQUALITY |
                 DM_YRESOLUTION;
  // These values stand when the printer has no name, cannot be opened or keeps no usable DEVMODE.
  dm->dmOrientation = DMORIENT_PORTRAIT;
  dm->dmPaperSize = DMPAPER_A4;
  dm->dmCopies = 1;
  dm->dmCollate = DMCOLLATE_FALSE;
  HANDLE handle = nullptr;
  // The copy supplies the terminator a view may lack and the writable buffer OpenPrinterW takes.
  std::u16string name(printer);
  if (!name.empty() && OpenPrinterW(name.data(), &handle, nullptr)) {
    DWORD needed = 0;
    // This first call just asks for the size; the second one fills the buffer.
    GetPrinterW(handle, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (needed >= sizeof(PRINTER_INFO_2W) && GetPrinterW(handle, 2, info.data(), needed, &needed)) {
      const DEVMODEW* queue = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
      // A shorter DEVMODE may end before dmCollate, so it is passed over as a whole and its fields
      // are not read past the end. After this test a field is taken where its dmFields bit is set.
      if (queue && queue->dmSize >= offsetof(DEVMODEW, dmCollate) + sizeof(queue->dmCollate)) {
        if (queue->dmFields & DM_ORIENTATION) dm->dmOrientation = queue->dmOrientation;
        if ((queue->dmFields & DM_PAPERSIZE) && queue->dmPaperSize) dm->dmPaperSize = queue->dmPaperSize;
        if ((queue->dmFields & DM_COPIES) && queue->dmCopies > 0) dm->dmCopies = queue->dmCopies;
        if (queue->dmFields & DM_COLLATE) dm->dmCollate = queue->dmCollate;
      }
    }
    // The spooler's standard forms come in the order of their paper numbers.
    DWORD count = 0;
    needed = 0;
    EnumFormsW(handle, 1, nullptr, 0, &needed, &count);
    std::vector<BYTE> forms(needed);
    // Paper number 9, A4, is entry 8 of the list. A number beyond the count leaves the form name
    // empty, and a negative one becomes a huge unsigned value and fails the same test.
    if (needed && EnumFormsW(handle, 1, forms.data(), needed, &needed, &count) && dm->dmPaperSize <= count) {
      const FORM_INFO_1W& form = reinterpret_cast<const FORM_INFO_1W*>(forms.data())[dm->dmPaperSize - 1];
      const std::u16string_view form_name = form.pName ? form.pName : u"";
      // At most CCHFORMNAME - 1 characters are copied, and the terminator is already there because
      // CoreDevmode hands in a zeroed block.
      const size_t n = std::min<size_t>(form_name.size(), CCHFORMNAME - 1);
      std::memcpy(dm->dmFormName, form_name.data(), n * sizeof(WCHAR));
    }
    ClosePrinter(handle);
  }
  // atoi stops at the first character that is not a digit, so "600dpi" gives 600, and an empty
  // text gives 0 and falls back to 600.
  const short dpi = static_cast<short>(std::atoi(resolution.c_str()));
  dm->dmPrintQuality = dm->dmYResolution = dpi > 0 ? dpi : 600;
  // "1200x600" first sets both fields to 1200, then the number after the x changes the vertical
  // one to 600.
  const size_t by = resolution.find('x');
  if (by != std::string::npos && std::atoi(resolution.c_str() + by + 1) > 0)
    dm->dmYResolution = static_cast<short>(std::atoi(resolution.c_str() + by + 1));
}

}  // namespace

// The result is one block, the public DEVMODEW followed by the core's part, or an empty vector
// when the object is null or not one of these cores.
std::vector<BYTE> CoreDevmode(IUnknown* core, std::u16string_view device_name) {
  if (!core) return {};
  void* ui = nullptr;
  if (FAILED(core->QueryInterface(IID_IPrintCoreUI2, &ui))) return {};
  // Only the layer's own cores are asked for their private part.
  auto* pc = dynamic_cast<PrintCore*>(static_cast<IPrintCoreUI2*>(ui));
  std::vector<BYTE> out;
  if (pc) {
    DWORD part = pc->PartSize();
    out.assign(sizeof(DEVMODEW) + part, 0);
    auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
    size_t n = std::min<size_t>(device_name.size(), CCHDEVICENAME - 1);
    // An empty name may come with a null pointer, which memcpy must not get even for zero bytes.
    if (n) std::memcpy(dm->dmDeviceName, device_name.data(), n * sizeof(WCHAR));
    dm->dmSpecVersion = DM_SPECVERSION;
    // CorePart finds the private part by adding dmSize to the start, so this must equal the offset
    // at which WritePart writes below.
    dm->dmSize = sizeof(DEVMODEW);
    dm->dmDriverExtra = static_cast<WORD>(part);
    PublicDefaults(device_name, pc->DefaultOf("Resolution"), dm);
    pc->WritePart(out.data() + sizeof(DEVMODEW));
  }
  static_cast<IPrintCoreUI2*>(ui)->Release();
  return out;
}

}  // namespace pal::printcore
