// The registry's operations on keys and values. Each runs in a transaction
// (its own, or that of an open write section) given by the plumbing in
// registry_file.cpp.

#include "players/registry.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "players/registry_file.h"

namespace gridgoal {

namespace {

// Root keys are rows 1 and 2 of the keys table, which Check requires to exist with no parent.
// LocalMachine maps to 1 and any other root to 2.
constexpr sqlite3_int64 RootId(TRootKey root) { return root == TRootKey::LocalMachine ? 1 : 2; }

// One leading "\" is allowed; "" and "\" are the root itself. Any other empty
// name makes the path invalid.
bool SplitPath(const std::string& path, std::vector<std::string>& parts) {
  parts.clear();
  // Only one leading backslash is skipped. "" and "\" both end here with no parts, which means the
  // root.
  size_t i = (!path.empty() && path[0] == '\\') ? 1 : 0;
  if (i == path.size()) return true;
  while (true) {
    const size_t end = path.find('\\', i);
    const std::string part = path.substr(i, end == std::string::npos ? std::string::npos : end - i);
    // An empty part makes the path invalid. "A\\B" yields an empty part between the two
    // backslashes, and "A\" yields an empty part after the last one.
    if (part.empty()) return false;
    parts.push_back(part);
    if (end == std::string::npos) return true;
    i = end + 1;
  }
}

bool IsRoot(const std::string& path) {
  std::vector<std::string> parts;
  return SplitPath(path, parts) && parts.empty();
}

// The key at `parts` below the root, or nullopt.
std::optional<sqlite3_int64> Resolve(TDb& db, TRootKey root, const std::vector<std::string>& parts) {
  // Each part is looked up under the current parent by its folded name. Lookups therefore ignore
  // the case of ASCII letters, and the first part that is not found makes the whole path missing.
  TStatement find(db.File, db.Db, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
  sqlite3_int64 id = RootId(root);
  for (const std::string& part : parts) {
    find.Reset();
    find.Bind(1, id).BindBlob(2, FoldName(part));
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

// The opening every operation on one key shares: a transaction, and the key
// resolved in it. `body` runs only when the key exists; the result is
// whether it ran. With Create access the store file is made when missing.
template <typename Body>
bool WithKey(const std::string& file, TAccess access, TRootKey root, const std::string& path, Body&& body) {
  bool found = false;
  // found is set inside the transaction. This lets a caller tell a missing key apart from a body
  // that did nothing.
  RunInTransaction(file, access, [&](TDb& db) {
    if (const auto key = Resolve(db, root, path)) {
      found = true;
      body(db, *key);
    }
  });
  return found;
}

// Creates what is missing along `parts`; returns the last key's id.
sqlite3_int64 CreatePath(TDb& db, TRootKey root, const std::vector<std::string>& parts, bool* created) {
  TStatement find(db.File, db.Db, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
  TStatement insert(db.File, db.Db, "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)");
  sqlite3_int64 id = RootId(root);
  bool made = false;
  for (const std::string& part : parts) {
    find.Reset();
    find.Bind(1, id).BindBlob(2, FoldName(part));
    // An existing part only steps down, and made is cleared. So created reports only whether the
    // last key of the path was inserted: "A\B" with A present and B new gives true, and with both
    // present gives false.
    if (find.Step()) {
      id = find.Int(0);
      made = false;
    } else {
      insert.Reset();
      insert.Bind(1, id).BindBlob(2, part).BindBlob(3, FoldName(part));
      insert.Step();
      // The id of the row just inserted becomes the parent of the next part.
      id = sqlite3_last_insert_rowid(db.Db);
      made = true;
    }
  }
  if (created) *created = made;
  return id;
}

// Selects the key bound to ?1 together with all of its descendants, found by following parent
// links downwards.
constexpr char kSubtree[] =
    "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id) ";

TRegistryValue ValueFromRow(const TStatement& row, int first) {
  TRegistryValue v;
  v.Name = row.Bytes(first);
  // Any type code other than Integer is read as a string. An integer keeps the low 32 bits of its
  // stored data as a signed number.
  v.Type = row.Int(first + 1) == static_cast<int32_t>(TValueType::Integer) ? TValueType::Integer : TValueType::String;
  if (v.Type == TValueType::Integer)
    v.Number = static_cast<int32_t>(static_cast<uint32_t>(row.Int(first + 2)));
  else
    v.Text = row.Bytes(first + 2);
  return v;
}

void ReadValuesOf(TDb& db, sqlite3_int64 key, std::vector<TRegistryValue>& values) {
  // ORDER BY id returns values in the order they were first written. An overwrite keeps the
  // value's row and so keeps its place.
  TStatement list(db.File, db.Db, "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id");
  list.Bind(1, key);
  while (list.Step()) values.push_back(ValueFromRow(list, 0));
}

bool WriteValue(const std::string& file, TRootKey root, const std::string& path, const std::string& name,
                TValueType type, const std::string* bytes, int32_t number) {
  return WithKey(file, TAccess::Write, root, path, [&](TDb& db, sqlite3_int64 key) {
    // A name that differs from a stored one only in the case of ASCII letters hits the (key, fold)
    // conflict. It replaces the type and data but keeps the stored spelling of the name and its
    // row.
    TStatement upsert(db.File, db.Db,
                      "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
                      "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
    upsert.Bind(1, key).BindBlob(2, name).BindBlob(3, FoldName(name)).Bind(4, static_cast<int32_t>(type));
    // A string is written as a blob of its bytes, so zero bytes inside it are stored as well.
    if (bytes)
      upsert.BindBlob(5, *bytes);
    else
      upsert.Bind(5, number);
    upsert.Step();
  });
}

}  // namespace

// Only ASCII a to z are raised to upper case. Bytes above 127 stay as they are, so two names that
// differ there never match.
std::string FoldName(std::string name) {
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

TRegistry::TRegistry(std::string file) : File_(std::move(file)) {}

void TRegistry::Check() const {
  RunInTransaction(File_, TAccess::Read, [&](TDb& db) {
    {
      // The full check: the quick one does not compare the indexes with
      // their tables, and a store mixed from two files (a copy put over it
      // with an old journal beside) can differ there alone. The first
      // finding is enough to say what is wrong, on one line.
      TStatement check(File_, db.Db, "PRAGMA integrity_check(1)");
      if (check.Step()) {
        std::string verdict = check.Bytes(0);
        if (verdict != "ok") {
          // The removed marker is exactly 25 characters long, newline included. Together with the
          // newline replacement, this leaves a one-line finding for the message.
          const size_t marker = verdict.find("*** in database main ***\n");
          if (marker != std::string::npos) verdict.erase(marker, 25);
          std::replace(verdict.begin(), verdict.end(), '\n', ' ');
          FailStore(File_, "is damaged: " + verdict + ".");
        }
      }
    }
    // The integrity check does not look for our tables; naming both here
    // reports a missing one.
    TStatement roots(File_, db.Db,
                     "SELECT (SELECT count(*) FROM keys WHERE id IN (1, 2) AND parent IS NULL),"
                     " (SELECT count(*) FROM vals WHERE 0)");
    // Exactly two root rows with no parent must exist. Preparing the statement fails when either
    // table is missing.
    if (!roots.Step() || roots.Int(0) != 2) FailStore(File_, "is damaged: its root keys are missing.");
  });
}

bool TRegistry::OpenKey(TRootKey root, const std::string& path) const {
  // An empty body makes this a pure test of existence inside a read transaction.
  return WithKey(File_, TAccess::Read, root, path, [](TDb&, sqlite3_int64) {});
}

bool TRegistry::CreateKey(TRootKey root, const std::string& path, bool* created) const {
  if (created) *created = false;
  std::vector<std::string> parts;
  // An invalid path creates nothing and returns false. Any valid path returns true, whether the
  // key was made or was already there.
  if (!SplitPath(path, parts)) return false;
  // Create access makes the store file when it is missing; CreatePath then inserts every missing
  // part of the path.
  RunInTransaction(File_, TAccess::Create, [&](TDb& db) { CreatePath(db, root, parts, created); });
  return true;
}

bool TRegistry::SubkeyNames(TRootKey root, const std::string& path, std::vector<std::string>& names) const {
  names.clear();
  TKeyContents contents;
  // Names depth reads no values of the subkeys. The names come back ordered by their folded form,
  // so "1", "10", "11", "2" sort as plain text.
  if (!Contents(root, path, contents, TSubkeyDepth::Names)) return false;
  for (TSubkeyContents& subkey : contents.Subkeys) names.push_back(std::move(subkey.Name));
  return true;
}

bool TRegistry::Values(TRootKey root, const std::string& path, std::vector<TRegistryValue>& values) const {
  values.clear();
  const bool found =
      WithKey(File_, TAccess::Read, root, path, [&](TDb& db, sqlite3_int64 key) { ReadValuesOf(db, key, values); });
  // A root is always there, with a store file or without.
  return found || IsRoot(path);
}

bool TRegistry::Contents(TRootKey root, const std::string& path, TKeyContents& contents, TSubkeyDepth depth) const {
  contents = TKeyContents();
  const bool found = WithKey(File_, TAccess::Read, root, path, [&](TDb& db, sqlite3_int64 key) {
    ReadValuesOf(db, key, contents.Values);
    if (depth == TSubkeyDepth::Names) {
      TStatement list(File_, db.Db, "SELECT name FROM keys WHERE parent = ?1 ORDER BY fold");
      list.Bind(1, key);
      while (list.Step()) contents.Subkeys.push_back({list.Bytes(0), {}});
      return;
    }
    // Every subkey with its values in one pass, in the subkeys' order and
    // each subkey's values in theirs.
    TStatement list(File_, db.Db,
                    "SELECT keys.id, keys.name, vals.name, vals.type, vals.data FROM keys"
                    " LEFT JOIN vals ON vals.key = keys.id WHERE keys.parent = ?1 ORDER BY keys.fold, vals.id");
    list.Bind(1, key);
    sqlite3_int64 current = 0;
    while (list.Step()) {
      // The rows of one subkey are adjacent, because no two subkeys of one parent share a folded
      // name. A change of key id therefore starts a new subkey, and the empty test makes the first
      // row start one whatever the value of current.
      if (contents.Subkeys.empty() || list.Int(0) != current) {
        current = list.Int(0);
        contents.Subkeys.push_back({list.Bytes(1), {}});
      }
      // The LEFT JOIN gives a subkey without values one row with NULL value columns. Such a subkey
      // is listed with an empty Values.
      if (list.Type(2) != SQLITE_NULL) contents.Subkeys.back().Values.push_back(ValueFromRow(list, 2));
    }
  });
  // A root is always there, with a store file or without.
  return found || IsRoot(path);
}

TReadResult TRegistry::ReadValue(TRootKey root, const std::string& path, const std::string& name,
                                 TRegistryValue& value) const {
  TReadResult result = TReadResult::NoKey;
  WithKey(File_, TAccess::Read, root, path, [&](TDb& db, sqlite3_int64 key) {
    TStatement read(File_, db.Db, "SELECT name, type, data FROM vals WHERE key = ?1 AND fold = ?2");
    read.Bind(1, key).BindBlob(2, FoldName(name));
    // Once the key resolves, a missing value becomes NoValue rather than NoKey.
    result = TReadResult::NoValue;
    if (read.Step()) {
      value = ValueFromRow(read, 0);
      result = TReadResult::Ok;
    }
  });
  return result;
}

bool TRegistry::ReadString(TRootKey root, const std::string& path, const std::string& name,
                           std::string& bytes) const {
  TRegistryValue value;
  switch (ReadValue(root, path, name, value)) {
    case TReadResult::NoKey:
      return false;
    // A missing value reads as an empty string and counts as success, unlike in ReadInteger.
    case TReadResult::NoValue:
      bytes.clear();
      return true;
    case TReadResult::Ok:
      break;
  }
  // A value stored as an integer makes the string read fail.
  if (value.Type != TValueType::String) return false;
  bytes = value.Text;
  return true;
}

bool TRegistry::ReadText(TRootKey root, const std::string& path, const std::string& name,
                         std::string& text) const {
  if (!ReadString(root, path, name, text)) return false;
  // Cuts the text at its first zero byte: stored bytes "ab\0c" read as "ab".
  text.resize(std::strlen(text.c_str()));
  return true;
}

bool TRegistry::ReadInteger(TRootKey root, const std::string& path, const std::string& name,
                            int32_t& number) const {
  TRegistryValue value;
  // A missing value fails here, just as a value of another type does.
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
  bool erased = false;
  WithKey(File_, TAccess::Write, root, path, [&](TDb& db, sqlite3_int64 key) {
    TStatement erase(File_, db.Db, "DELETE FROM vals WHERE key = ?1 AND fold = ?2");
    erase.Bind(1, key).BindBlob(2, FoldName(name));
    erase.Step();
    erased = sqlite3_changes(db.Db) > 0;
  });
  return erased;
}

bool TRegistry::DeleteKey(TRootKey root, const std::string& path) const {
  std::vector<std::string> parts;
  // An invalid path or the root itself is refused.
  if (!SplitPath(path, parts) || parts.empty()) return false;
  return WithKey(File_, TAccess::Write, root, path, [&](TDb& db, sqlite3_int64 key) {
    // Values go first. Once the keys are deleted, the subtree query would find only the seed key
    // and no descendants, so the values of those descendants would remain.
    for (const char* table : {"vals WHERE key", "keys WHERE id"}) {
      TStatement erase(File_, db.Db,
                       (std::string(kSubtree) + "DELETE FROM " + table + " IN (SELECT id FROM sub)").c_str());
      erase.Bind(1, key);
      erase.Step();
    }
  });
}

bool TRegistry::MoveKey(TRootKey root, const std::string& from, const std::string& to) const {
  std::vector<std::string> source, target;
  if (!SplitPath(from, source) || !SplitPath(to, target) || source.empty() || target.empty()) return false;
  // A key cannot be moved below itself.
  if (target.size() >= source.size()) {
    bool inside = true;
    for (size_t i = 0; i < source.size() && inside; ++i) inside = FoldName(source[i]) == FoldName(target[i]);
    if (inside) return false;
  }
  bool moved = false;
  WithKey(File_, TAccess::Write, root, from, [&](TDb& db, sqlite3_int64 key) {
    // An existing target leaves both keys as they are and returns false; nothing is merged.
    if (Resolve(db, root, target)) return;
    const std::string name = target.back();
    target.pop_back();
    // Missing parents of the target are created in the same transaction as the move.
    const sqlite3_int64 parent = CreatePath(db, root, target, nullptr);
    // The key keeps its row id, so its values and subkeys move with it unchanged.
    TStatement move(File_, db.Db, "UPDATE keys SET parent = ?1, name = ?2, fold = ?3 WHERE id = ?4");
    move.Bind(1, parent).BindBlob(2, name).BindBlob(3, FoldName(name)).Bind(4, key);
    move.Step();
    moved = true;
  });
  return moved;
}

}  // namespace gridgoal
