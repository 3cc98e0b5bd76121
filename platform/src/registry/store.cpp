// The registry's SQLite database: connection, schema, damage detection and
// the key and value rows. Win32 semantics live in registry.cpp above it.
#include "store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "pal/errors.h"
#include "pal/root.h"
#include "pal/time.h"

namespace pal::reg {
namespace {

// Version of the schema below, kept in the database's user_version.
constexpr int kSchemaVersion = 1;

constexpr const char* kSchema = R"sql(
CREATE TABLE keys(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent INTEGER NOT NULL,
  name BLOB NOT NULL,
  folded BLOB NOT NULL,
  written INTEGER NOT NULL,
  UNIQUE(parent, folded));
CREATE TABLE vals(
  id INTEGER PRIMARY KEY,
  key INTEGER NOT NULL,
  name BLOB NOT NULL,
  folded BLOB NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  UNIQUE(key, folded));
CREATE INDEX vals_order ON vals(key, id);
)sql";

// Waiting time for another process's write transaction to end.
constexpr int kBusyTimeoutMs = 10000;

// What tells one database file from another that took its place.
struct FileStamp {
  dev_t device;
  ino_t inode;
  off_t size;
  std::int64_t written_ns;
  bool operator==(const FileStamp&) const = default;
};

struct Connection {
  sqlite3* db = nullptr;
  std::unordered_map<const char*, sqlite3_stmt*> statements;
  KeyId machine = 0;
  KeyId users = 0;
  // Set once the file is found damaged: every later call answers it, until
  // the file is removed or replaced (`damaged_file` tells which file it was).
  std::optional<LSTATUS> damaged;
  std::optional<FileStamp> damaged_file;
  bool hook_registered = false;
  std::uint64_t generation = 0;  // of the open connection
  std::uint64_t commits = 0;     // write transactions committed through it
};

// Every opening of the database is a new generation.
std::uint64_t g_generations = 0;

Connection& Conn() {
  static Connection* c = new Connection;  // lives until exit; the reset hook may run late
  return *c;
}

void Close(Connection& c) {
  for (auto& [sql, stmt] : c.statements) sqlite3_finalize(stmt);
  c.statements.clear();
  if (c.db) sqlite3_close_v2(c.db);
  c.db = nullptr;
  c.machine = c.users = 0;
  c.damaged.reset();
  c.damaged_file.reset();
}

std::filesystem::path DatabasePath() {
  return pal::Root() / "registry.db";
}

std::optional<FileStamp> StampOfFile() {
  struct stat st;
  if (::stat(DatabasePath().c_str(), &st) != 0) return std::nullopt;
  return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

void MarkDamaged(Connection& c, LSTATUS status) {
  c.damaged = status;
  c.damaged_file = StampOfFile();
}

// Held while a process opens the database. Switching a new database to WAL and
// creating its schema take locks that SQLite answers with "busy" at once, not
// after the busy time-out, when another process is doing the same; the first
// users of a fresh root therefore take turns here. A lock file of its own is
// used: closing any descriptor of the database file would drop the locks
// SQLite holds on it.
class OpenLock {
 public:
  OpenLock() {
    fd_ = ::open((pal::Root() / "registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) throw Failure{static_cast<LSTATUS>(ERROR_REGISTRY_IO_FAILED)};
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        throw Failure{static_cast<LSTATUS>(ERROR_REGISTRY_IO_FAILED)};
      }
    }
  }
  ~OpenLock() { ::close(fd_); }
  OpenLock(const OpenLock&) = delete;
  OpenLock& operator=(const OpenLock&) = delete;

 private:
  int fd_ = -1;
};

LSTATUS StatusOf(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_NOTADB:
      return static_cast<LSTATUS>(ERROR_BADDB);
    case SQLITE_CORRUPT:
    case SQLITE_ERROR:  // our statements are fixed: only a damaged schema fails them
      return static_cast<LSTATUS>(ERROR_REGISTRY_CORRUPT);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return static_cast<LSTATUS>(ERROR_BUSY);
    case SQLITE_NOMEM:
      return static_cast<LSTATUS>(ERROR_OUTOFMEMORY);
    case SQLITE_FULL:
      return static_cast<LSTATUS>(ERROR_DISK_FULL);
    default:
      return static_cast<LSTATUS>(ERROR_REGISTRY_IO_FAILED);
  }
}

[[noreturn]] void Fail(int rc) {
  LSTATUS status = StatusOf(rc);
  if (status == static_cast<LSTATUS>(ERROR_BADDB) || status == static_cast<LSTATUS>(ERROR_REGISTRY_CORRUPT))
    MarkDamaged(Conn(), status);
  throw Failure{status};
}

void Check(int rc) {
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(rc);
}

// A cached prepared statement, reset when the scope ends.
class Stmt {
 public:
  explicit Stmt(const char* sql) {
    Connection& c = Conn();
    auto it = c.statements.find(sql);
    if (it != c.statements.end()) {
      stmt_ = it->second;
    } else {
      Check(sqlite3_prepare_v3(c.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr));
      c.statements.emplace(sql, stmt_);
    }
  }
  ~Stmt() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  Stmt& Bind(int i, std::int64_t v) {
    Check(sqlite3_bind_int64(stmt_, i, v));
    return *this;
  }
  Stmt& Bind(int i, const std::string& blob) {
    // An empty name is still a zero-length blob, never NULL.
    Check(
        sqlite3_bind_blob(stmt_, i, blob.empty() ? "" : blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Stmt& Bind(int i, const BYTE* data, std::size_t size) {
    Check(sqlite3_bind_blob64(stmt_, i, size ? data : reinterpret_cast<const BYTE*>(""), size, SQLITE_TRANSIENT));
    return *this;
  }
  // True while a row is there.
  bool Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(rc);
  }
  void Run() {
    while (Step()) {
    }
  }
  std::int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
  bool IsNull(int col) { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  std::string Text(int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
  }
  std::vector<BYTE> Blob(int col) {
    const auto* p = static_cast<const BYTE*>(sqlite3_column_blob(stmt_, col));
    int n = sqlite3_column_bytes(stmt_, col);
    if (!p || n <= 0) return {};
    return std::vector<BYTE>(p, p + n);
  }
  std::u16string Text16(int col) {
    const auto* p = static_cast<const BYTE*>(sqlite3_column_blob(stmt_, col));
    int n = sqlite3_column_bytes(stmt_, col);
    std::u16string s;
    if (!p || n <= 0) return s;
    s.resize(static_cast<std::size_t>(n) / 2);  // an odd last byte of a damaged row is dropped
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    return s;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

void Exec(const char* sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(Conn().db, sql, nullptr, nullptr, &message);
  sqlite3_free(message);
  Check(rc);
}

std::optional<KeyId> FindRoot(const char16_t* name) {
  Stmt s("SELECT id FROM keys WHERE parent = 0 AND folded = ?1");
  s.Bind(1, MakeName(name).folded);
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

void CreateSchema() {
  Exec(kSchema);
  std::uint64_t now = NowFileTime();
  KeyId machine = AddSubKey(0, MakeName(u"MACHINE"), now);
  AddSubKey(0, MakeName(u"USER"), now);
  // What Windows always has below HKEY_LOCAL_MACHINE, and the home of
  // HKEY_CLASSES_ROOT.
  KeyId software = AddSubKey(machine, MakeName(u"SOFTWARE"), now);
  AddSubKey(software, MakeName(u"Classes"), now);
  AddSubKey(machine, MakeName(u"SYSTEM"), now);
  Exec("PRAGMA user_version = 1");
}

// Opens the database, checks that it is whole and ours, and creates the schema
// in a new one. A damaged file is left as it is: nothing is moved or rewritten.
void Open(Connection& c) {
  if (!c.hook_registered) {
    c.hook_registered = true;
    pal::OnRootReset([] {
      std::lock_guard lock(Lock());
      Close(Conn());
    });
  }
  OpenLock turn;
  c.generation = ++g_generations;
  c.commits = 0;
  std::string path = DatabasePath().string();
  int rc =
      sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    Close(c);
    throw Failure{static_cast<LSTATUS>(ERROR_REGISTRY_IO_FAILED)};
  }
  try {
    sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
    {
      Stmt s("PRAGMA journal_mode = WAL");
      s.Run();
    }
    // WAL with NORMAL syncing stays consistent after a crash and may lose only
    // the last writes on power loss, as Windows' lazily flushed hives do.
    Exec("PRAGMA synchronous = NORMAL");
    {
      // One row "ok" for a whole file; otherwise one row per fault found.
      Stmt s("PRAGMA quick_check");
      bool whole = s.Step() && s.Text(0) == "ok" && !s.Step();
      if (!whole) Fail(SQLITE_CORRUPT);
    }
    Exec("BEGIN IMMEDIATE");
    try {
      std::int64_t version;
      {
        Stmt s("PRAGMA user_version");
        version = s.Step() ? s.Int(0) : -1;
      }
      if (version == 0) {
        Stmt s("SELECT count(*) FROM sqlite_master");
        bool empty = s.Step() && s.Int(0) == 0;
        if (!empty) throw Failure{static_cast<LSTATUS>(ERROR_BADDB)};  // some other database
      } else if (version != kSchemaVersion) {
        throw Failure{static_cast<LSTATUS>(ERROR_BADDB)};
      }
      if (version == 0) CreateSchema();
      auto machine = FindRoot(u"MACHINE");
      auto users = FindRoot(u"USER");
      if (!machine || !users) throw Failure{static_cast<LSTATUS>(ERROR_REGISTRY_CORRUPT)};
      c.machine = *machine;
      c.users = *users;
      Exec("COMMIT");
    } catch (...) {
      sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  } catch (const Failure& f) {
    std::optional<LSTATUS> damaged = c.damaged;
    if (f.status == static_cast<LSTATUS>(ERROR_BADDB) || f.status == static_cast<LSTATUS>(ERROR_REGISTRY_CORRUPT))
      damaged = f.status;
    Close(c);
    if (damaged) MarkDamaged(c, *damaged);
    throw;
  }
}

}  // namespace

std::mutex& Lock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

char16_t FoldChar(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  if (c >= 0xE0 && c <= 0xFE) return c == 0xF7 ? c : static_cast<char16_t>(c - 32);
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs capital and small letters; the pairing flips at
    // U+0139 and back at U+014A and U+0179.
    bool odd = c & 1;
    if ((c <= 0x12F || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) && odd) return c - 1;
    if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && !odd) return c - 1;
    return c;
  }
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return static_cast<char16_t>(c - 32);
  switch (c) {
    case 0x3C2:
      return 0x3A3;
    case 0x3AC:
      return 0x386;
    case 0x3AD:
      return 0x388;
    case 0x3AE:
      return 0x389;
    case 0x3AF:
      return 0x38A;
    case 0x3CC:
      return 0x38C;
    case 0x3CD:
      return 0x38E;
    case 0x3CE:
      return 0x38F;
    default:
      break;
  }
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  return c;
}

std::u16string Fold(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = FoldChar(c);
  return out;
}

Name MakeName(std::u16string_view name) {
  Name n;
  n.stored.resize(name.size() * 2);
  n.folded.resize(name.size() * 2);
  for (std::size_t i = 0; i < name.size(); ++i) {
    char16_t c = name[i];
    char16_t f = FoldChar(c);
    n.stored[2 * i] = static_cast<char>(c & 0xFF);
    n.stored[2 * i + 1] = static_cast<char>(c >> 8);
    n.folded[2 * i] = static_cast<char>(f >> 8);
    n.folded[2 * i + 1] = static_cast<char>(f & 0xFF);
  }
  return n;
}

std::uint64_t NowFileTime() {
  // The layer's clock, so that a test that fixes the time fixes this one too.
  FILETIME ft{};
  GetSystemTimeAsFileTime(&ft);
  return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

Transaction::Transaction(Kind kind) {
  Connection& c = Conn();
  if (c.damaged) {
    // A damaged file that has been removed or replaced since is forgotten, and
    // the registry opens afresh, as after a reset of the root.
    if (StampOfFile() == c.damaged_file) throw Failure{*c.damaged};
    Close(c);
  }
  if (!c.db) Open(c);
  Exec(kind == Kind::kWrite ? "BEGIN IMMEDIATE" : "BEGIN");
  open_ = true;
}

Transaction::~Transaction() {
  Connection& c = Conn();
  if (open_ && c.db) sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
  Exec("COMMIT");
  ++Conn().commits;
  open_ = false;
}

KeyId MachineRoot() {
  return Conn().machine;
}
KeyId UsersRoot() {
  return Conn().users;
}

bool KeyExists(KeyId id) {
  Stmt s("SELECT 1 FROM keys WHERE id = ?1");
  s.Bind(1, id);
  return s.Step();
}

std::optional<KeyId> FindSubKey(KeyId parent, const Name& name) {
  Stmt s("SELECT id FROM keys WHERE parent = ?1 AND folded = ?2");
  s.Bind(1, parent).Bind(2, name.folded);
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

KeyId AddSubKey(KeyId parent, const Name& name, std::uint64_t now) {
  {
    Stmt s("INSERT INTO keys(parent, name, folded, written) VALUES(?1, ?2, ?3, ?4)");
    s.Bind(1, parent).Bind(2, name.stored).Bind(3, name.folded).Bind(4, static_cast<std::int64_t>(now));
    s.Run();
  }
  KeyId id = sqlite3_last_insert_rowid(Conn().db);
  if (parent != 0) Touch(parent, now);
  return id;
}

void Touch(KeyId id, std::uint64_t now) {
  Stmt s("UPDATE keys SET written = ?2 WHERE id = ?1");
  s.Bind(1, id).Bind(2, static_cast<std::int64_t>(now));
  s.Run();
}

std::optional<SubKeyRow> SubKeyAt(KeyId parent, std::uint64_t index) {
  Stmt s("SELECT name, written FROM keys WHERE parent = ?1 ORDER BY folded LIMIT 1 OFFSET ?2");
  s.Bind(1, parent).Bind(2, static_cast<std::int64_t>(index));
  if (!s.Step()) return std::nullopt;
  return SubKeyRow{s.Text16(0), static_cast<std::uint64_t>(s.Int(1))};
}

std::vector<std::u16string> SubKeyNamesOf(KeyId parent) {
  std::vector<std::u16string> names;
  Stmt s("SELECT name FROM keys WHERE parent = ?1 ORDER BY folded");
  s.Bind(1, parent);
  while (s.Step()) names.push_back(s.Text16(0));
  return names;
}

bool HasSubKeys(KeyId id) {
  Stmt s("SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
  s.Bind(1, id);
  return s.Step();
}

KeyInfo Info(KeyId id) {
  KeyInfo info;
  {
    Stmt s("SELECT count(*), coalesce(max(length(name)), 0) / 2 FROM keys WHERE parent = ?1");
    s.Bind(1, id);
    if (s.Step()) {
      info.sub_keys = static_cast<DWORD>(s.Int(0));
      info.max_sub_key_chars = static_cast<DWORD>(s.Int(1));
    }
  }
  {
    Stmt s(
        "SELECT count(*), coalesce(max(length(name)), 0) / 2, coalesce(max(length(data)), 0) FROM vals WHERE key = ?1");
    s.Bind(1, id);
    if (s.Step()) {
      info.values = static_cast<DWORD>(s.Int(0));
      info.max_value_name_chars = static_cast<DWORD>(s.Int(1));
      info.max_value_bytes = static_cast<DWORD>(s.Int(2));
    }
  }
  {
    Stmt s("SELECT written FROM keys WHERE id = ?1");
    s.Bind(1, id);
    if (s.Step()) info.written = static_cast<std::uint64_t>(s.Int(0));
  }
  return info;
}

void DeleteTree(KeyId id, bool keep_root, std::uint64_t now) {
  KeyId parent = 0;
  {
    Stmt s("SELECT parent FROM keys WHERE id = ?1");
    s.Bind(1, id);
    if (s.Step()) parent = s.Int(0);
  }
  // The subtree is collected as a set (UNION, not UNION ALL): in a damaged
  // file whose parent links run in a circle the walk ends instead of going
  // round for ever.
  {
    Stmt s(R"sql(WITH RECURSIVE t(id) AS (SELECT ?1 UNION SELECT k.id FROM keys k JOIN t ON k.parent = t.id)
                 DELETE FROM vals WHERE key IN t)sql");
    s.Bind(1, id);
    s.Run();
  }
  {
    Stmt s(R"sql(WITH RECURSIVE t(id) AS (SELECT ?1 UNION SELECT k.id FROM keys k JOIN t ON k.parent = t.id)
                 DELETE FROM keys WHERE id IN t AND (?2 = 0 OR id <> ?1))sql");
    s.Bind(1, id).Bind(2, keep_root ? 1 : 0);
    s.Run();
  }
  if (keep_root)
    Touch(id, now);
  else if (parent != 0)
    Touch(parent, now);
}

std::optional<ValueRow> GetValue(KeyId key, const Name& name) {
  Stmt s("SELECT name, type, data FROM vals WHERE key = ?1 AND folded = ?2");
  s.Bind(1, key).Bind(2, name.folded);
  if (!s.Step()) return std::nullopt;
  return ValueRow{s.Text16(0), static_cast<DWORD>(s.Int(1)), s.Blob(2)};
}

std::optional<ValueRow> ValueAt(KeyId key, std::uint64_t index) {
  Stmt s("SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
  s.Bind(1, key).Bind(2, static_cast<std::int64_t>(index));
  if (!s.Step()) return std::nullopt;
  return ValueRow{s.Text16(0), static_cast<DWORD>(s.Int(1)), s.Blob(2)};
}

std::vector<SubKeyValuesRow> SubKeysWithValues(KeyId parent) {
  std::vector<SubKeyValuesRow> rows;
  Stmt s(R"sql(SELECT k.id, k.name, v.name, v.type, v.data FROM keys k LEFT JOIN vals v ON v.key = k.id
               WHERE k.parent = ?1 ORDER BY k.folded, v.id)sql");
  s.Bind(1, parent);
  std::int64_t current = -1;
  while (s.Step()) {
    if (s.Int(0) != current) {
      current = s.Int(0);
      rows.push_back(SubKeyValuesRow{s.Text16(1), {}});
    }
    if (s.IsNull(2)) continue;  // a key without values
    rows.back().values.push_back(ValueRow{s.Text16(2), static_cast<DWORD>(s.Int(3)), s.Blob(4)});
  }
  return rows;
}

std::vector<ValueRow> ValuesOf(KeyId key) {
  std::vector<ValueRow> rows;
  Stmt s("SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id");
  s.Bind(1, key);
  while (s.Step()) rows.push_back(ValueRow{s.Text16(0), static_cast<DWORD>(s.Int(1)), s.Blob(2)});
  return rows;
}

ChangeStamp CurrentChangeStamp() {
  ChangeStamp stamp{Conn().generation, Conn().commits, 0};
  Stmt s("PRAGMA data_version");
  if (s.Step()) stamp.version = static_cast<std::uint64_t>(s.Int(0));
  return stamp;
}

void SetValue(KeyId key, const Name& name, DWORD type, const BYTE* data, std::size_t size, std::uint64_t now) {
  {
    Stmt s(R"sql(INSERT INTO vals(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5)
                 ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data)sql");
    s.Bind(1, key)
        .Bind(2, name.stored)
        .Bind(3, name.folded)
        .Bind(4, static_cast<std::int64_t>(type))
        .Bind(5, data, size);
    s.Run();
  }
  Touch(key, now);
}

bool DeleteValue(KeyId key, const Name& name, std::uint64_t now) {
  {
    Stmt s("DELETE FROM vals WHERE key = ?1 AND folded = ?2");
    s.Bind(1, key).Bind(2, name.folded);
    s.Run();
  }
  if (sqlite3_changes(Conn().db) == 0) return false;
  Touch(key, now);
  return true;
}

}  // namespace pal::reg
