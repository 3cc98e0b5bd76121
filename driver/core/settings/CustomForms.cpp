// Common and local custom forms and the facade over both.
#include "settings/CustomForms.h"

#include <cstring>

#include "description/DxdSingleton.h"
#include "paper/PaperInfo.h"
#include "pal/errors.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// Keeps two lists of paper forms, one read from the spooler and one from the user's registry,
// behind a single shared facade. Bind creates the lists on first use and loads them; later calls
// just rebind them to the new context. A change goes to the list that matches the form's FormType,
// is written to its store first, and then the list is read back, so memory follows the store.
// Keywords are computed on loading from the form's name and are not stored. The facade's recursive
// lock guards the lists, since its methods call one another while holding it.
constexpr DWORD kFormUser = 0;
// These values match the spooler's own form flags and are compared as whole values, not tested as
// bits.
constexpr DWORD kFormBuiltin = 1;
constexpr DWORD kFormPrinter = 2;

// Folds A to Z alone; other letters must match exactly. The final test requires both texts to end
// together, so "A4" does not equal "A4x".
bool EqualsIgnoringAsciiCase(const std::u16string& a, const WCHAR* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

bool IsHexName(const std::u16string& key) {
  // Key names are made of four-digit groups, as in "00410034". Checking this first keeps stray
  // keys away from the decoding in Load.
  if (key.empty() || key.size() % 4 != 0) return false;
  for (char16_t c : key)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
  return true;
}

// The returned record points into `name`, so the caller must keep that string alive and unchanged
// until the spooler call is done.
FORM_INFO_1W ToFormInfo(const PaperFormInfo& form, std::u16string& name) {
  name = form.Name;
  FORM_INFO_1W info{};
  info.Flags = form.SpoolerFlags;
  info.pName = name.data();
  info.Size.cx = form.Width;
  info.Size.cy = form.Length;
  // The record holds left, top, right, bottom from the bottom-left corner;
  // the spooler's rectangle is from the top-left corner.
  info.ImageableArea.left = form.ImageableArea[0];
  // Top and bottom trade places here, and CFormCommon::Load trades them back, so a form survives
  // the round trip.
  info.ImageableArea.top = form.ImageableArea[3];
  info.ImageableArea.right = form.ImageableArea[2];
  info.ImageableArea.bottom = form.ImageableArea[1];
  return info;
}

}  // namespace

// An FNV-1a hash over UTF-16 units, relying on unsigned wraparound. The same name gives the same
// number in every session, from 1 to 999999999; the empty name gives 166136264. Different names
// can collide, which UniqueKeyword resolves.
DWORD FormKeywordNumber(const std::u16string& name) {
  DWORD h = 2166136261u;
  for (char16_t c : name) {
    h ^= static_cast<DWORD>(c);
    h *= 16777619u;
  }
  return h % 999999999u + 1;
}

// ---------------------------------------------------------------------------

CAbstractForm::CAbstractForm(LONG kind, LONG max_count, IFormContext* context)
    : kind_(kind), max_count_(max_count < 0 ? 0 : max_count), context_(context) {}

// Compares exactly, including case. The first match is copied out, and on a miss `form` is left as
// it was.
bool CAbstractForm::FindByName(const std::u16string& name, PaperFormInfo& form) const {
  for (const auto& f : forms_) {
    if (f.Name == name) {
      form = f;
      return true;
    }
  }
  return false;
}

bool CAbstractForm::FindByKeyword(const std::string& keyword, PaperFormInfo& form) const {
  for (const auto& f : forms_) {
    if (f.Keyword == keyword) {
      form = f;
      return true;
    }
  }
  return false;
}

bool CAbstractForm::AppendForms(std::vector<PaperFormInfo>& out, bool other) const {
  const auto& list = GetList(other);
  // Adds to what `out` already holds, which lets CForm::GetForms collect both kinds in one vector.
  out.insert(out.end(), list.begin(), list.end());
  return true;
}

const std::vector<PaperFormInfo>& CAbstractForm::GetList(bool) const { return forms_; }

std::string CAbstractForm::UniqueKeyword(const std::u16string& name, const std::vector<PaperFormInfo>& taken) const {
  // Starts from the name's hash and steps upward while the keyword is taken, going from 999999999
  // back to 1. When two names collide, the form loaded first keeps the plain number, so load order
  // matters.
  DWORD number = FormKeywordNumber(name);
  for (;;) {
    std::string keyword = MakeKeyword(number);
    bool used = false;
    for (const auto& f : taken) used = used || f.Keyword == keyword;
    if (!used) return keyword;
    number = number % 999999999u + 1;
  }
}

std::u16string CAbstractForm::SizeText(const std::u16string& name, LONG width, LONG length) {
  return context_ ? context_->FormatPaperSizeText(name, decimal_comma_, width, length) : std::u16string();
}

// ---------------------------------------------------------------------------
// Local forms: root\CustomForms\<hex name> with "FormLength", "FormWidth"
// and "FormPaperType".

CFormLocal::CFormLocal(const std::u16string& root, LONG max_count, IFormContext* context)
    : CAbstractForm(kFormLocal, max_count, context), path_(root + u"\\CustomForms"), access_(path_) {}

bool CFormLocal::AddForm(const PaperFormInfo& form) {
  // The name is the form's identity in the registry, so an empty one is refused. Adding a name
  // that exists overwrites its values.
  if (form.Name.empty()) return false;
  {
    // The form's key and its three values are one update: a kill meanwhile
    // leaves the old form (or none) or the new one whole.
    pal::RegTransaction update;
    CUserRegAccess key(path_ + u"\\" + WideToHexString(form.Name));
    // The chain stops at the first failed write, so the commit is reached after all three values
    // are in place.
    if (!key.SetDword(u"FormLength", static_cast<DWORD>(form.Length)) ||
        !key.SetDword(u"FormWidth", static_cast<DWORD>(form.Width)) ||
        !key.SetDword(u"FormPaperType", static_cast<DWORD>(form.PaperType)) || update.Commit() != ERROR_SUCCESS)
      return false;
  }
  // Runs after the block so that the transaction is finished before reading. Its result is
  // ignored: a damaged neighbour makes Load return false although this form was stored.
  Load();
  return true;
}

bool CFormLocal::DeleteForm(const PaperFormInfo& form) {
  if (form.Name.empty() || !access_.DeleteKey(WideToHexString(form.Name))) return false;
  Load();
  return true;
}

bool CFormLocal::Load() {
  std::vector<std::u16string> keys;
  // A failed enumeration keeps the previous list. The other false result, from `complete`, comes
  // with a new list that lacks the damaged entries.
  if (!access_.EnumKeys(keys)) return false;
  forms_.clear();
  bool complete = true;
  for (const auto& key : keys) {
    // The limit counts forms accepted so far, so damaged entries do not use it up. Keys beyond it
    // stay in the registry unread.
    if (static_cast<LONG>(forms_.size()) >= max_count_) break;
    // A damaged entry is passed over; it does not hide the forms after it.
    CUserRegAccess entry(path_ + u"\\" + key);
    DWORD length = 0, width = 0, paper_type = 0;
    if (!IsHexName(key)) {
      complete = false;
      continue;
    }
    if (!entry.GetDword(u"FormLength", &length) || !entry.GetDword(u"FormWidth", &width)) {
      // A form's key without its size is what an add cut short by a kill
      // left before adds were one update: nothing can load it, so it goes.
      access_.DeleteKey(key);
      complete = false;
      continue;
    }
    // Optional, unlike the size: a missing paper type stays 0.
    entry.GetDword(u"FormPaperType", &paper_type);
    PaperFormInfo form;
    form.Name = HexStringToWide(key);
    form.FormId = DMPAPER_USER;
    form.Width = static_cast<LONG>(width);
    form.Length = static_cast<LONG>(length);
    form.ImageableArea[0] = 0;
    // Index 1 is the top edge measured from the bottom, so it equals the length, and the whole
    // sheet is imageable.
    form.ImageableArea[1] = form.Length;
    form.ImageableArea[2] = form.Width;
    form.ImageableArea[3] = 0;
    form.FormType = kFormLocal;
    form.SpoolerFlags = 0;
    form.PaperType = static_cast<LONG>(paper_type);
    // Checks against the forms loaded before this one, so it must run before the push_back below.
    form.Keyword = UniqueKeyword(form.Name, forms_);
    form.SizedName = SizeText(form.Name, form.Width, form.Length);
    forms_.push_back(std::move(form));
  }
  return complete;
}

// Answers from the loaded list with an exact comparison, without reading the registry again. Local
// forms have no spooler flags, hence 0.
bool CFormLocal::IsKnownFormName(const std::u16string& name, LONG kind, DWORD* flags) {
  if (kind != kFormLocal) return false;
  PaperFormInfo form;
  if (!FindByName(name, form)) return false;
  if (flags) *flags = 0;
  return true;
}

// ---------------------------------------------------------------------------
// Common forms: the spooler's user forms.

CFormCommon::CFormCommon(HANDLE printer, LONG max_count, IFormContext* context)
    : CAbstractForm(kFormCommon, max_count, context), spooler_(std::make_unique<CFormDBAccess>(printer)) {
  printer_ = printer;
  // Load decides by these names which printer forms are custom, so they are read before any
  // loading. The forms themselves are not loaded here.
  LoadReservedNames();
}

CFormCommon::~CFormCommon() = default;

void CFormCommon::LoadReservedNames() {
  reserved_.clear();
  for (UINT id = 20110; id <= 20129; ++id) {
    std::u16string name;
    // Ids that have no string are skipped, so the list may be shorter than the id range.
    if (context_ && context_->LoadReservedName(id, name)) reserved_.push_back(name);
  }
}

bool CFormCommon::IsReservedName(const std::u16string& name) const {
  for (const auto& r : reserved_)
    if (!r.empty() && r == name) return true;
  return false;
}

void CFormCommon::SetPrinterHandle(HANDLE printer) {
  // The handle is held twice, by the base class and by the spooler wrapper; both must change
  // together.
  CAbstractForm::SetPrinterHandle(printer);
  spooler_->SetPrinter(printer);
}

bool CFormCommon::Enumerate(std::vector<BYTE>& buffer, DWORD* count) {
  DWORD needed = 0, returned = 0;
  // This first call is expected to fail and just reports the size needed. Zero means there is
  // nothing to fetch.
  spooler_->EnumForms(nullptr, 0, &needed, &returned);
  if (needed == 0) return false;
  buffer.assign(needed, 0);
  if (!spooler_->EnumForms(buffer.data(), needed, &needed, &returned)) return false;
  // Multiplies in 64 bits so that the product cannot wrap, and rejects a count whose records would
  // run past the buffer. The names in the records point into the same buffer, so it must outlive
  // their use.
  if (static_cast<uint64_t>(returned) * sizeof(FORM_INFO_1W) > buffer.size()) return false;
  *count = returned;
  return true;
}

bool CFormCommon::Load() {
  std::vector<BYTE> buffer;
  DWORD count = 0;
  // Enumerates before clearing, so a spooler failure leaves both lists as they were.
  if (!Enumerate(buffer, &count)) return false;
  forms_.clear();
  other_.clear();
  const auto* infos = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    const FORM_INFO_1W& f = infos[i];
    PaperFormInfo form;
    // The position in the spooler's enumeration counted from 1. Forms sorted into `other_` count
    // too, so ids in `forms_` can have gaps.
    form.FormId = static_cast<LONG>(i + 1);
    form.Name = f.pName ? std::u16string(f.pName) : std::u16string();
    form.Width = f.Size.cx;
    form.Length = f.Size.cy;
    form.ImageableArea[0] = f.ImageableArea.left;
    form.ImageableArea[1] = f.ImageableArea.bottom;
    form.ImageableArea[2] = f.ImageableArea.right;
    form.ImageableArea[3] = f.ImageableArea.top;
    form.FormType = kFormCommon;
    form.SpoolerFlags = f.Flags;
    form.PaperType = 0;
    bool custom = false;
    // The order of the cases matters. Once the limit is reached, each further form goes to
    // `other_`, as built-in forms do. Printer forms are custom when their name is reserved, and
    // user forms whose name starts with a backslash are not.
    if (static_cast<LONG>(forms_.size()) >= max_count_ || f.Flags == kFormBuiltin) {
      custom = false;
    } else if (f.Flags == kFormPrinter) {
      custom = IsReservedName(form.Name);
    } else if (f.Flags == kFormUser && !form.Name.empty() && form.Name[0] == u'\\') {
      custom = false;
    } else {
      DWORD flags = 0;
      // A remaining form is custom unless the device already has a paper of that name. Without a
      // context that cannot be asked, and the form counts as custom.
      custom = !(context_ && context_->IsDevicePaperName(form.Name, &flags));
    }
    // Joins both lists so that a keyword is unique across custom and other forms alike.
    std::vector<PaperFormInfo> taken = forms_;
    taken.insert(taken.end(), other_.begin(), other_.end());
    form.Keyword = UniqueKeyword(form.Name, taken);
    form.SizedName = SizeText(form.Name, form.Width, form.Length);
    (custom ? forms_ : other_).push_back(std::move(form));
  }
  return true;
}

bool CFormCommon::AddForm(const PaperFormInfo& form) {
  std::u16string name;
  FORM_INFO_1W info = ToFormInfo(form, name);
  // `info` points into `name`, which lives until the function returns. The result reflects the
  // spooler's answer, not that of the reload.
  if (!spooler_->AddForm(&info)) return false;
  Load();
  return true;
}

bool CFormCommon::SetForm(const PaperFormInfo& form) {
  std::u16string name;
  FORM_INFO_1W info = ToFormInfo(form, name);
  // The spooler takes a writable name, so the const form's name is copied. It selects the form to
  // change, while `info` carries the new values.
  std::u16string target = form.Name;
  if (!spooler_->SetForm(target.data(), &info)) return false;
  Load();
  return true;
}

bool CFormCommon::DeleteForm(const PaperFormInfo& form) {
  std::u16string target = form.Name;
  if (!spooler_->DeleteForm(target.data())) return false;
  Load();
  return true;
}

bool CFormCommon::IsKnownFormName(const std::u16string& name, LONG kind, DWORD* flags) {
  if (kind != kFormCommon) return false;
  std::vector<BYTE> buffer;
  DWORD count = 0;
  // Asks the spooler afresh instead of using the loaded lists, so forms added elsewhere since the
  // last Load are seen.
  if (Enumerate(buffer, &count)) {
    const auto* infos = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
      if (infos[i].pName && EqualsIgnoringAsciiCase(name, infos[i].pName)) {
        if (flags) *flags = infos[i].Flags;
        return true;
      }
    }
  }
  // Reached when no spooler form matches or the enumeration failed: the device's own paper names
  // also count as known.
  DWORD paper_flags = 0;
  if (!context_ || !context_->IsDevicePaperName(name, &paper_flags)) return false;
  if (flags) *flags = paper_flags;
  return true;
}

bool CFormCommon::IsModifiable(const PaperFormInfo& form, DWORD mode) {
  // Built-in forms are refused in every mode. With mode 3, user forms are allowed, and the rest
  // need a reserved name.
  if (mode != 3 || form.SpoolerFlags == kFormBuiltin) return false;
  if (form.SpoolerFlags == kFormUser) return true;
  return IsReservedName(form.Name);
}

// ---------------------------------------------------------------------------
// The facade.

CForm& CForm::GetInstance(IFormContext* context) {
  // Made once and shared by every property sheet of the process; it goes
  // with the module that made it, so unloading the driver frees the lists.
  static CForm instance;
  // Held for binding and released on return, so each public method that touches the lists locks
  // again for itself.
  std::lock_guard<std::recursive_mutex> guard(instance.lock_);
  instance.Bind(context);
  return instance;
}

void CForm::ResetForTests() {
  // Passing null detaches the context without building lists. Empty lists make the next Bind with
  // a context create and load them anew.
  CForm& forms = GetInstance(nullptr);
  std::lock_guard<std::recursive_mutex> guard(forms.lock_);
  forms.lists_.clear();
  forms.probe_ = 0;
}

bool CForm::Bind(IFormContext* context) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  context_ = context;
  // With a null context no list is created or rebound.
  if (!context) return true;
  const HANDLE printer = context->GetPrinterHandle();
  const std::u16string comma = context->GetDecimalComma();
  // The registry root and the limits are fixed here, on the first bind with a context; later binds
  // do not change them.
  if (lists_.empty()) {
    std::u16string root;
    try {
      root = GetUserRegistryRoot(printer);
    } catch (...) {
      // No description: the root below.
    }
    if (root.empty()) root = u"Software\\Undefined\\Print Driver Data";
    auto common = std::make_unique<CFormCommon>(printer, context->GetMaxCommonForm(), context);
    common->SetDecimalComma(comma);
    lists_.push_back(std::move(common));
    auto local = std::make_unique<CFormLocal>(root, context->GetMaxLocalForm(), context);
    local->SetPrinterHandle(printer);
    local->SetDecimalComma(comma);
    lists_.push_back(std::move(local));
    // Loads last, because the size texts built while loading need the decimal comma set above.
    Reload();
    return true;
  }
  for (auto& list : lists_) {
    // Rebinding replaces the handle, comma and context; the forms already loaded stay until the
    // next load.
    list->SetPrinterHandle(printer);
    list->SetDecimalComma(comma);
    list->SetContext(context);
  }
  return true;
}

// Selects by asking each list whether it takes a record of this kind. Null means an unknown kind
// or lists not yet made, so callers test the result.
CAbstractForm* CForm::ListOf(LONG kind) {
  PaperFormInfo probe;
  probe.FormType = kind;
  for (auto& list : lists_)
    if (list->IsKind(probe)) return list.get();
  return nullptr;
}

bool CForm::AddForm(const PaperFormInfo& form) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  CAbstractForm* list = ListOf(form.FormType);
  return list && list->AddForm(form);
}

bool CForm::SetForm(const PaperFormInfo& form) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  CAbstractForm* list = ListOf(form.FormType);
  return list && list->SetForm(form);
}

bool CForm::DeleteForm(const PaperFormInfo& form) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  CAbstractForm* list = ListOf(form.FormType);
  return list && list->DeleteForm(form);
}

bool CForm::Reload() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Each list is loaded even if another fails, and the individual results are dropped; the method
  // reports true regardless.
  for (auto& list : lists_) list->Load();
  return true;
}

bool CForm::FindByName(std::u16string name, LONG kind, PaperFormInfo& form) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Set before the search, so the caller's record carries the kind even when nothing is found.
  form.FormType = kind;
  CAbstractForm* list = ListOf(kind);
  return list && list->FindByName(name, form);
}

bool CForm::FindByKeyword(std::string keyword, PaperFormInfo& form) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Searches the common list before the local one, the order in which Bind made them, so a common
  // form wins if both have the keyword.
  for (auto& list : lists_)
    if (list->FindByKeyword(keyword, form)) return true;
  return false;
}

bool CForm::GetForms(std::vector<PaperFormInfo>& out, DWORD kinds, bool other) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  bool result = true;
  // `kinds` is a bit mask: 2 asks for common forms, 1 for local ones, and 3 appends the common
  // forms first.
  if (kinds & 2) {
    if (CAbstractForm* list = ListOf(kFormCommon)) result = list->AppendForms(out, other);
  }
  if (kinds & 1) {
    // The choice of the other list applies to common forms, so false is passed here whatever the
    // caller asked for.
    if (CAbstractForm* list = ListOf(kFormLocal)) result = list->AppendForms(out, false);
  }
  return result;
}

bool CForm::IsKnownFormName(const std::u16string& name, LONG kind, DWORD* flags) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (auto& list : lists_)
    if (list->IsKnownFormName(name, kind, flags)) return true;
  return false;
}

bool CForm::IsModifiable(const PaperFormInfo& form, DWORD mode) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  CAbstractForm* list = ListOf(form.FormType);
  return list && list->IsModifiable(form, mode);
}

size_t CForm::GetLocalFormCount() {
  std::vector<PaperFormInfo> forms;
  // Counts the custom forms from the loaded list, not the registry keys, so it never exceeds the
  // limit applied in Load.
  GetForms(forms, 1, false);
  return forms.size();
}

size_t CForm::GetCommonFormCount() {
  std::vector<PaperFormInfo> forms;
  GetForms(forms, 2, false);
  return forms.size();
}

LONG CForm::GetMaxLocalForm() { return context_ ? context_->GetMaxLocalForm() : 0; }
LONG CForm::GetMaxCommonForm() { return context_ ? context_->GetMaxCommonForm() : 0; }

DWORD CForm::TryDBAccess() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // The probe returns 1 to 3, so 0 can mean "not tried yet" and the trial runs once until a reset.
  if (probe_ == 0) probe_ = ProbeFormDBAccess();
  return probe_;
}

DWORD CForm::ProbeFormDBAccess() {
  std::u16string name = u"FormForTryDBAccess";
  DWORD flags = 0;
  // Looks for a free name by appending the counter each time, so the suffix grows: "0", "01",
  // "012". The count of 1000 bounds the search.
  for (int counter = 0; IsKnownFormName(name, kFormCommon, &flags) && counter < 1000; ++counter)
    name += Utf8ToWide(std::to_string(counter));
  PaperFormInfo form;
  form.Width = 210000;
  form.Length = 297000;
  // The spooler's rectangle left 0, top 0, right 210000, bottom 297000.
  form.ImageableArea[0] = 0;
  form.ImageableArea[1] = 297000;
  form.ImageableArea[2] = 210000;
  form.ImageableArea[3] = 0;
  form.FormType = kFormCommon;
  form.SpoolerFlags = 0;
  form.Name = name;
  // Returns 1 when no form can be added. After a successful add, 3 means it could also be changed
  // and 2 that it could not.
  if (!AddForm(form)) return 1;
  form.Width = 212000;
  form.Length = 299000;
  // The name stays the same so that the call finds the form just added; the changed size gives it
  // something to alter.
  bool changed = SetForm(form);
  // Removes the trial form whether or not the change worked, which is why the outcome was saved
  // first.
  DeleteForm(form);
  return changed ? 3 : 2;
}

}  // namespace Kvpf
