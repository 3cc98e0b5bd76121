// The registry's SQLite database: connection, schema, damage detection and
// the key and value rows. Win32 semantics live in registry.cpp above it.
#include "store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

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

// What the reads of one state of the database found, served again while no
// process has committed a change since. Each map holds the answer of one store
// query by its arguments, misses included.
struct ReadCache {
  bool usable = false;  // filled for the state `counter` names
  std::uint64_t counter = 0;
  std::size_t bytes = 0;  // a rough measure of what it holds
  std::map<std::pair<KeyId, std::string>, std::optional<KeyId>> sub_keys;
  std::unordered_map<KeyId, bool> exists;
  std::map<std::pair<KeyId, std::string>, std::optional<ValueRow>> values;
  std::unordered_map<KeyId, std::vector<ValueRow>> values_of;
  std::unordered_map<KeyId, std::vector<SubKeyValuesRow>> sub_key_values;
  std::unordered_map<KeyId, std::vector<std::u16string>> names;
  std::unordered_map<KeyId, KeyInfo> info;
  std::optional<ChangeStamp> change_stamp;

  void Clear() {
    usable = false;
    bytes = 0;
    sub_keys.clear();
    exists.clear();
    values.clear();
    values_of.clear();
    sub_key_values.clear();
    names.clear();
    info.clear();
    change_stamp.reset();
  }
};

// A cache this large is dropped and filled afresh.
constexpr std::size_t kCacheMaxBytes = 8u << 20;

// Where the transaction of the call stands: a read begins its SQLite
// transaction only when a query is not answered by the cache.
enum class Phase { kNone, kReadPending, kRead, kWrite };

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
  // The change counter every process shares, in the registry's lock file: a
  // writer makes it odd before it commits a change and even, one state
  // further, after. While it stays even and unchanged no process has
  // committed anything, and the read cache stands. Null where the file
  // could not be mapped: every read then goes to the database.
  std::uint64_t* counter = nullptr;
  Phase phase = Phase::kNone;
  std::uint64_t read_counter = 0;  // the counter as the current read began
  int changes_at_begin = 0;        // sqlite3_total_changes as the write began
  ReadCache cache;
  // The outer write transaction of a spanning update and its nested spans,
  // innermost last (the outer one is the first).
  std::vector<std::unique_ptr<Transaction>> spans;
};

// Every opening of the database is a new generation.
std::uint64_t g_generations = 0;

Connection& Conn() {
  static Connection* c = new Connection;  // lives until exit; the reset hook may run late
  return *c;
}

std::uint64_t LoadCounter(const Connection& c) {
  return std::atomic_ref<std::uint64_t>(*c.counter).load(std::memory_order_seq_cst);
}

void StoreCounter(Connection& c, std::uint64_t value) {
  std::atomic_ref<std::uint64_t>(*c.counter).store(value, std::memory_order_seq_cst);
}

void UnmapCounter(Connection& c) {
  if (c.counter) ::munmap(c.counter, sizeof(std::uint64_t));
  c.counter = nullptr;
}

void Close(Connection& c) {
  c.cache.Clear();
  c.phase = Phase::kNone;
  UnmapCounter(c);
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

  // The shared change counter: the lock file's first eight bytes, mapped for
  // this process. Null when the file cannot be grown or mapped. The mapping
  // is made through a descriptor of its own: one that stayed mapped would
  // keep the turn's lock held after the turn.
  static std::uint64_t* MapCounter() {
    int fd = ::open((pal::Root() / "registry.lock").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return nullptr;
    void* p = MAP_FAILED;
    struct stat st;
    if (::fstat(fd, &st) == 0 &&
        (st.st_size >= static_cast<off_t>(sizeof(std::uint64_t)) || ::ftruncate(fd, sizeof(std::uint64_t)) == 0))
      p = ::mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    return p == MAP_FAILED ? nullptr : static_cast<std::uint64_t*>(p);
  }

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

sqlite3_stmt* Prepared(const char* sql) {
  Connection& c = Conn();
  auto it = c.statements.find(sql);
  if (it != c.statements.end()) return it->second;
  sqlite3_stmt* stmt = nullptr;
  Check(sqlite3_prepare_v3(c.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr));
  c.statements.emplace(sql, stmt);
  return stmt;
}

// Runs one of the transaction statements (BEGIN, COMMIT, ROLLBACK), prepared
// once. With `check` false its failure is ignored.
void RunControl(const char* sql, bool check = true) {
  sqlite3_stmt* stmt = Prepared(sql);
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  if (check && rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(rc);
}

// A read that the cache did not answer begins its SQLite transaction here.
void BeginPendingRead() {
  Connection& c = Conn();
  if (c.phase != Phase::kReadPending) return;
  RunControl("BEGIN");
  c.phase = Phase::kRead;
}

// The cache of the current read transaction, or null in a write (which sees
// its own changes only in the database) and while it cannot be trusted.
ReadCache* CacheOfRead() {
  Connection& c = Conn();
  if ((c.phase != Phase::kReadPending && c.phase != Phase::kRead) || !c.cache.usable) return nullptr;
  return &c.cache;
}

// The answer the cache of the current read holds for `key`, or null.
template <class Map, class Key>
const typename Map::mapped_type* Kept(const ReadCache* cache, Map ReadCache::*map, const Key& key) {
  if (!cache) return nullptr;
  auto it = (cache->*map).find(key);
  return it == (cache->*map).end() ? nullptr : &it->second;
}

// Keeps an answer in the cache of the current read (none: nothing is kept),
// dropping the whole cache first when it has grown too large.
template <class Map, class Key, class Value>
void Keep(ReadCache* cache, Map ReadCache::*map, Key&& key, Value&& value, std::size_t bytes) {
  if (!cache) return;
  if (cache->bytes + bytes > kCacheMaxBytes) {
    std::uint64_t counter = cache->counter;
    cache->Clear();
    cache->usable = true;
    cache->counter = counter;
  }
  cache->bytes += bytes + 64;
  (cache->*map).insert_or_assign(std::forward<Key>(key), std::forward<Value>(value));
}

std::size_t BytesOf(const ValueRow& v) {
  return v.name.size() * 2 + v.data.size();
}

// A cached prepared statement, reset when the scope ends.
class Stmt {
 public:
  explicit Stmt(const char* sql) {
    BeginPendingRead();
    stmt_ = Prepared(sql);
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
  c.cache.Clear();
  c.phase = Phase::kNone;
  if (!c.counter) c.counter = OpenLock::MapCounter();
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
    // What a write replaces or deletes is overwritten, not left in free
    // pages: a secret once stored in the clear leaves no trace in the file.
    Exec("PRAGMA secure_delete = ON");
    {
      // One row "ok" for a whole file; otherwise one row per fault found.
      Stmt s("PRAGMA quick_check");
      bool whole = s.Step() && s.Text(0) == "ok" && !s.Step();
      if (!whole) Fail(SQLITE_CORRUPT);
    }
    // A database in use is only read here, so that a process opening it
    // does not wait for another's update; only a new one takes the write
    // lock, to make its schema.
    bool fresh = false;
    {
      Exec("BEGIN");
      std::int64_t version = -1;
      try {
        Stmt s("PRAGMA user_version");
        version = s.Step() ? s.Int(0) : -1;
      } catch (...) {
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
      sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
      fresh = version == 0;
    }
    Exec(fresh ? "BEGIN IMMEDIATE" : "BEGIN");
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
      if (version == 0) {
        std::uint64_t before = c.counter ? LoadCounter(c) : 0;
        if (c.counter) StoreCounter(c, before | 1);
        Exec("COMMIT");
        if (c.counter) StoreCounter(c, (before | 1) + 1);
      } else {
        Exec("COMMIT");
      }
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

std::recursive_mutex& Lock() {
  static std::recursive_mutex* m = new std::recursive_mutex;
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
  if (!c.spans.empty()) {
    // Inside a spanning update: a read sees the update's changes, a write is
    // a savepoint of it.
    if (kind == Kind::kWrite) RunControl("SAVEPOINT call");
    nested_ = true;
    open_ = kind == Kind::kWrite;
    return;
  }
  if (c.damaged) {
    // A damaged file that has been removed or replaced since is forgotten, and
    // the registry opens afresh, as after a reset of the root.
    if (StampOfFile() == c.damaged_file) throw Failure{*c.damaged};
    Close(c);
  }
  if (!c.db) Open(c);
  if (kind == Kind::kWrite) {
    RunControl("BEGIN IMMEDIATE");
    c.phase = Phase::kWrite;
    c.changes_at_begin = sqlite3_total_changes(c.db);
  } else {
    // The cache stands for the state the shared counter names while it is
    // even; an odd counter is a commit under way (or one that never ended),
    // during which nothing is kept.
    c.phase = Phase::kReadPending;
    c.read_counter = c.counter ? LoadCounter(c) : 1;
    bool steady = (c.read_counter & 1) == 0;
    if (!steady || !c.cache.usable || c.cache.counter != c.read_counter) {
      c.cache.Clear();
      c.cache.usable = steady;
      c.cache.counter = c.read_counter;
    }
  }
  open_ = true;
}

Transaction::~Transaction() {
  Connection& c = Conn();
  if (!open_) return;
  if (nested_) {
    RunControl("ROLLBACK TO call", false);
    RunControl("RELEASE call", false);
    return;
  }
  if (c.phase == Phase::kRead || c.phase == Phase::kWrite) RunControl("ROLLBACK", false);
  // What a read kept holds only if no commit came between the counter's
  // reading and the end of the read.
  if ((c.phase == Phase::kRead || c.phase == Phase::kReadPending) && c.counter && LoadCounter(c) != c.read_counter)
    c.cache.Clear();
  c.phase = Phase::kNone;
}

void Transaction::Commit() {
  Connection& c = Conn();
  if (nested_) {
    if (open_) RunControl("RELEASE call");
    open_ = false;
    return;
  }
  if (c.phase != Phase::kWrite) return;  // a read has nothing to commit
  // A commit that changes rows is bracketed by the shared counter: odd while
  // it is under way, even and one state further once it is done, failed or not.
  const bool changed = sqlite3_total_changes(c.db) != c.changes_at_begin;
  std::uint64_t marked = 0;
  if (changed && c.counter) {
    marked = LoadCounter(c) | 1;
    StoreCounter(c, marked);
  }
  try {
    RunControl("COMMIT");
  } catch (...) {
    if (changed && c.counter) StoreCounter(c, marked + 1);
    throw;
  }
  if (changed && c.counter) StoreCounter(c, marked + 1);
  ++c.commits;
  c.phase = Phase::kNone;
  open_ = false;
}

void BeginSpan() {
  Connection& c = Conn();
  auto span = std::make_unique<Transaction>(Transaction::Kind::kWrite);
  c.spans.push_back(std::move(span));
}

void EndSpan(bool commit) {
  Connection& c = Conn();
  if (c.spans.empty()) return;
  std::unique_ptr<Transaction> span = std::move(c.spans.back());
  c.spans.pop_back();
  // The outer transaction is ended with no span left open, so that it
  // commits or rolls back itself rather than as a savepoint.
  if (commit) span->Commit();
}

KeyId MachineRoot() {
  return Conn().machine;
}
KeyId UsersRoot() {
  return Conn().users;
}

bool KeyExists(KeyId id) {
  ReadCache* cache = CacheOfRead();
  if (auto* kept = Kept(cache, &ReadCache::exists, id)) return *kept;
  Stmt s("SELECT 1 FROM keys WHERE id = ?1");
  s.Bind(1, id);
  bool found = s.Step();
  Keep(cache, &ReadCache::exists, id, found, 0);
  return found;
}

std::optional<KeyId> FindSubKey(KeyId parent, const Name& name) {
  ReadCache* cache = CacheOfRead();
  if (auto* kept = Kept(cache, &ReadCache::sub_keys, std::pair{parent, name.folded})) return *kept;
  std::optional<KeyId> found;
  {
    Stmt s("SELECT id FROM keys WHERE parent = ?1 AND folded = ?2");
    s.Bind(1, parent).Bind(2, name.folded);
    if (s.Step()) found = s.Int(0);
  }
  Keep(cache, &ReadCache::sub_keys, std::pair{parent, name.folded}, found, name.folded.size());
  return found;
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
  ReadCache* cache = CacheOfRead();
  if (auto* kept = Kept(cache, &ReadCache::names, parent)) return *kept;
  std::vector<std::u16string> names;
  {
    Stmt s("SELECT name FROM keys WHERE parent = ?1 ORDER BY folded");
    s.Bind(1, parent);
    while (s.Step()) names.push_back(s.Text16(0));
  }
  std::size_t bytes = 0;
  for (const auto& n : names) bytes += n.size() * 2 + 32;
  Keep(cache, &ReadCache::names, parent, names, bytes);
  return names;
}

bool HasSubKeys(KeyId id) {
  Stmt s("SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
  s.Bind(1, id);
  return s.Step();
}

KeyInfo Info(KeyId id) {
  ReadCache* cache = CacheOfRead();
  if (auto* kept = Kept(cache, &ReadCache::info, id)) return *kept;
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
  Keep(cache, &ReadCache::info, id, info, 0);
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
  ReadCache* cache = CacheOfRead();
  if (auto* kept = Kept(cache, &ReadCache::values, std::pair{key, name.folded})) return *kept;
  std::optional<ValueRow> found;
  {
    Stmt s("SELECT name, type, data FROM vals WHERE key = ?1 AND folded = ?2");
    s.Bind(1, key).Bind(2, name.folded);
    if (s.Step()) found = ValueRow{s.Text16(0), static_cast<DWORD>(s.Int(1)), s.Blob(2)};
  }
  Keep(cache, &ReadCache::values, std::pair{key, name.folded}, found,
       name.folded.size() + (found ? BytesOf(*found) : 0));
  return found;
}

std::optional<ValueRow> ValueAt(KeyId key, std::uint64_t index) {
  Stmt s("SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
  s.Bind(1, key).Bind(2, static_cast<std::int64_t>(index));
  if (!s.Step()) return std::nullopt;
  return ValueRow{s.Text16(0), static_cast<DWORD>(s.Int(1)), s.Blob(2)};
}

std::vector<SubKeyValuesRow> SubKeysWithValues(KeyId parent) {
  ReadCache* cache = CacheOfRead();
  if (auto* kept = Kept(cache, &ReadCache::sub_key_values, parent)) return *kept;
  std::vector<SubKeyValuesRow> rows;
  {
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
  }
  if (cache) {
    std::size_t bytes = 0;
    for (const auto& row : rows) {
      bytes += row.name.size() * 2 + 32;
      for (const auto& v : row.values) bytes += BytesOf(v) + 32;
    }
    Keep(cache, &ReadCache::sub_key_values, parent, rows, bytes);
  }
  return rows;
}

std::vector<ValueRow> ValuesOf(KeyId key) {
  ReadCache* cache = CacheOfRead();
  if (auto* kept = Kept(cache, &ReadCache::values_of, key)) return *kept;
  std::vector<ValueRow> rows;
  {
    Stmt s("SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id");
    s.Bind(1, key);
    while (s.Step()) rows.push_back(ValueRow{s.Text16(0), static_cast<DWORD>(s.Int(1)), s.Blob(2)});
  }
  if (cache) {
    std::size_t bytes = 0;
    for (const auto& v : rows) bytes += BytesOf(v) + 32;
    Keep(cache, &ReadCache::values_of, key, rows, bytes);
  }
  return rows;
}

ChangeStamp CurrentChangeStamp() {
  Connection& c = Conn();
  ReadCache* cache = CacheOfRead();
  if (cache && cache->change_stamp) return *cache->change_stamp;
  ChangeStamp stamp{c.generation, c.commits, 0};
  {
    Stmt s("PRAGMA data_version");
    if (s.Step()) stamp.version = static_cast<std::uint64_t>(s.Int(0));
  }
  if (cache) cache->change_stamp = stamp;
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
