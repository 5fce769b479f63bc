// Whole copies of the store: a backup taken while other processes use it,
// and a restore that replaces every page in one transaction.

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "game/file_path.h"
#include "players/registry.h"
#include "players/registry_file.h"
#include "players/registry_os.h"

namespace gridgoal {

namespace {

// A file (and the journal SQLite may leave beside it) removed when it goes
// out of scope, unless kept.
class TScratch {
 public:
  explicit TScratch(std::string name) : Name(std::move(name)) {}
  ~TScratch() {
    if (Keep) return;
    ReleaseConnection(Name);
    std::error_code ec;
    std::filesystem::remove(PathOf(Name), ec);
    std::filesystem::remove(PathOf(Name + "-journal"), ec);
  }
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  const std::string Name;
  bool Keep = false;
};

// A message about the scratch copy is one about the file it was made from.
TRegistryError Renamed(const TRegistryError& e, const std::string& scratch,
                       const std::string& source) {
  if (e.File() != scratch) return e;
  std::string message = e.what();
  const std::string quoted = "\"" + scratch + "\"";
  for (size_t at = message.find(quoted); at != std::string::npos; at = message.find(quoted, at + 1))
    message.replace(at, quoted.size(), "\"" + source + "\"");
  return TRegistryError(source, message);
}

}  // namespace

void TRegistry::Backup(const std::string& target) const {
  if (target == File_ || SameFile(target, File_))
    throw TRegistryError(
        target,
        "The backup \"" + target + "\" would be the Gridgoal registry itself; name another file.");
  std::string name;
  try {
    name = MakePrivateTemporary(target);
  } catch (const std::runtime_error& e) {
    throw TRegistryError(target,
                         "The backup \"" + target + "\" cannot be written: " + e.what() + ".");
  }
  TScratch copy(name);
  if (!CopyStoreInto(File_, copy.Name))
    throw TRegistryError(File_, "The Gridgoal registry \"" + File_ +
                                    "\" does not exist: there is nothing to back up.");
  try {
    PutFileInPlace(copy.Name, target);
  } catch (const std::runtime_error& e) {
    throw TRegistryError(target,
                         "The backup \"" + target + "\" cannot be written: " + e.what() + ".");
  }
  copy.Keep = true;
}

void TRegistry::Restore(const std::string& source,
                        const std::function<void(const TRegistry& copy)>& judge) const {
  if (source == File_ || SameFile(source, File_))
    throw TRegistryError(source, "The file \"" + source + "\" is the Gridgoal registry itself.");
  // The backup is read once, into a private scratch copy that is judged and
  // then copied into the store: it is never changed, and what is judged is
  // exactly what is restored.
  std::string name;
  try {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    name = MakePrivateTemporary(
        PathText((ec ? std::filesystem::path(".") : folder) / "gridgoal-restore"));
  } catch (const std::runtime_error& e) {
    throw TRegistryError(
        source, std::string("The backup cannot be read: no room for its copy: ") + e.what() + ".");
  }
  TScratch scratch(name);
  try {
    CopyBackupInto(source, scratch.Name);
    const TRegistry copy(scratch.Name);
    copy.Check();
    if (judge) judge(copy);
  } catch (const TRegistryError& e) {
    throw Renamed(e, scratch.Name, source);
  }
  ReplaceStoreWith(File_, scratch.Name);
}

}  // namespace gridgoal
