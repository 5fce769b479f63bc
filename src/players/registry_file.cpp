// The store file's plumbing: the header check, the creation of the file in
// one step, the removal of what a killed creation left, the one connection
// per file and process, and the transactions (with one lock wait each).

#include "players/registry_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "players/registry_os.h"

namespace gridgoal {

using Clock = std::chrono::steady_clock;

namespace {

// The database header carries these, so that a file can be recognised as
// ours by reading its first 100 bytes, before SQLite ever opens it.
constexpr uint32_t kApplicationId = 0x47524447;  // "GRDG"
constexpr uint32_t kFormat = 1;
constexpr size_t kHeaderSize = 100;
constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its zero

std::atomic<int64_t> gLockWaitMs{15000};

// A wait for another process's lock that lasts longer than this is told to
// the lock wait notice (the game shows its busy cursor then).
constexpr auto kNoticeAfter = std::chrono::milliseconds(250);

std::mutex gNoticeMutex;
std::function<void(bool)> gLockWaitNotice;

// The store files this process found and holds data for (RequireFile).
std::mutex gRequiredMutex;
std::set<std::string> gRequiredFiles;

bool IsRequired(const std::string& file) {
  std::lock_guard<std::mutex> lock(gRequiredMutex);
  return gRequiredFiles.count(file) != 0;
}

void TellLockWait(bool waiting) {
  std::function<void(bool)> notice;
  {
    std::lock_guard<std::mutex> lock(gNoticeMutex);
    notice = gLockWaitNotice;
  }
  if (notice) notice(waiting);
}

// A file that turns out not to be a registry of ours is called a file.
[[noreturn]] void FailNotOurs(const std::string& file, const std::string& what) {
  throw TRegistryError(file, "The file \"" + file + "\" " + what);
}

uint32_t BigEndian(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// --- What the path names --------------------------------------------------

void RefuseIfNotRegular(const std::string& file, const TPathState& state) {
  if (state.Regular) return;
  if (state.Kind == "a folder") FailStore(file, "is a folder, not a file.");
  FailStore(file, "is " + state.Kind + ", not a regular file.");
}

// --- The header ----------------------------------------------------------

struct THeader {
  unsigned char Bytes[kHeaderSize] = {};
};

void JudgeIdentity(const std::string& file, uint32_t applicationId, uint32_t format) {
  if (applicationId != kApplicationId)
    FailNotOurs(file, "is not a Gridgoal registry: it is a database of another program.");
  if (format > kFormat)
    FailStore(file, "was written by a newer version of Gridgoal (format " + std::to_string(format) +
                        "; this version reads format " + std::to_string(kFormat) + ").");
  if (format != kFormat) FailStore(file, "is damaged: its format number is " + std::to_string(format) + ".");
}

// Reads the first bytes of the file with plain file reads: a file that is
// not ours must never be handed to SQLite, which could create journal files
// beside it or (for a database in WAL mode) write into it. The open never
// blocks and what it opened must be a regular file. False: there is no file.
bool ReadHeader(const std::string& file, THeader& h, size_t& n, TFileId* id) {
  TPathState state;
  if (!ReadFileStart(file, h.Bytes, kHeaderSize, n, state)) return false;
  RefuseIfNotRegular(file, state);
  if (id) *id = state.Id;
  return true;
}

// Whether the header read is that of a database file, and one of ours.
enum class THeaderKind { Empty, NotADatabase, Truncated, Foreign, Ours };
THeaderKind KindOfHeader(const THeader& h, size_t n) {
  if (n == 0) return THeaderKind::Empty;
  if (std::memcmp(h.Bytes, kMagic, std::min(n, sizeof kMagic)) != 0) return THeaderKind::NotADatabase;
  if (n < kHeaderSize) return THeaderKind::Truncated;
  return BigEndian(h.Bytes + 68, 4) == kApplicationId ? THeaderKind::Ours : THeaderKind::Foreign;
}

// Reads and judges the header. False: there is no file.
bool ValidateHeader(const std::string& file, THeader* header = nullptr, TFileId* id = nullptr) {
  THeader h;
  size_t n = 0;
  if (!ReadHeader(file, h, n, id)) return false;
  switch (KindOfHeader(h, n)) {
    case THeaderKind::Empty: FailNotOurs(file, "is empty, not a Gridgoal registry.");
    case THeaderKind::NotADatabase: FailNotOurs(file, "is not a Gridgoal registry: it is not a database file.");
    case THeaderKind::Truncated:
      FailNotOurs(file, "is truncated to " + std::to_string(n) + " bytes, too short for a Gridgoal registry.");
    case THeaderKind::Foreign:
    case THeaderKind::Ours: break;
  }
  JudgeIdentity(file, BigEndian(h.Bytes + 68, 4), BigEndian(h.Bytes + 60, 4));
  if (header) *header = h;
  return true;
}

// The file's length against the length its pages add up to. A file of ours
// cut short inside its last page still opens, and SQLite would go on writing
// into it; bytes added after its end are no part of any page.
void JudgeLength(const std::string& file, int64_t bytes, int64_t pages, int64_t pageSize) {
  if (pageSize <= 0) return;
  const int64_t expected = pages * pageSize;
  if (bytes < expected)
    FailStore(file, "is damaged: it is truncated to " + std::to_string(bytes) + " of its " + std::to_string(expected) +
                        " bytes.");
  if (bytes % pageSize != 0)
    FailStore(file, "is damaged: it has " + std::to_string(bytes - expected) +
                        " stray bytes after the end of its data, which ends at " + std::to_string(expected) +
                        " bytes.");
}

[[noreturn]] void FailSqliteDetail(const std::string& file, int rc, const std::string& detail) {
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: {
      const double seconds = static_cast<double>(gLockWaitMs.load()) / 1000.0;
      char wait[48];
      std::snprintf(wait, sizeof wait, "%g %s", seconds, seconds == 1 ? "second" : "seconds");
      FailStore(file, std::string("stayed locked by another program for ") + wait + ".");
    }
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: {
      // A file that is not ours after all is reported as such; a file of
      // ours by its length when that is what is wrong.
      THeader h;
      const TPathState state = StatPath(file);
      if (state.Exists && state.Regular && ValidateHeader(file, &h)) {
        int64_t pageSize = BigEndian(h.Bytes + 16, 2);
        if (pageSize == 1) pageSize = 65536;
        JudgeLength(file, state.Size, BigEndian(h.Bytes + 28, 4), pageSize);
      }
      FailStore(file, "is damaged: " + detail + ".");
    }
    case SQLITE_FULL:
      FailStore(file, "cannot be written: the disk is full.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
      {
      const std::string why = WhyNotWritable(file);
      FailStore(file, "cannot be written: " + (why.empty() ? detail : why) + ".");
    }
    case SQLITE_CANTOPEN:
      FailStore(file, "cannot be opened: " + detail + ".");
    case SQLITE_IOERR:
      FailStore(file, "could not be read or written: " + detail + ".");
    case SQLITE_ERROR:  // e.g. a table of ours is missing
      FailStore(file, "is damaged: " + detail + ".");
    default:
      FailStore(file, "cannot be used: " + detail + ".");
  }
}

// --- Creation ------------------------------------------------------------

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

// Builds the schema into an empty file. "" when done, else what went wrong.
std::string BuildSchema(const std::string& temp) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_exec(db, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
    rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
  }
  const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  sqlite3_close_v2(db);
  return rc == SQLITE_OK ? std::string() : detail;
}

// A store exactly as built, that nobody has written into: its change
// counter is still 1 (the build's one transaction).
bool IsUntouchedStore(const unsigned char* h, size_t n) {
  return n >= kHeaderSize && std::memcmp(h, kMagic, sizeof kMagic) == 0 && BigEndian(h + 68, 4) == kApplicationId &&
         BigEndian(h + 24, 4) == 1;
}

// The header of a rollback journal whose database held no page before the
// change: rolling it back would leave the database empty. That is the
// journal of a creation that was cut off.
bool IsCreationJournal(const unsigned char* h, size_t n) {
  static constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  return n >= 28 && std::memcmp(h, kJournalMagic, 8) == 0 && BigEndian(h + 16, 4) == 0;
}

const TCreation& StoreCreation() {
  static const TCreation creation{BuildSchema, IsUntouchedStore, IsCreationJournal};
  return creation;
}

// Builds the new database beside its final place and then puts it there in
// one step, so no process ever sees a half-made store, two processes creating
// it at once end with one of the two, and the file is private from the
// start. What earlier creations left when they were killed goes first.
void CreateStoreFile(const std::string& file) { CreateInOneStep(file, StoreCreation()); }

// The journal stays in its default mode, DELETE: between two writes the
// database is one whole file, so backing it up or moving it is copying one
// file, and it needs no shared memory (a home folder on a network file system
// works). Only a write that was cut off leaves a journal beside it, which the
// next transaction plays back.
sqlite3* OpenSqlite(const std::string& file) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    FailStore(file, "cannot be opened: " + detail + ".");
  }
  sqlite3_extended_result_codes(db, 1);
  // EXTRA: like FULL, and the folder is synced after the journal is deleted,
  // so a commit also survives a power cut right after it.
  sqlite3_exec(db, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
  return db;
}

// Thrown inside the plumbing when the path turned out to name another file
// than the one connected; the transaction starts again on the new one.
struct TReplaced {};

}  // namespace

// --- The connection ------------------------------------------------------

class TStoreConnection {
 public:
  explicit TStoreConnection(std::string file) : File(std::move(file)), Turn_(File) {}
  ~TStoreConnection() { Close(); }
  TStoreConnection(const TStoreConnection&) = delete;
  TStoreConnection& operator=(const TStoreConnection&) = delete;

  const std::string File;
  // Held for one operation, or for a whole write section.
  std::recursive_mutex Mutex;

  // The write section whose transaction is open, if any.
  bool SectionOpen = false;
  int SectionsJoined = 0;
  bool Abandoned = false;  // something in it failed or was left undone

  sqlite3* Db() const { return Db_; }

  // Connects (or reconnects) to the file now at the path and begins a
  // transaction; a write waits for its turn first. False: there is no file
  // and `access` creates none. All waits for other processes share one
  // deadline.
  bool Start(TAccess access) {
    Deadline_ = Clock::now() + TRegistry::LockWait();
    const TWaitEnd waitEnd{*this};
    for (int attempt = 0;; ++attempt) {
      if (!Open(access)) return false;
      try {
        if (access != TAccess::Read) TakeTurn();
        Begin(access != TAccess::Read);
        return true;
      } catch (const TReplaced&) {
        Close();
        if (attempt == 3) FailStore(File, "keeps being replaced by another program.");
      } catch (...) {
        Turn_.Give();
        throw;
      }
    }
  }

  void Commit(bool write) {
    if (write) {
      const TPathState now = StatPath(File);
      if (!now.Exists || now.Id != Id_) {
        Rollback();
        FailStore(File,
                  "was replaced or removed while a change was being written to it; the change was not written.");
      }
    }
    const int rc = sqlite3_exec(Db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      const std::string detail = sqlite3_errmsg(Db_);
      Rollback();
      FailSqliteDetail(File, rc, detail);
    }
    Finish();
  }

  void Rollback() noexcept {
    if (Db_ && !sqlite3_get_autocommit(Db_)) sqlite3_exec(Db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Finish();
  }

  // Between transactions: no page kept, no turn held, no wait shown.
  void Finish() noexcept {
    ForgetPages();
    Turn_.Give();
    WaitOver();
  }

  // A wait for another process goes on: told once it has lasted a moment.
  void Waiting() {
    const auto now = Clock::now();
    if (!WaitSince_) WaitSince_ = now;
    if (!WaitShown_ && now - *WaitSince_ >= kNoticeAfter) {
      WaitShown_ = true;
      TellLockWait(true);
    }
  }

  void WaitOver() noexcept {
    WaitSince_.reset();
    if (!WaitShown_) return;
    WaitShown_ = false;
    try {
      TellLockWait(false);
    } catch (...) {
    }
  }

  // Writers wait in line for their turn before SQLite's write lock, so
  // that none is kept out by others that write in tight loops.
  void TakeTurn() {
    if (!Turn_.Take(Deadline_, [this] { Waiting(); })) FailSqliteDetail(File, SQLITE_BUSY, "");
  }

  // A turn for a write that SQLite's backup API makes on a connection of its
  // own. Ended by Finish().
  void TakeTurnUntil(Clock::time_point deadline) {
    Deadline_ = deadline;
    TakeTurn();
  }

 private:
  struct TWaitEnd {
    TStoreConnection& Connection;
    ~TWaitEnd() { Connection.WaitOver(); }
  };

  bool Open(TAccess access) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      const TPathState seen = StatPath(File);
      if (!seen.Exists) {
        Close();
        // A store this process found and holds data for is never made anew
        // behind the user's back: what it holds would be lost without a word.
        if (IsRequired(File))
          FailStore(File, "is missing: it was moved or deleted while Gridgoal was using it. Nothing was "
                          "written; put the file back to go on.");
        if (access != TAccess::Create) return false;
        CreateStoreFile(File);
        continue;
      }
      RefuseIfNotRegular(File, seen);
      // A connection SQLite opened read-only (the file was not writable then)
      // is made anew for a write, in case it has become writable.
      const bool stale =
          !Db_ || seen.Id != Id_ || (access != TAccess::Read && sqlite3_db_readonly(Db_, "main") == 1);
      if (stale) {
        Close();
        if (!Connect()) continue;
      }
      if (access != TAccess::Read && !LeftoversRemoved_) {
        RemoveCreationLeftovers(File, StoreCreation());
        LeftoversRemoved_ = true;
      }
      return true;
    }
    FailStore(File, "keeps being replaced by another program.");
  }

  // False: the file went away or was replaced while we connected.
  bool Connect() {
    THeader header;
    TFileId id;
    if (!ValidateHeader(File, &header, &id)) return false;
    sqlite3* db = OpenSqlite(File);
    const TPathState after = StatPath(File);
    if (!after.Exists || after.Id != id) {
      sqlite3_close_v2(db);
      return false;
    }
    Db_ = db;
    Id_ = id;
    LeftoversRemoved_ = false;
    sqlite3_busy_handler(Db_, &TStoreConnection::BusyWait, this);
    return true;
  }

  // Between transactions the connection keeps no page of the file: SQLite
  // would trust its cached pages as long as the file's change counter is
  // the same, and a file rewritten in place by another program (a backup
  // copied back) can carry the same counter.
  void ForgetPages() noexcept {
    if (Db_ && sqlite3_get_autocommit(Db_)) sqlite3_db_release_memory(Db_);
  }

  void Close() noexcept {
    Turn_.Give();
    if (Db_) sqlite3_close_v2(Db_);  // rolls back a transaction still open
    Db_ = nullptr;
  }

  void Exec(const char* sql) {
    const int rc = sqlite3_exec(Db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) FailSqliteDetail(File, rc, sqlite3_errmsg(Db_));
  }


  // Writes take the write lock at once (BEGIN IMMEDIATE), so two processes
  // never deadlock upgrading a read. Under the lock, with a write that a
  // killed process left unfinished rolled back, the file is judged: still
  // the one connected, still ours, of the length its pages add up to, and,
  // for a write, private to its owner again.
  void Begin(bool write) {
    for (int attempt = 0;; ++attempt) {
      Exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
      try {
        TStatement info(File, Db_,
                        "SELECT * FROM pragma_page_count, pragma_page_size, pragma_application_id,"
                        " pragma_user_version, pragma_journal_mode");
        info.Step();
        const TPathState now = StatPath(File);
        if (!now.Exists || now.Id != Id_) throw TReplaced{};
        // SQLite takes a file of no bytes for an empty database, and would
        // make its first write a new one there.
        if (now.Size == 0) FailNotOurs(File, "is empty, not a Gridgoal registry.");
        JudgeIdentity(File, static_cast<uint32_t>(info.Int(2)), static_cast<uint32_t>(info.Int(3)));
        // Another program may have switched the file to a write-ahead log;
        // it goes back to our rollback journal before anything is read.
        if (FoldName(info.Bytes(4)) == "WAL") {
          if (attempt > 0)
            FailStore(File, "is held in write-ahead log mode by another program; close that program.");
          info.Reset();
          Exec("ROLLBACK");
          Exec("PRAGMA journal_mode=DELETE");
          continue;
        }
        JudgeLength(File, now.Size, info.Int(0), info.Int(1));
        if (write) MakePrivateAgain(File, now);
        return;
      } catch (...) {
        if (!sqlite3_get_autocommit(Db_)) sqlite3_exec(Db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
    }
  }

  // SQLite's own busy timeout starts afresh for every lock a statement
  // waits for, so one operation could wait twice as long as meant. This
  // wait has one deadline for the whole transaction. Its looks come often
  // and evenly: a reader or writer that backed off ever longer would lose
  // every race for the lock to one that has just come.
  static int BusyWait(void* self, int) {
    auto* connection = static_cast<TStoreConnection*>(self);
    const auto now = Clock::now();
    if (now >= connection->Deadline_) return 0;
    connection->Waiting();
    std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(2), connection->Deadline_ - now));
    return 1;
  }

  sqlite3* Db_ = nullptr;
  TFileId Id_;
  bool LeftoversRemoved_ = false;
  Clock::time_point Deadline_;
  TWriterTurn Turn_;
  std::optional<Clock::time_point> WaitSince_;
  bool WaitShown_ = false;
};

namespace {

// One connection per file for the whole process. Idle connections beyond
// the few most recently used are closed, so a process that walks through many
// store files (the tests) does not keep them all open.
class TConnectionCache {
 public:
  std::shared_ptr<TStoreConnection> For(const std::string& file) {
    std::lock_guard<std::mutex> lock(Mutex_);
    for (auto it = Connections_.begin(); it != Connections_.end(); ++it) {
      if ((*it)->File == file) {
        Connections_.splice(Connections_.begin(), Connections_, it);
        return Connections_.front();
      }
    }
    Connections_.push_front(std::make_shared<TStoreConnection>(file));
    std::shared_ptr<TStoreConnection> connection = Connections_.front();
    // Only the cache holds an idle one, and no one can take it from the
    // cache while we hold its lock.
    for (auto it = Connections_.end(); Connections_.size() > kKept && it != Connections_.begin();) {
      --it;
      if (it->use_count() == 1) it = Connections_.erase(it);
    }
    return connection;
  }

  void Release(const std::string& file) {
    std::lock_guard<std::mutex> lock(Mutex_);
    Connections_.remove_if([&](const std::shared_ptr<TStoreConnection>& connection) {
      return connection->File == file && connection.use_count() == 1;
    });
  }

 private:
  static constexpr size_t kKept = 8;
  std::mutex Mutex_;
  std::list<std::shared_ptr<TStoreConnection>> Connections_;
};

TConnectionCache& Connections() {
  static TConnectionCache cache;
  return cache;
}

std::shared_ptr<TStoreConnection> ConnectionFor(const std::string& file) {
  return Connections().For(file);
}

}  // namespace

void ReleaseConnection(const std::string& file) { Connections().Release(file); }

// --- What the operations use ---------------------------------------------

void FailStore(const std::string& file, const std::string& what) {
  throw TRegistryError(file, "The Gridgoal registry \"" + file + "\" " + what);
}

void FailSqlite(const std::string& file, sqlite3* db, int rc) {
  FailSqliteDetail(file, rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

TStatement::TStatement(const std::string& file, sqlite3* db, const char* sql) : File_(file), Db_(db) {
  const int rc = sqlite3_prepare_v2(db, sql, -1, &Stmt_, nullptr);
  if (rc != SQLITE_OK) FailSqlite(File_, Db_, rc);
}

TStatement::~TStatement() { sqlite3_finalize(Stmt_); }

TStatement& TStatement::Bind(int i, sqlite3_int64 v) {
  Check(sqlite3_bind_int64(Stmt_, i, v));
  return *this;
}

TStatement& TStatement::BindBlob(int i, const std::string& bytes) {
  Check(sqlite3_bind_blob(Stmt_, i, bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT));
  return *this;
}

bool TStatement::Step() {
  const int rc = sqlite3_step(Stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  FailSqlite(File_, Db_, rc);
}

void TStatement::Reset() {
  sqlite3_reset(Stmt_);
  sqlite3_clear_bindings(Stmt_);
}

std::string TStatement::Bytes(int col) const {
  const void* p = sqlite3_column_blob(Stmt_, col);
  const int n = sqlite3_column_bytes(Stmt_, col);
  return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

void TStatement::Check(int rc) {
  if (rc != SQLITE_OK) FailSqlite(File_, Db_, rc);
}

bool RunInTransaction(const std::string& file, TAccess access, const std::function<void(TDb&)>& body) {
  const std::shared_ptr<TStoreConnection> connection = ConnectionFor(file);
  std::lock_guard<std::recursive_mutex> lock(connection->Mutex);
  TDb db{connection->File, nullptr};
  if (connection->SectionOpen) {
    // The section's transaction: SQLite ends a transaction by itself after
    // some failures (a full disk), and nothing may then run outside it.
    db.Db = connection->Db();
    try {
      if (sqlite3_get_autocommit(db.Db))
        FailStore(file, "was not changed: an earlier step of the change failed, so none of it was written.");
      body(db);
    } catch (...) {
      connection->Abandoned = true;
      throw;
    }
    return true;
  }
  if (!connection->Start(access)) return false;
  db.Db = connection->Db();
  try {
    body(db);
    connection->Commit(access != TAccess::Read);
  } catch (...) {
    connection->Rollback();
    throw;
  }
  return true;
}

// --- TRegistry's plumbing ------------------------------------------------

TRegistryError::TRegistryError(std::string file, const std::string& message)
    : std::runtime_error(message), File_(std::move(file)) {}

std::string TRegistry::DefaultFile() {
  if (const std::string own = EnvironmentText("GRIDGOAL_REGISTRY"); !own.empty()) return own;
  return DefaultStoreFile();
}

std::chrono::milliseconds TRegistry::LockWait() { return std::chrono::milliseconds(gLockWaitMs.load()); }

void TRegistry::SetLockWait(std::chrono::milliseconds wait) { gLockWaitMs.store(wait.count()); }

TRegistry::TWriteSection::TWriteSection(const TRegistry& registry) : Connection_(ConnectionFor(registry.File())) {
  TStoreConnection& connection = *Connection_;
  connection.Mutex.lock();
  try {
    if (!connection.SectionOpen) {
      connection.Start(TAccess::Create);
      connection.SectionOpen = true;
      connection.SectionsJoined = 0;
      connection.Abandoned = false;
    }
    Level_ = ++connection.SectionsJoined;
    ChangesAtStart_ = sqlite3_total_changes64(connection.Db());
  } catch (...) {
    connection.Mutex.unlock();
    throw;
  }
}

TRegistry::TWriteSection::~TWriteSection() {
  TStoreConnection& connection = *Connection_;
  if (connection.SectionOpen) {
    if (Level_ == 1) {
      connection.Rollback();
      connection.SectionOpen = false;
    } else if (!Committed_ && sqlite3_total_changes64(connection.Db()) != ChangesAtStart_) {
      connection.Abandoned = true;
    }
  }
  if (Level_ > 1) --connection.SectionsJoined;
  connection.Mutex.unlock();
}

void TRegistry::TWriteSection::Commit() {
  TStoreConnection& connection = *Connection_;
  if (Committed_) return;
  if (Level_ > 1) {
    Committed_ = true;
    return;
  }
  if (!connection.SectionOpen) return;
  if (connection.SectionsJoined != 1)
    throw std::logic_error("TRegistry::TWriteSection::Commit: an inner section is still open");
  connection.SectionOpen = false;
  if (connection.Abandoned) {
    connection.Rollback();
    FailStore(connection.File, "was not changed: a step of the change failed, so none of it was written.");
  }
  try {
    connection.Commit(true);
  } catch (...) {
    connection.Rollback();
    throw;
  }
  Committed_ = true;
}

void TRegistry::SetLockWaitNotice(std::function<void(bool waiting)> notice) {
  std::lock_guard<std::mutex> lock(gNoticeMutex);
  gLockWaitNotice = std::move(notice);
}

void TRegistry::RequireFile() const {
  std::lock_guard<std::mutex> lock(gRequiredMutex);
  gRequiredFiles.insert(File_);
}

// --- Whole copies ----------------------------------------------------------

namespace {

int WaitUntil(void* deadline, int) {
  const auto until = *static_cast<const Clock::time_point*>(deadline);
  const auto now = Clock::now();
  if (now >= until) return 0;
  std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(2), until - now));
  return 1;
}

// Copies every page of `from` into `to` in one transaction of `to`.
int CopyPages(sqlite3* to, sqlite3* from) {
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  if (!backup) return sqlite3_errcode(to);
  const int step = sqlite3_backup_step(backup, -1);
  const int finish = sqlite3_backup_finish(backup);
  return step == SQLITE_DONE ? finish : step;
}

sqlite3* OpenForCopy(const std::string& file, int flags, std::string& error) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  return db;
}

}  // namespace

bool CopyStoreInto(const std::string& file, const std::string& target) {
  return RunInTransaction(file, TAccess::Read, [&](TDb& db) {
    std::string error;
    sqlite3* out = OpenForCopy(target, SQLITE_OPEN_READWRITE, error);
    int rc = SQLITE_OK;
    if (out) {
      sqlite3_exec(out, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
      // Read inside the store's read transaction: one state of it, whatever
      // other processes write meanwhile (they wait for it to end).
      rc = CopyPages(out, db.Db);
      if (rc != SQLITE_OK) error = sqlite3_errmsg(out);
      sqlite3_close_v2(out);
    }
    if (!out || rc != SQLITE_OK)
      throw TRegistryError(target, "The copy \"" + target + "\" could not be written: " + error + ".");
  });
}

void CopyBackupInto(const std::string& source, const std::string& target) {
  THeader h;
  if (!ValidateHeader(source, &h)) throw TRegistryError(source, "The file \"" + source + "\" does not exist.");
  // Bytes missing from its end or added after it are the file's damage,
  // which a copy of its pages would hide.
  int64_t pageSize = BigEndian(h.Bytes + 16, 2);
  if (pageSize == 1) pageSize = 65536;
  if (h.Bytes[18] != 2) JudgeLength(source, StatPath(source).Size, BigEndian(h.Bytes + 28, 4), pageSize);
  std::string error;
  sqlite3* in = OpenForCopy(source, SQLITE_OPEN_READONLY, error);
  if (!in) FailStore(source, "cannot be opened: " + error + ".");
  const Clock::time_point deadline = Clock::now() + TRegistry::LockWait();
  sqlite3_busy_handler(in, &WaitUntil, const_cast<Clock::time_point*>(&deadline));
  sqlite3* out = OpenForCopy(target, SQLITE_OPEN_READWRITE, error);
  if (!out) {
    sqlite3_close_v2(in);
    throw TRegistryError(target, "The copy \"" + target + "\" could not be written: " + error + ".");
  }
  const int rc = CopyPages(out, in);
  error = sqlite3_errmsg(out);
  if (rc != SQLITE_OK && sqlite3_errcode(in) != SQLITE_OK) error = sqlite3_errmsg(in);
  sqlite3_close_v2(in);
  sqlite3_close_v2(out);
  // A backup with the journal of a cut-off change beside it cannot be read
  // without playing that back into it, which a restore does not do.
  if ((rc & 0xFF) == SQLITE_READONLY)
    FailStore(source, "has the journal of an unfinished change beside it (\"" + source +
                          "-journal\"); run gridgoal-reg verify on it first.");
  if (rc != SQLITE_OK) FailSqliteDetail(source, rc, error);
}

void ReplaceStoreWith(const std::string& file, const std::string& source) {
  // Only a store of ours is replaced, whatever its state: a file of another
  // program at the store's place stays as it is.
  THeader h;
  size_t n = 0;
  if (!ReadHeader(file, h, n, nullptr)) {
    CreateStoreFile(file);
  } else {
    const std::string aside = " Move it aside first; restore then makes the store anew.";
    switch (KindOfHeader(h, n)) {
      case THeaderKind::NotADatabase: FailNotOurs(file, "is not a Gridgoal registry: it is not a database file." + aside);
      case THeaderKind::Truncated:
        FailNotOurs(file, "is truncated to " + std::to_string(n) + " bytes, too short for a Gridgoal registry." + aside);
      case THeaderKind::Foreign: FailNotOurs(file, "is not a Gridgoal registry: it is a database of another program." + aside);
      case THeaderKind::Empty:
      case THeaderKind::Ours: break;
    }
  }

  // In this writer's turn, which the process's connection to the store
  // keeps: no other thread of ours uses the store meanwhile.
  const Clock::time_point deadline = Clock::now() + TRegistry::LockWait();
  const std::shared_ptr<TStoreConnection> connection = ConnectionFor(file);
  std::lock_guard<std::recursive_mutex> lock(connection->Mutex);
  if (connection->SectionOpen) throw std::logic_error("ReplaceStoreWith: a write section is open");
  struct TTurnEnd {
    TStoreConnection& Connection;
    ~TTurnEnd() { Connection.Finish(); }
  } turnEnd{*connection};
  connection->TakeTurnUntil(deadline);
  std::string error;
  sqlite3* in = OpenForCopy(source, SQLITE_OPEN_READONLY, error);
  if (!in) throw TRegistryError(source, "The file \"" + source + "\" cannot be read: " + error + ".");
  sqlite3* out = OpenForCopy(file, SQLITE_OPEN_READWRITE, error);
  if (!out) {
    sqlite3_close_v2(in);
    FailStore(file, "cannot be opened: " + error + ".");
  }
  sqlite3_busy_handler(out, &WaitUntil, const_cast<Clock::time_point*>(&deadline));
  sqlite3_exec(out, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
  // A file another program switched to a write-ahead log goes back to our
  // journal first. A store too damaged to say is simply overwritten.
  sqlite3_exec(out, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  // Every page in one write transaction of the store. Its start plays back
  // a journal that a killed write left beside the file, as any write does,
  // and then every page is overwritten: nothing of the old store or of that
  // journal is left, and a restore cut off is undone by the next open.
  const int rc = CopyPages(out, in);
  error = sqlite3_errmsg(out);
  sqlite3_close_v2(in);
  sqlite3_close_v2(out);
  if (rc != SQLITE_OK) FailSqliteDetail(file, rc, error);
  MakePrivateAgain(file, StatPath(file));
}

}  // namespace gridgoal
