// Forms: the spooler's built-in forms, one per paper number in paper-number
// order, and the forms added by users and drivers, kept in the registry as
// binary values named by the form.
#include <algorithm>

#include "pal/strings.h"
#include "spooler_internal.h"

using namespace pal::spooler;
using pal::RegKey;

namespace {

struct BuiltinForm {
  const char16_t* name;
  LONG cx;  // micrometres
  LONG cy;
};

// Index + 1 is the paper number (DMPAPER_*).
constexpr BuiltinForm kBuiltinForms[] = {
    {u"Letter", 215900, 279400},
    {u"Letter Small", 215900, 279400},
    {u"Tabloid", 279400, 431800},
    {u"Ledger", 431800, 279400},
    {u"Legal", 215900, 355600},
    {u"Statement", 139700, 215900},
    {u"Executive", 184150, 266700},
    {u"A3", 297000, 420000},
    {u"A4", 210000, 297000},
    {u"A4 Small", 210000, 297000},
    {u"A5", 148000, 210000},
    {u"B4 (JIS)", 257000, 364000},
    {u"B5 (JIS)", 182000, 257000},
    {u"Folio", 215900, 330200},
    {u"Quarto", 215000, 275000},
    {u"10x14", 254000, 355600},
    {u"11x17", 279400, 431800},
    {u"Note", 215900, 279400},
    {u"Envelope #9", 98425, 225425},
    {u"Envelope #10", 104775, 241300},
    {u"Envelope #11", 114300, 263525},
    {u"Envelope #12", 120650, 279400},
    {u"Envelope #14", 127000, 292100},
    {u"C size sheet", 431800, 558800},
    {u"D size sheet", 558800, 863600},
    {u"E size sheet", 863600, 1117600},
    {u"Envelope DL", 110000, 220000},
    {u"Envelope C5", 162000, 229000},
    {u"Envelope C3", 324000, 458000},
    {u"Envelope C4", 229000, 324000},
    {u"Envelope C6", 114000, 162000},
    {u"Envelope C65", 114000, 229000},
    {u"Envelope B4", 250000, 353000},
    {u"Envelope B5", 176000, 250000},
    {u"Envelope B6", 176000, 125000},
    {u"Envelope", 110000, 230000},
    {u"Envelope Monarch", 98425, 190500},
    {u"6 3/4 Envelope", 92075, 165100},
    {u"US Std Fanfold", 377825, 279400},
    {u"German Std Fanfold", 215900, 304800},
    {u"German Legal Fanfold", 215900, 330200},
    {u"B4 (ISO)", 250000, 353000},
    {u"Japanese Postcard", 100000, 148000},
    {u"9x11", 228600, 279400},
    {u"10x11", 254000, 279400},
    {u"15x11", 381000, 279400},
    {u"Envelope Invite", 220000, 220000},
    {u"Reserved48", 1000, 1000},
    {u"Reserved49", 1000, 1000},
    {u"Letter Extra", 241300, 304800},
    {u"Legal Extra", 241300, 381000},
    {u"Tabloid Extra", 304800, 457200},
    {u"A4 Extra", 235458, 322326},
    {u"Letter Transverse", 215900, 279400},
    {u"A4 Transverse", 210000, 297000},
    {u"Letter Extra Transverse", 241300, 304800},
    {u"Super A", 227000, 356000},
    {u"Super B", 305000, 487000},
    {u"Letter Plus", 215900, 322326},
    {u"A4 Plus", 210000, 330000},
    {u"A5 Transverse", 148000, 210000},
    {u"B5 (JIS) Transverse", 182000, 257000},
    {u"A3 Extra", 322000, 445000},
    {u"A5 Extra", 174000, 235000},
    {u"B5 (ISO) Extra", 201000, 276000},
    {u"A2", 420000, 594000},
    {u"A3 Transverse", 297000, 420000},
    {u"A3 Extra Transverse", 322000, 445000},
    {u"Japanese Double Postcard", 200000, 148000},
    {u"A6", 105000, 148000},
    {u"Japanese Envelope Kaku #2", 240000, 332000},
    {u"Japanese Envelope Kaku #3", 216000, 277000},
    {u"Japanese Envelope Chou #3", 120000, 235000},
    {u"Japanese Envelope Chou #4", 90000, 205000},
    {u"Letter Rotated", 279400, 215900},
    {u"A3 Rotated", 420000, 297000},
    {u"A4 Rotated", 297000, 210000},
    {u"A5 Rotated", 210000, 148000},
    {u"B4 (JIS) Rotated", 364000, 257000},
    {u"B5 (JIS) Rotated", 257000, 182000},
    {u"Japanese Postcard Rotated", 148000, 100000},
    {u"Double Japan Postcard Rotated", 148000, 200000},
    {u"A6 Rotated", 148000, 105000},
    {u"Japan Envelope Kaku #2 Rotated", 332000, 240000},
    {u"Japan Envelope Kaku #3 Rotated", 277000, 216000},
    {u"Japan Envelope Chou #3 Rotated", 235000, 120000},
    {u"Japan Envelope Chou #4 Rotated", 205000, 90000},
    {u"B6 (JIS)", 128000, 182000},
    {u"B6 (JIS) Rotated", 182000, 128000},
    {u"12x11", 304800, 279400},
    {u"Japan Envelope You #4", 105000, 235000},
    {u"Japan Envelope You #4 Rotated", 235000, 105000},
    {u"PRC 16K", 146000, 215000},
    {u"PRC 32K", 97000, 151000},
    {u"PRC 32K(Big)", 97000, 151000},
    {u"PRC Envelope #1", 102000, 165000},
    {u"PRC Envelope #2", 102000, 176000},
    {u"PRC Envelope #3", 125000, 176000},
    {u"PRC Envelope #4", 110000, 208000},
    {u"PRC Envelope #5", 110000, 220000},
    {u"PRC Envelope #6", 120000, 230000},
    {u"PRC Envelope #7", 160000, 230000},
    {u"PRC Envelope #8", 120000, 309000},
    {u"PRC Envelope #9", 229000, 324000},
    {u"PRC Envelope #10", 324000, 458000},
    {u"PRC 16K Rotated", 215000, 146000},
    {u"PRC 32K Rotated", 151000, 97000},
    {u"PRC 32K(Big) Rotated", 151000, 97000},
    {u"PRC Envelope #1 Rotated", 165000, 102000},
    {u"PRC Envelope #2 Rotated", 176000, 102000},
    {u"PRC Envelope #3 Rotated", 176000, 125000},
    {u"PRC Envelope #4 Rotated", 208000, 110000},
    {u"PRC Envelope #5 Rotated", 220000, 110000},
    {u"PRC Envelope #6 Rotated", 230000, 120000},
    {u"PRC Envelope #7 Rotated", 230000, 160000},
    {u"PRC Envelope #8 Rotated", 309000, 120000},
    {u"PRC Envelope #9 Rotated", 324000, 229000},
    {u"PRC Envelope #10 Rotated", 458000, 324000},
};
static_assert(std::size(kBuiltinForms) == DMPAPER_LAST);

struct Form {
  std::u16string name;
  DWORD flags = FORM_USER;
  SIZEL size{};
  RECTL area{};
};

// A stored form: size, imageable area and flags, seven 32-bit words.
constexpr size_t kStoredFormSize = 28;

std::vector<Form> AllForms() {
  std::vector<Form> forms;
  for (const BuiltinForm& b : kBuiltinForms)
    forms.push_back({b.name, FORM_BUILTIN, {b.cx, b.cy}, {0, 0, b.cx, b.cy}});
  RegKey key;
  if (RegKey::Open(HKEY_LOCAL_MACHINE, kFormsKey, KEY_READ, key) != ERROR_SUCCESS) return forms;
  for (auto& name : key.ValueNames()) {
    auto v = key.Get(name);
    // A damaged record is left out rather than read.
    if (!v || v->type != REG_BINARY || v->bytes.size() != kStoredFormSize) continue;
    LONG w[7];
    std::memcpy(w, v->bytes.data(), sizeof w);
    forms.push_back({name, static_cast<DWORD>(w[6]) & FORM_PRINTER, {w[0], w[1]}, {w[2], w[3], w[4], w[5]}});
  }
  return forms;
}

const Form* FindForm(const std::vector<Form>& forms, std::u16string_view name) {
  for (auto& f : forms)
    if (SameName(f.name, name)) return &f;
  return nullptr;
}

// A form a user or driver added, by name; null with the error set when there
// is none (ERROR_INVALID_FORM_NAME) or it is built in (ERROR_INVALID_PARAMETER).
const Form* AddedForm(const std::vector<Form>& forms, LPWSTR name) {
  const Form* f = name ? FindForm(forms, pal::WideView(name)) : nullptr;
  if (!f) return Fail<const Form*>(ERROR_INVALID_FORM_NAME);
  if (f->flags & FORM_BUILTIN) return Fail<const Form*>(ERROR_INVALID_PARAMETER);
  return f;
}

// The checks AddFormW and SetFormW share; false with the error set.
bool CheckForm(const FORM_INFO_1W* in) {
  std::u16string_view name = pal::WideView(in->pName);
  if (name.empty() || name.size() > 255) return Fail<bool>(ERROR_INVALID_FORM_NAME);
  const RECTL& a = in->ImageableArea;
  if (in->Size.cx <= 0 || in->Size.cy <= 0 || a.left < 0 || a.top < 0 || a.left >= a.right || a.top >= a.bottom ||
      a.right > in->Size.cx || a.bottom > in->Size.cy)
    return Fail<bool>(ERROR_INVALID_FORM_SIZE);
  return true;
}

// False with the registry's error set.
bool StoreForm(const FORM_INFO_1W* in, DWORD flags) {
  RegKey key;
  if (LSTATUS st = RegKey::Create(HKEY_LOCAL_MACHINE, kFormsKey, KEY_ALL_ACCESS, key); st != ERROR_SUCCESS)
    return Fail<bool>(static_cast<DWORD>(st));
  LONG w[7] = {in->Size.cx,          in->Size.cy,           in->ImageableArea.left, in->ImageableArea.top,
               in->ImageableArea.right, in->ImageableArea.bottom, static_cast<LONG>(flags)};
  BYTE bytes[kStoredFormSize];
  std::memcpy(bytes, w, sizeof bytes);
  if (LSTATUS st = key.Set(pal::WideView(in->pName), REG_BINARY, bytes); st != ERROR_SUCCESS)
    return Fail<bool>(static_cast<DWORD>(st));
  return true;
}

// Changing forms needs the right to administer: refused to an ordinary user
// of the printer the handle names. False with ERROR_ACCESS_DENIED set.
bool MayChangeForms(const PrinterHandle* h) {
  if (!h->printer.empty() && IsRefused(h->printer)) return Fail<bool>(ERROR_ACCESS_DENIED);
  return true;
}

void FillForm(Packer& p, BYTE* slot, const Form& f) {
  FORM_INFO_1W i{};
  i.Flags = f.flags;
  i.pName = p.String(f.name);
  i.Size = f.size;
  i.ImageableArea = f.area;
  Store(slot, i);
}

}  // namespace

void pal::spooler::EnsureFormsKey() {
  RegKey key;
  if (RegKey::Open(HKEY_LOCAL_MACHINE, kFormsKey, KEY_READ, key) == ERROR_SUCCESS) return;
  RegKey::Create(HKEY_LOCAL_MACHINE, kFormsKey, KEY_ALL_ACCESS, key);
}

PAL_EXPORT BOOL AddFormW(HANDLE printer, DWORD level, LPBYTE form) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    PrinterHandle* h = HandleOf(printer);
    if (!h) return FALSE;
    if (level != 1) return Fail(ERROR_INVALID_LEVEL);
    if (!form) return Fail(ERROR_INVALID_PARAMETER);
    if (!MayChangeForms(h)) return FALSE;
    const auto* in = reinterpret_cast<const FORM_INFO_1W*>(form);
    if (!CheckForm(in)) return FALSE;
    if (FindForm(AllForms(), pal::WideView(in->pName))) return Fail(ERROR_FILE_EXISTS);
    return StoreForm(in, in->Flags & FORM_PRINTER);
  });
}

PAL_EXPORT BOOL SetFormW(HANDLE printer, LPWSTR name, DWORD level, LPBYTE form) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    if (DWORD fault = CallFault("SetFormW")) return Fail(fault);
    PrinterHandle* h = HandleOf(printer);
    if (!h) return FALSE;
    if (level != 1) return Fail(ERROR_INVALID_LEVEL);
    if (!form || !name) return Fail(ERROR_INVALID_PARAMETER);
    if (!MayChangeForms(h)) return FALSE;
    std::vector<Form> forms = AllForms();
    const Form* existing = AddedForm(forms, name);
    if (!existing) return FALSE;
    FORM_INFO_1W in = *reinterpret_cast<const FORM_INFO_1W*>(form);
    in.pName = name;  // the form keeps its name
    if (!CheckForm(&in)) return FALSE;
    std::u16string stored = existing->name;
    in.pName = stored.data();
    return StoreForm(&in, existing->flags);
  });
}

PAL_EXPORT BOOL DeleteFormW(HANDLE printer, LPWSTR name) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    PrinterHandle* h = HandleOf(printer);
    if (!h) return FALSE;
    if (!MayChangeForms(h)) return FALSE;
    std::vector<Form> forms = AllForms();
    const Form* existing = AddedForm(forms, name);
    if (!existing) return FALSE;
    RegKey key;
    if (RegKey::Open(HKEY_LOCAL_MACHINE, kFormsKey, KEY_ALL_ACCESS, key) != ERROR_SUCCESS ||
        key.DeleteValue(existing->name) != ERROR_SUCCESS)
      return Fail(ERROR_INVALID_FORM_NAME);
    return TRUE;
  });
}

PAL_EXPORT BOOL GetFormW(HANDLE printer, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    if (!HandleOf(printer)) return FALSE;
    if (level != 1) return Fail(ERROR_INVALID_LEVEL);
    if (!needed) return Fail(ERROR_INVALID_PARAMETER);
    std::vector<Form> forms = AllForms();
    const Form* f = name ? FindForm(forms, pal::WideView(name)) : nullptr;
    if (!f) return Fail(ERROR_INVALID_FORM_NAME);
    return FillBuffer(sizeof(FORM_INFO_1W), 1, buffer, size, needed, nullptr,
                      [&](Packer& p, BYTE* slot, size_t) { FillForm(p, slot, *f); });
  });
}

PAL_EXPORT BOOL EnumFormsW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    if (!HandleOf(printer)) return FALSE;
    if (level != 1) return Fail(ERROR_INVALID_LEVEL);
    if (!needed || !returned) return Fail(ERROR_INVALID_PARAMETER);
    std::vector<Form> forms = AllForms();
    return FillBuffer(sizeof(FORM_INFO_1W), forms.size(), buffer, size, needed, returned,
                      [&](Packer& p, BYTE* slot, size_t i) { FillForm(p, slot, forms[i]); });
  });
}
