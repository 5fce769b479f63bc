#include "players/registry.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace gridgoal {

namespace fs = std::filesystem;

namespace {

// The database header carries these, so that a file can be recognised as
// ours by reading its first 100 bytes, before SQLite ever opens it.
constexpr uint32_t kApplicationId = 0x47524447;  // "GRDG"
constexpr uint32_t kFormat = 1;
constexpr size_t kHeaderSize = 100;
constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its zero

// Long enough to outwait any write of the other process, short enough that a
// file held open by some other program gets reported instead of hanging.
constexpr int kBusyTimeoutMs = 15000;

constexpr sqlite3_int64 RootId(TRootKey root) { return root == TRootKey::LocalMachine ? 1 : 2; }

std::string Fold(const std::string& name) {
  std::string folded = name;
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return folded;
}

// One leading "\" is allowed; "" and "\" are the root itself. Any other empty
// name makes the path invalid.
bool SplitPath(const std::string& path, std::vector<std::string>& parts) {
  parts.clear();
  size_t i = (!path.empty() && path[0] == '\\') ? 1 : 0;
  if (i == path.size()) return true;
  while (true) {
    const size_t end = path.find('\\', i);
    const std::string part = path.substr(i, end == std::string::npos ? std::string::npos : end - i);
    if (part.empty()) return false;
    parts.push_back(part);
    if (end == std::string::npos) return true;
    i = end + 1;
  }
}

// Messages name the file: "The Gridgoal registry "<file>" is damaged: ...".
// A file that turns out not to be one is called a file.
[[noreturn]] void Fail(const std::string& file, const std::string& what) {
  throw TRegistryError(file, "The Gridgoal registry \"" + file + "\" " + what);
}

[[noreturn]] void FailNotOurs(const std::string& file, const std::string& what) {
  throw TRegistryError(file, "The file \"" + file + "\" " + what);
}

uint32_t BigEndian(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

struct THeader {
  unsigned char Bytes[kHeaderSize] = {};
};

// Reads and judges the header with plain file reads: a file that is not ours
// must never be handed to SQLite, which could create journal files beside it
// or (for a database in WAL mode) write into it. False: there is no file.
bool ValidateHeader(const std::string& file, THeader* header = nullptr) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (status.type() == fs::file_type::not_found) return false;
  if (ec) Fail(file, "cannot be read: " + ec.message() + ".");
  if (fs::is_directory(status)) Fail(file, "is a folder, not a file.");

  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) Fail(file, std::string("cannot be read: ") + std::strerror(errno) + ".");
  THeader h;
  const size_t n = std::fread(h.Bytes, 1, kHeaderSize, f);
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) Fail(file, "cannot be read: read error.");

  if (n == 0) FailNotOurs(file, "is empty, not a Gridgoal registry.");
  const bool magic = std::memcmp(h.Bytes, kMagic, std::min(n, sizeof kMagic)) == 0;
  if (!magic) FailNotOurs(file, "is not a Gridgoal registry: it is not a database file.");
  if (n < kHeaderSize)
    FailNotOurs(file, "is truncated to " + std::to_string(n) + " bytes, too short for a Gridgoal registry.");
  if (BigEndian(h.Bytes + 68, 4) != kApplicationId)
    FailNotOurs(file, "is not a Gridgoal registry: it is a database of another program.");
  const uint32_t format = BigEndian(h.Bytes + 60, 4);
  if (format > kFormat)
    Fail(file, "was written by a newer version of Gridgoal (format " + std::to_string(format) +
                   "; this version reads format " + std::to_string(kFormat) + ").");
  if (format != kFormat) Fail(file, "is damaged: its format number is " + std::to_string(format) + ".");
  if (header) *header = h;
  return true;
}

// Turns an SQLite failure into the user's message. For a damaged file, a
// file shorter than its header says is reported as truncated.
[[noreturn]] void FailSqlite(const std::string& file, sqlite3* db, int rc) {
  const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      Fail(file, "stayed locked by another program: " + detail + ".");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: {
      THeader h;
      std::error_code ec;
      const auto size = fs::file_size(file, ec);
      if (!ec && ValidateHeader(file, &h)) {
        uint64_t pageSize = BigEndian(h.Bytes + 16, 2);
        if (pageSize == 1) pageSize = 65536;
        const uint64_t expected = pageSize * BigEndian(h.Bytes + 28, 4);
        if (size < expected)
          Fail(file, "is damaged: it is truncated to " + std::to_string(size) + " of its " +
                         std::to_string(expected) + " bytes.");
      }
      Fail(file, "is damaged: " + detail + ".");
    }
    case SQLITE_FULL:
      Fail(file, "cannot be written: the disk is full.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
      Fail(file, "cannot be written: " + detail + ".");
    case SQLITE_CANTOPEN:
      Fail(file, "cannot be opened: " + detail + ".");
    case SQLITE_IOERR:
      Fail(file, "could not be read or written: " + detail + ".");
    case SQLITE_ERROR:  // e.g. a table of ours is missing
      Fail(file, "is damaged: " + detail + ".");
    default:
      Fail(file, "cannot be used: " + detail + ".");
  }
}

class TStatement {
 public:
  TStatement(const std::string& file, sqlite3* db, const char* sql) : File_(file), Db_(db) {
    const int rc = sqlite3_prepare_v2(db, sql, -1, &Stmt_, nullptr);
    if (rc != SQLITE_OK) FailSqlite(File_, Db_, rc);
  }
  ~TStatement() { sqlite3_finalize(Stmt_); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  TStatement& Bind(int i, sqlite3_int64 v) {
    Check(sqlite3_bind_int64(Stmt_, i, v));
    return *this;
  }
  TStatement& BindBlob(int i, const std::string& bytes) {
    // A zero-length blob must still be a blob, not NULL.
    Check(sqlite3_bind_blob(Stmt_, i, bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  TStatement& BindNull(int i) {
    Check(sqlite3_bind_null(Stmt_, i));
    return *this;
  }

  // True while there is a row.
  bool Step() {
    const int rc = sqlite3_step(Stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    FailSqlite(File_, Db_, rc);
  }
  void Reset() {
    sqlite3_reset(Stmt_);
    sqlite3_clear_bindings(Stmt_);
  }

  sqlite3_int64 Int(int col) const { return sqlite3_column_int64(Stmt_, col); }
  int Type(int col) const { return sqlite3_column_type(Stmt_, col); }
  std::string Bytes(int col) const {
    const void* p = sqlite3_column_blob(Stmt_, col);
    const int n = sqlite3_column_bytes(Stmt_, col);
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) FailSqlite(File_, Db_, rc);
  }
  const std::string& File_;
  sqlite3* Db_;
  sqlite3_stmt* Stmt_ = nullptr;
};

class TDb {
 public:
  TDb(const std::string& file, sqlite3* db, bool wal) : File(file), Db(db), Wal(wal) {}
  TDb(TDb&& other) noexcept : File(other.File), Db(std::exchange(other.Db, nullptr)), Wal(other.Wal) {}
  TDb(const TDb&) = delete;
  ~TDb() {
    if (Db) sqlite3_close_v2(Db);
  }

  void Exec(const char* sql) {
    const int rc = sqlite3_exec(Db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) FailSqlite(File, Db, rc);
  }

  const std::string& File;
  sqlite3* Db;
  bool Wal;
};

// A file of ours cut short inside its last page still opens, and SQLite
// would go on writing into it. Judged under the transaction's lock, when no
// other process is halfway through a commit and a write that a killed
// process left unfinished has been rolled back. (A file someone switched to
// WAL keeps pages outside it and is not judged by its size.)
void CheckFileSize(TDb& db) {
  if (db.Wal) return;
  sqlite3_int64 pages = 0, pageSize = 0;
  {
    TStatement count(db.File, db.Db, "PRAGMA page_count");
    if (count.Step()) pages = count.Int(0);
  }
  {
    TStatement size(db.File, db.Db, "PRAGMA page_size");
    if (size.Step()) pageSize = size.Int(0);
  }
  std::error_code ec;
  const auto bytes = static_cast<sqlite3_int64>(fs::file_size(db.File, ec));
  if (ec) Fail(db.File, "cannot be read: " + ec.message() + ".");
  if (pageSize > 0 && (bytes < pages * pageSize || bytes % pageSize != 0))
    Fail(db.File, "is damaged: it is truncated to " + std::to_string(bytes) + " of its " +
                      std::to_string(pages * pageSize) + " bytes.");
}

// One transaction per operation: writes take the write lock at once
// (BEGIN IMMEDIATE), so two processes never deadlock upgrading a read; reads
// see one consistent state of the file.
class TTransaction {
 public:
  TTransaction(TDb& db, bool write) : Db_(db) {
    Db_.Exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
    CheckFileSize(Db_);
  }
  ~TTransaction() {
    if (!Done_) sqlite3_exec(Db_.Db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    Db_.Exec("COMMIT");
    Done_ = true;
  }

 private:
  TDb& Db_;
  bool Done_ = false;
};

// The journal stays in its default mode, DELETE: between two writes the
// database is one whole file, so backing it up or moving it is copying one
// file; it needs no shared memory (a home folder on a network file system
// works); and a connection per operation costs no checkpoint at every close,
// as it would in WAL mode. Only a write that was cut off leaves a journal
// beside it, which the next operation plays back.
sqlite3* OpenSqlite(const std::string& file) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    Fail(file, "cannot be opened: " + detail + ".");
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // EXTRA: like FULL, and the folder is synced after the journal is deleted,
  // so a commit also survives a power cut right after it.
  sqlite3_exec(db, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
  return db;
}

constexpr char kSchema[] =
    "BEGIN;"
    "PRAGMA application_id=1196573767;"  // kApplicationId
    "PRAGMA user_version=1;"             // kFormat
    "CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER, name BLOB NOT NULL, fold BLOB NOT NULL);"
    "CREATE UNIQUE INDEX keys_by_name ON keys(parent, fold);"
    "CREATE TABLE vals(id INTEGER PRIMARY KEY, key INTEGER NOT NULL, name BLOB NOT NULL,"
    " fold BLOB NOT NULL, type INTEGER NOT NULL, data);"
    "CREATE UNIQUE INDEX vals_by_name ON vals(key, fold);"
    "INSERT INTO keys VALUES(1, NULL, CAST('HKEY_LOCAL_MACHINE' AS BLOB), CAST('HKEY_LOCAL_MACHINE' AS BLOB)),"
    " (2, NULL, CAST('HKEY_CLASSES_ROOT' AS BLOB), CAST('HKEY_CLASSES_ROOT' AS BLOB));"
    "COMMIT;";

#ifndef _WIN32
void CreateFolders(const std::string& file, const fs::path& folder) {
  if (folder.empty()) return;
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return;
  CreateFolders(file, folder.parent_path());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    Fail(file, "cannot be created: folder \"" + folder.string() + "\": " + std::strerror(errno) + ".");
}

void SyncFolder(const fs::path& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}
#endif

// Builds the new database beside its final place and then links it there in
// one step, so no process ever sees a half-made store, two processes creating
// it at once end with one of the two, and the file is private (0600) from
// the start.
void CreateStoreFile(const std::string& file) {
  const fs::path target(file);
  const fs::path folder = target.parent_path();
#ifdef _WIN32
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  const std::string temp = file + ".new" + std::to_string(GetCurrentProcessId());
  fs::remove(temp, ec);
#else
  CreateFolders(file, folder);
  std::string pattern = file + ".XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) Fail(file, std::string("cannot be created: ") + std::strerror(errno) + ".");
  fchmod(fd, 0600);
  close(fd);
  const std::string temp = pattern;
#endif
  {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_exec(db, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
      rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    }
    const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) {
      std::remove(temp.c_str());
      Fail(file, "cannot be created: " + detail + ".");
    }
  }
#ifdef _WIN32
  const bool placed = MoveFileExA(temp.c_str(), file.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
  const bool exists = !placed && GetLastError() == ERROR_ALREADY_EXISTS;
  if (!placed) std::remove(temp.c_str());
  if (!placed && !exists) Fail(file, "cannot be created.");
#else
  if (link(temp.c_str(), file.c_str()) != 0) {
    const int err = errno;
    if (err == EEXIST) {
      // Another process made it first; use theirs.
    } else if (err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK) {
      // A file system without hard links.
      std::error_code ec;
      if (!fs::exists(target, ec) && rename(temp.c_str(), file.c_str()) != 0) {
        const int renameErr = errno;
        unlink(temp.c_str());
        Fail(file, std::string("cannot be created: ") + std::strerror(renameErr) + ".");
      }
    } else {
      unlink(temp.c_str());
      Fail(file, std::string("cannot be created: ") + std::strerror(err) + ".");
    }
  }
  unlink(temp.c_str());
  SyncFolder(folder);
#endif
}

enum class TNeed { Existing, Create };

// nullopt: there is no store file (and none was asked for).
std::optional<TDb> Connect(const std::string& file, TNeed need) {
  THeader header;
  if (!ValidateHeader(file, &header)) {
    if (need == TNeed::Existing) return std::nullopt;
    CreateStoreFile(file);
    if (!ValidateHeader(file, &header)) Fail(file, "cannot be created.");
  }
  return TDb(file, OpenSqlite(file), header.Bytes[18] == 2);
}

// The key at `parts` below the root, or nullopt.
std::optional<sqlite3_int64> Resolve(TDb& db, TRootKey root, const std::vector<std::string>& parts) {
  TStatement find(db.File, db.Db, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
  sqlite3_int64 id = RootId(root);
  for (const std::string& part : parts) {
    find.Reset();
    find.Bind(1, id).BindBlob(2, Fold(part));
    if (!find.Step()) return std::nullopt;
    id = find.Int(0);
  }
  return id;
}

std::optional<sqlite3_int64> Resolve(TDb& db, TRootKey root, const std::string& path) {
  std::vector<std::string> parts;
  if (!SplitPath(path, parts)) return std::nullopt;
  return Resolve(db, root, parts);
}

// Creates what is missing along `parts`; returns the last key's id.
sqlite3_int64 CreatePath(TDb& db, TRootKey root, const std::vector<std::string>& parts, bool* created) {
  TStatement find(db.File, db.Db, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
  TStatement insert(db.File, db.Db, "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)");
  sqlite3_int64 id = RootId(root);
  bool made = false;
  for (const std::string& part : parts) {
    find.Reset();
    find.Bind(1, id).BindBlob(2, Fold(part));
    if (find.Step()) {
      id = find.Int(0);
      made = false;
    } else {
      insert.Reset();
      insert.Bind(1, id).BindBlob(2, part).BindBlob(3, Fold(part));
      insert.Step();
      id = sqlite3_last_insert_rowid(db.Db);
      made = true;
    }
  }
  if (created) *created = made;
  return id;
}

constexpr char kSubtree[] =
    "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id) ";

bool WriteValue(const std::string& file, TRootKey root, const std::string& path, const std::string& name,
                TValueType type, const std::string* bytes, int32_t number) {
  auto db = Connect(file, TNeed::Existing);
  if (!db) return false;
  TTransaction tx(*db, true);
  const auto key = Resolve(*db, root, path);
  if (!key) return false;
  TStatement upsert(file, db->Db,
                    "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
                    "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
  upsert.Bind(1, *key).BindBlob(2, name).BindBlob(3, Fold(name)).Bind(4, static_cast<int32_t>(type));
  if (bytes)
    upsert.BindBlob(5, *bytes);
  else
    upsert.Bind(5, number);
  upsert.Step();
  tx.Commit();
  return true;
}

TRegistryValue ValueFromRow(const TStatement& row, int first) {
  TRegistryValue v;
  v.Name = row.Bytes(first);
  v.Type = row.Int(first + 1) == static_cast<int32_t>(TValueType::Integer) ? TValueType::Integer : TValueType::String;
  if (v.Type == TValueType::Integer)
    v.Number = static_cast<int32_t>(static_cast<uint32_t>(row.Int(first + 2)));
  else
    v.Text = row.Bytes(first + 2);
  return v;
}

}  // namespace

TRegistryError::TRegistryError(std::string file, const std::string& message)
    : std::runtime_error(message), File_(std::move(file)) {}

TRegistry::TRegistry(std::string file) : File_(std::move(file)) {}

std::string TRegistry::DefaultFile() {
  if (const char* own = std::getenv("GRIDGOAL_REGISTRY"); own && *own) return own;
#ifdef _WIN32
  if (const char* appData = std::getenv("APPDATA"); appData && *appData)
    return (fs::path(appData) / "Gridgoal" / "registry.db").string();
  return "registry.db";
#else
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
    return (fs::path(data) / "gridgoal" / "registry.db").string();
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  if (home.empty()) throw TRegistryError("", "The Gridgoal registry has no place: there is no home folder.");
  return (fs::path(home) / ".local" / "share" / "gridgoal" / "registry.db").string();
#endif
}

void TRegistry::Check() const {
  auto db = Connect(File_, TNeed::Existing);
  if (!db) return;
  TTransaction tx(*db, false);
  {
    // The first finding is enough to say what is wrong, on one line.
    TStatement check(File_, db->Db, "PRAGMA quick_check(1)");
    if (check.Step()) {
      std::string verdict = check.Bytes(0);
      if (verdict != "ok") {
        const size_t marker = verdict.find("*** in database main ***\n");
        if (marker != std::string::npos) verdict.erase(marker, 25);
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        Fail(File_, "is damaged: " + verdict + ".");
      }
    }
  }
  // The integrity check does not look for our tables; naming both here
  // reports a missing one.
  TStatement roots(File_, db->Db,
                   "SELECT (SELECT count(*) FROM keys WHERE id IN (1, 2) AND parent IS NULL),"
                   " (SELECT count(*) FROM vals WHERE 0)");
  if (!roots.Step() || roots.Int(0) != 2) Fail(File_, "is damaged: its root keys are missing.");
}

bool TRegistry::OpenKey(TRootKey root, const std::string& path) const {
  auto db = Connect(File_, TNeed::Existing);
  if (!db) return false;
  TTransaction tx(*db, false);
  return Resolve(*db, root, path).has_value();
}

bool TRegistry::CreateKey(TRootKey root, const std::string& path, bool* created) const {
  if (created) *created = false;
  std::vector<std::string> parts;
  if (!SplitPath(path, parts)) return false;
  auto db = Connect(File_, TNeed::Create);
  TTransaction tx(*db, true);
  CreatePath(*db, root, parts, created);
  tx.Commit();
  return true;
}

bool TRegistry::SubkeyNames(TRootKey root, const std::string& path, std::vector<std::string>& names) const {
  names.clear();
  auto db = Connect(File_, TNeed::Existing);
  if (!db) {
    std::vector<std::string> parts;
    return SplitPath(path, parts) && parts.empty();  // a root is always there
  }
  TTransaction tx(*db, false);
  const auto key = Resolve(*db, root, path);
  if (!key) return false;
  TStatement list(File_, db->Db, "SELECT name FROM keys WHERE parent = ?1 ORDER BY fold");
  list.Bind(1, *key);
  while (list.Step()) names.push_back(list.Bytes(0));
  return true;
}

bool TRegistry::Values(TRootKey root, const std::string& path, std::vector<TRegistryValue>& values) const {
  values.clear();
  auto db = Connect(File_, TNeed::Existing);
  if (!db) {
    std::vector<std::string> parts;
    return SplitPath(path, parts) && parts.empty();
  }
  TTransaction tx(*db, false);
  const auto key = Resolve(*db, root, path);
  if (!key) return false;
  TStatement list(File_, db->Db, "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id");
  list.Bind(1, *key);
  while (list.Step()) values.push_back(ValueFromRow(list, 0));
  return true;
}

TReadResult TRegistry::ReadValue(TRootKey root, const std::string& path, const std::string& name,
                                 TRegistryValue& value) const {
  auto db = Connect(File_, TNeed::Existing);
  if (!db) return TReadResult::NoKey;
  TTransaction tx(*db, false);
  const auto key = Resolve(*db, root, path);
  if (!key) return TReadResult::NoKey;
  TStatement read(File_, db->Db, "SELECT name, type, data FROM vals WHERE key = ?1 AND fold = ?2");
  read.Bind(1, *key).BindBlob(2, Fold(name));
  if (!read.Step()) return TReadResult::NoValue;
  value = ValueFromRow(read, 0);
  return TReadResult::Ok;
}

bool TRegistry::ReadString(TRootKey root, const std::string& path, const std::string& name,
                           std::string& bytes) const {
  TRegistryValue value;
  switch (ReadValue(root, path, name, value)) {
    case TReadResult::NoKey:
      return false;
    case TReadResult::NoValue:
      bytes.clear();
      return true;
    case TReadResult::Ok:
      break;
  }
  if (value.Type != TValueType::String) return false;
  bytes = value.Text;
  return true;
}

bool TRegistry::ReadText(TRootKey root, const std::string& path, const std::string& name,
                         std::string& text) const {
  if (!ReadString(root, path, name, text)) return false;
  text.resize(std::strlen(text.c_str()));
  return true;
}

bool TRegistry::ReadInteger(TRootKey root, const std::string& path, const std::string& name,
                            int32_t& number) const {
  TRegistryValue value;
  if (ReadValue(root, path, name, value) != TReadResult::Ok || value.Type != TValueType::Integer) return false;
  number = value.Number;
  return true;
}

bool TRegistry::WriteString(TRootKey root, const std::string& path, const std::string& name,
                            const std::string& bytes) const {
  return WriteValue(File_, root, path, name, TValueType::String, &bytes, 0);
}

bool TRegistry::WriteInteger(TRootKey root, const std::string& path, const std::string& name,
                             int32_t number) const {
  return WriteValue(File_, root, path, name, TValueType::Integer, nullptr, number);
}

bool TRegistry::DeleteValue(TRootKey root, const std::string& path, const std::string& name) const {
  auto db = Connect(File_, TNeed::Existing);
  if (!db) return false;
  TTransaction tx(*db, true);
  const auto key = Resolve(*db, root, path);
  if (!key) return false;
  TStatement erase(File_, db->Db, "DELETE FROM vals WHERE key = ?1 AND fold = ?2");
  erase.Bind(1, *key).BindBlob(2, Fold(name));
  erase.Step();
  const bool erased = sqlite3_changes(db->Db) > 0;
  tx.Commit();
  return erased;
}

bool TRegistry::DeleteKey(TRootKey root, const std::string& path) const {
  std::vector<std::string> parts;
  if (!SplitPath(path, parts) || parts.empty()) return false;
  auto db = Connect(File_, TNeed::Existing);
  if (!db) return false;
  TTransaction tx(*db, true);
  const auto key = Resolve(*db, root, parts);
  if (!key) return false;
  {
    TStatement values(File_, db->Db,
                      (std::string(kSubtree) + "DELETE FROM vals WHERE key IN (SELECT id FROM sub)").c_str());
    values.Bind(1, *key);
    values.Step();
  }
  {
    TStatement keys(File_, db->Db,
                    (std::string(kSubtree) + "DELETE FROM keys WHERE id IN (SELECT id FROM sub)").c_str());
    keys.Bind(1, *key);
    keys.Step();
  }
  tx.Commit();
  return true;
}

bool TRegistry::MoveKey(TRootKey root, const std::string& from, const std::string& to) const {
  std::vector<std::string> source, target;
  if (!SplitPath(from, source) || !SplitPath(to, target) || source.empty() || target.empty()) return false;
  // A key cannot be moved below itself.
  if (target.size() >= source.size()) {
    bool inside = true;
    for (size_t i = 0; i < source.size() && inside; ++i) inside = Fold(source[i]) == Fold(target[i]);
    if (inside) return false;
  }
  auto db = Connect(File_, TNeed::Existing);
  if (!db) return false;
  TTransaction tx(*db, true);
  const auto key = Resolve(*db, root, source);
  if (!key || Resolve(*db, root, target)) return false;
  const std::string name = target.back();
  target.pop_back();
  const sqlite3_int64 parent = CreatePath(*db, root, target, nullptr);
  TStatement move(File_, db->Db, "UPDATE keys SET parent = ?1, name = ?2, fold = ?3 WHERE id = ?4");
  move.Bind(1, parent).BindBlob(2, name).BindBlob(3, Fold(name)).Bind(4, *key);
  move.Step();
  tx.Commit();
  return true;
}

}  // namespace gridgoal
