#pragma once

// The store file's own plumbing, under the registry's operations: what makes
// a file ours (its header), its creation in one step, the one SQLite
// connection per file and process, and the transactions the operations run
// in. Only the registry's own sources include this.

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "players/registry.h"

namespace gridgoal {

// Messages name the file: "The Gridgoal registry "<file>" is damaged: ...".
[[noreturn]] void FailStore(const std::string& file, const std::string& what);
// Turns an SQLite failure into the user's message.
[[noreturn]] void FailSqlite(const std::string& file, sqlite3* db, int rc);

class TStatement {
 public:
  TStatement(const std::string& file, sqlite3* db, const char* sql);
  ~TStatement();
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  TStatement& Bind(int i, sqlite3_int64 v);
  // A zero-length blob is still a blob, not NULL.
  TStatement& BindBlob(int i, const std::string& bytes);

  // True while there is a row.
  bool Step();
  void Reset();

  sqlite3_int64 Int(int col) const { return sqlite3_column_int64(Stmt_, col); }
  int Type(int col) const { return sqlite3_column_type(Stmt_, col); }
  std::string Bytes(int col) const;

 private:
  void Check(int rc);
  const std::string& File_;
  sqlite3* Db_;
  sqlite3_stmt* Stmt_ = nullptr;
};

// What an operation hands its body: the file (for messages) and the
// connection, inside a transaction.
struct TDb {
  const std::string& File;
  sqlite3* Db;
};

enum class TAccess {
  Read,    // a missing file is "no store"; nothing is created
  Write,   // the same, under the write lock
  Create,  // under the write lock; a missing file is created first
};

// Runs `body` in the transaction of the write section that this thread has
// open on the file, or else in a transaction of its own (under the write
// lock for Write and Create). False, without running it: there is no store
// file and `access` does not create one.
bool RunInTransaction(const std::string& file, TAccess access, const std::function<void(TDb&)>& body);

// Copies the whole store, as one read transaction sees it, into `target`,
// an empty database file, with SQLite's backup API. False, without copying:
// there is no store file.
bool CopyStoreInto(const std::string& file, const std::string& target);

// Copies the registry file `source` (a backup, never changed) into
// `target`, an empty database file, after judging its header and length as
// a store's are judged. Messages name `source`.
void CopyBackupInto(const std::string& source, const std::string& target);

// Replaces every page of the store by those of the database `source` in one
// write transaction of the store, in this writer's turn. What lies at the
// store's place must be a store of ours (damaged or not), an empty file or
// nothing (a store is then made first); anything else is refused and left
// as it is.
void ReplaceStoreWith(const std::string& file, const std::string& source);

// Closes this process's connection to `file` when no operation is using
// it, for a scratch copy that is removed next: Windows lets nobody delete a
// file that SQLite has open.
void ReleaseConnection(const std::string& file);

// The process's connection to one store file. Opaque outside the plumbing.
class TStoreConnection;

}  // namespace gridgoal
