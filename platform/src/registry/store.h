// The registry's database: keys and values in SQLite, below the Win32 calls.
//
// One connection per process to <root>/registry.db, in WAL mode so that other
// processes keep reading while one writes. Every call of the registry runs in
// one Transaction under the registry lock: a read transaction for queries, an
// immediate write transaction for changes, so that a key and its parent's
// last-write time change together or not at all. Failures travel as Failure
// up to the exported function, which answers its status.
//
// Reads are kept: what the queries of a read found is answered again, with no
// SQLite transaction, while no process has committed a change since. Every
// process shares a change counter in <root>/registry.lock that a committing
// writer makes odd before its commit and even after; a read whose counter is
// unchanged and even meets the state the kept answers were read in.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pal/registry.h"

namespace pal::reg {

using KeyId = std::int64_t;

struct Failure {
  LSTATUS status;
};

// The one lock of the registry area: the connection and the handle table.
// Recursive, since an update that spans calls holds it across them.
std::recursive_mutex& Lock();

// A key or value name as the database keeps it: the name's own UTF-16LE bytes
// and its upper-cased form as UTF-16BE, whose byte order is the order of the
// code units, so that the index on it lists subkeys in Windows' order.
struct Name {
  std::string stored;
  std::string folded;
};
Name MakeName(std::u16string_view name);

// Upper-cases as Windows does for registry names: ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic letters; every other code unit stays.
char16_t FoldChar(char16_t c);
std::u16string Fold(std::u16string_view s);

// The layer's current time as a FILETIME count (100 ns since 1601).
std::uint64_t NowFileTime();

// A transaction on the registry database; the caller holds Lock(). Opening the
// database happens here, and a damaged database is reported here, every time,
// until the damaged file is removed or replaced: then the registry opens
// afresh without a reset of the root.
//
// Inside an update that spans calls (BeginSpan) a call's transaction is a
// savepoint of the update's: a call that fails undoes its own changes and
// leaves the earlier calls' in the update, and nothing is committed before
// the update is.
class Transaction {
 public:
  enum class Kind { kRead, kWrite };
  explicit Transaction(Kind kind);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  bool open_ = false;
  bool nested_ = false;  // a savepoint of a spanning update
};

// An update that spans calls: the caller holds Lock() from BeginSpan to its
// end. BeginSpan opens the outer write transaction (or, inside another span,
// a savepoint of it); EndSpan commits it when `commit`, otherwise undoes
// everything the calls between did.
void BeginSpan();
void EndSpan(bool commit);

// The roots of the two hives: \Registry\Machine and \Registry\User.
KeyId MachineRoot();
KeyId UsersRoot();

bool KeyExists(KeyId id);
std::optional<KeyId> FindSubKey(KeyId parent, const Name& name);
// Adds a subkey and marks the parent as written.
KeyId AddSubKey(KeyId parent, const Name& name, std::uint64_t now);
void Touch(KeyId id, std::uint64_t now);

struct SubKeyRow {
  std::u16string name;
  std::uint64_t written = 0;
};
std::optional<SubKeyRow> SubKeyAt(KeyId parent, std::uint64_t index);
// The names of every subkey of `parent` in enumeration order, in one query.
std::vector<std::u16string> SubKeyNamesOf(KeyId parent);
bool HasSubKeys(KeyId id);

struct KeyInfo {
  DWORD sub_keys = 0;
  DWORD max_sub_key_chars = 0;
  DWORD values = 0;
  DWORD max_value_name_chars = 0;
  DWORD max_value_bytes = 0;
  std::uint64_t written = 0;
};
KeyInfo Info(KeyId id);

// Removes a key, its values and everything below it; with keep_root only what
// lies below and the key's own values. The parent is marked as written.
void DeleteTree(KeyId id, bool keep_root, std::uint64_t now);

struct ValueRow {
  std::u16string name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};
std::optional<ValueRow> GetValue(KeyId key, const Name& name);
std::optional<ValueRow> ValueAt(KeyId key, std::uint64_t index);
// The values of every subkey of `parent`, in one query: the subkeys in
// enumeration order, each with its values in theirs.
struct SubKeyValuesRow {
  std::u16string name;
  std::vector<ValueRow> values;
};
std::vector<SubKeyValuesRow> SubKeysWithValues(KeyId parent);
// The values of `key`, in enumeration order, in one query.
std::vector<ValueRow> ValuesOf(KeyId key);

// What tells one state of the registry from another: the connection (a new
// one after every reopening), the writes committed through it and the
// database's version for commits of other connections and processes.
struct ChangeStamp {
  std::uint64_t connection = 0, commits = 0, version = 0;
  bool operator==(const ChangeStamp&) const = default;
};
ChangeStamp CurrentChangeStamp();
// Writes a value; an existing one keeps its name and its place in the order.
void SetValue(KeyId key, const Name& name, DWORD type, const BYTE* data, std::size_t size, std::uint64_t now);
bool DeleteValue(KeyId key, const Name& name, std::uint64_t now);

}  // namespace pal::reg
