// gridgoal-reg: the registry editor of the Gridgoal store, for looking into
// and mending player profiles, and for tests that tamper with records.
//
//   gridgoal-reg query KEY
//   gridgoal-reg set [--force] KEY NAME --sz TEXT | --dword N
//   gridgoal-reg delete [--force] KEY [NAME]
//   gridgoal-reg verify
//   gridgoal-reg backup FILE
//   gridgoal-reg restore [--force] FILE
//
// Exit status: 0 done (verify: everything sound), 1 failed, refused or
// damaged, 2 bad arguments. Every command is one transaction of the store: a
// command that fails has changed nothing in it.
//
// set, delete and restore refuse what would make a sound player's record
// tag, or a sound list tag, no longer match (the game would delete that
// player, or renumber the players), unless given --force.
//
// One escaping everywhere, in what is printed and in what is read: a byte
// outside printable ASCII, and a backslash inside a name or a text, is \xHH.
// In a KEY a backslash that does not start such an escape separates names
// (which cannot hold one); a name that begins with x and two hex digits is
// printed with that x as \x78, so that what `query` prints is read back as
// the same key by `set`, `delete` and `query`.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "players/player_store.h"
#include "players/registry.h"

using namespace gridgoal;

namespace {

constexpr char kUsage[] =
    "usage: gridgoal-reg query KEY\n"
    "       gridgoal-reg set [--force] KEY NAME --sz TEXT\n"
    "       gridgoal-reg set [--force] KEY NAME --dword N\n"
    "       gridgoal-reg delete [--force] KEY [NAME]\n"
    "       gridgoal-reg verify\n"
    "       gridgoal-reg backup FILE\n"
    "       gridgoal-reg restore [--force] FILE\n"
    "KEY is a full key path such as HKLM\\Software\\Velmora\\Gridgoal\\Players\\1\n"
    "(HKLM or HKEY_LOCAL_MACHINE, HKCR or HKEY_CLASSES_ROOT). NAME (Default) is\n"
    "the unnamed value. KEY, NAME and TEXT may hold any byte as \\xHH, written\n"
    "as query prints it; a backslash inside NAME or TEXT is \\x5C, and in KEY a\n"
    "backslash that starts no \\xHH separates names. set, delete and restore\n"
    "refuse to break a sound player's tag or the list tag (the game would then\n"
    "delete that player or renumber the players); --force does it anyway.\n"
    "backup copies the whole store into FILE, also while the game runs;\n"
    "restore puts such a copy in the store's place in one step. The store is\n"
    "$GRIDGOAL_REGISTRY when set, else $XDG_DATA_HOME/gridgoal/registry.db\n"
    "(~/.local/share/gridgoal/registry.db).\n";

constexpr char kDefaultName[] = "(Default)";

struct TUsageError {
  std::string Message;
};
struct TFailure {
  std::string Message;
};

struct TKey {
  TRootKey Root = TRootKey::LocalMachine;
  std::string Path;     // below the root, without a leading backslash
  std::string Display;  // as printed: short root name and the path
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// True when text[i] starts an escape \xHH.
bool EscapeAt(const std::string& text, size_t i) {
  return i + 4 <= text.size() && text[i] == '\\' && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 &&
         HexDigit(text[i + 3]) >= 0;
}

// Printable ASCII stays; every other byte and the backslash become \xHH.
std::string Escape(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b <= 0x7E && b != '\\') {
      out.push_back(c);
    } else {
      out += "\\x";
      out.push_back(kDigits[b >> 4]);
      out.push_back(kDigits[b & 0x0F]);
    }
  }
  return out;
}

// A key name as it stands after a separator: escaped, and with a leading
// "x" and two hex digits kept from reading as one escape with the separator.
std::string EscapeKeyName(const std::string& name) {
  std::string out = Escape(name);
  if (out.size() >= 3 && out[0] == 'x' && HexDigit(out[1]) >= 0 && HexDigit(out[2]) >= 0) out.replace(0, 1, "\\x78");
  return out;
}

// Reads the escapes of a NAME or TEXT; any other backslash is refused.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    if (!EscapeAt(text, i)) throw TUsageError{"bad escape in \"" + text + "\" (write a backslash as \\x5C)"};
    out.push_back(static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3])));
    i += 3;
  }
  return out;
}

TKey ParseKey(const std::string& text) {
  const size_t slash = text.find('\\');
  const std::string root = FoldName(text.substr(0, slash));
  TKey key;
  if (root == "HKLM" || root == "HKEY_LOCAL_MACHINE") {
    key.Root = TRootKey::LocalMachine;
    key.Display = "HKLM";
  } else if (root == "HKCR" || root == "HKEY_CLASSES_ROOT") {
    key.Root = TRootKey::ClassesRoot;
    key.Display = "HKCR";
  } else {
    throw TUsageError{"unknown root key in \"" + text + "\" (use HKLM or HKCR)"};
  }
  if (slash == std::string::npos) return key;
  // After the root's separator: names, each ended by a backslash that starts
  // no escape. One separator at the very end is allowed.
  std::vector<std::string> names(1);
  for (size_t i = slash + 1; i < text.size(); ++i) {
    if (EscapeAt(text, i)) {
      names.back().push_back(static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3])));
      i += 3;
    } else if (text[i] == '\\') {
      names.emplace_back();
    } else {
      names.back().push_back(text[i]);
    }
  }
  if (names.size() > 1 && names.back().empty()) names.pop_back();
  if (names.size() == 1 && names[0].empty()) return key;
  for (const std::string& name : names) {
    // An empty key name (two separators in a row) names no key.
    if (name.empty()) throw TUsageError{"empty key name in \"" + text + "\""};
    if (name.find('\\') != std::string::npos)
      throw TUsageError{"a key name cannot hold a backslash (\\x5C) in \"" + text + "\""};
    if (!key.Path.empty()) key.Path.push_back('\\');
    key.Path += name;
    key.Display.push_back('\\');
    key.Display += EscapeKeyName(name);
  }
  return key;
}

std::string ValueName(const std::string& arg) { return arg == kDefaultName ? std::string() : Unescape(arg); }

// A value really named "(Default)" shows as \x28Default) to stay apart from
// the unnamed one.
std::string ShownName(const std::string& name) {
  if (name.empty()) return kDefaultName;
  if (name == kDefaultName) return "\\x28" + name.substr(1);
  return Escape(name);
}

int32_t ParseDword(const std::string& text) {
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
    throw TUsageError{"--dword needs a signed 32-bit decimal number, not \"" + text + "\""};
  return static_cast<int32_t>(value);
}

// A full key path as printed: the root's short name and each key name
// escaped (`path` as the store gives it, with its leading backslash).
std::string ShownKey(const std::string& root, const std::string& path) {
  std::string shown = root;
  size_t i = !path.empty() && path[0] == '\\' ? 1 : 0;
  while (i < path.size()) {
    const size_t end = std::min(path.find('\\', i), path.size());
    shown.push_back('\\');
    shown += EscapeKeyName(path.substr(i, end - i));
    i = end + 1;
  }
  return shown;
}

int Query(const TRegistry& registry, const TKey& key) {
  // One read: the values and the subkeys as they were at one moment.
  TKeyContents contents;
  if (!registry.Contents(key.Root, key.Path, contents)) throw TFailure{"no such key: " + key.Display};
  for (const TRegistryValue& v : contents.Values) {
    if (v.Type == TValueType::Integer)
      std::cout << ShownName(v.Name) << "\tREG_DWORD\t" << v.Number << "\n";
    else
      std::cout << ShownName(v.Name) << "\tREG_SZ\t" << Escape(v.Text) << "\n";
  }
  for (const TSubkeyContents& subkey : contents.Subkeys)
    std::cout << key.Display << "\\" << EscapeKeyName(subkey.Name) << "\n";
  return 0;
}

const std::string kPlayersShown = ShownKey("HKLM", kPlayersKey);

const TPlayerCheck* RecordAt(const TStoreCheck& check, const std::string& key) {
  for (const TPlayerCheck& record : check.Records)
    if (FoldName(record.Key) == FoldName(key)) return &record;
  return nullptr;
}

// What a change would do to the players, judged on the store before it and
// after it (inside its transaction, before its commit): a sound record that
// is gone or no longer matches its tag, or a sound list tag that no longer
// matches. "" when nothing that was sound is broken.
std::string Harm(const TStoreCheck& before, const TStoreCheck& after) {
  if (before.HasPlayersKey && !after.HasPlayersKey && !before.Records.empty())
    return "this deletes " + kPlayersShown + " with all " + std::to_string(before.Records.size()) +
           " players in it";
  for (const TPlayerCheck& was : before.Records) {
    if (!was.Sound) continue;
    const TPlayerCheck* now = RecordAt(after, was.Key);
    const std::string player = "the player \"" + Escape(was.Name) + "\"";
    if (!now)
      return "this deletes " + player + " (" + ShownKey("HKLM", was.Key) + "), and the list tag of " + kPlayersShown +
             " would no longer match; delete players in Gridgoal (Player > Delete)";
    if (!now->Sound)
      return "the record tag of " + ShownKey("HKLM", was.Key) + " would no longer match, and Gridgoal would delete " +
             player + " at the next login as a damaged record";
  }
  const bool listWasSound = !before.HasPlayersKey || before.ListSound;
  if (listWasSound && after.HasPlayersKey && !after.ListSound)
    return "the list tag of " + kPlayersShown +
           " would no longer match, and Gridgoal would renumber the players at its next start and end";
  return "";
}

// Runs `change` in one write section and commits it unless it harms the
// players (and `force` is not given): then nothing is written.
void GuardedChange(const TRegistry& registry, bool force, const std::function<void()>& change) {
  TRegistry::TWriteSection section(registry);
  const TStoreCheck before = force ? TStoreCheck() : VerifyPlayerStore(registry);
  change();
  if (!force) {
    const std::string harm = Harm(before, VerifyPlayerStore(registry));
    if (!harm.empty()) throw TFailure{"refused: " + harm + ". Nothing was changed; --force does it anyway."};
  }
  section.Commit();
}

// The key and the value in one section: should the write fail (a full
// disk), the key it created goes too.
int Set(const TRegistry& registry, const TKey& key, const std::string& name, const std::string& kind,
        const std::string& data, bool force) {
  const std::string valueName = ValueName(name);
  GuardedChange(registry, force, [&] {
    if (!registry.CreateKey(key.Root, key.Path)) throw TFailure{"cannot write " + key.Display};
    const bool written = kind == "--sz" ? registry.WriteString(key.Root, key.Path, valueName, Unescape(data))
                                        : registry.WriteInteger(key.Root, key.Path, valueName, ParseDword(data));
    if (!written) throw TFailure{"cannot write " + key.Display};
  });
  return 0;
}

int Delete(const TRegistry& registry, const TKey& key, const std::optional<std::string>& name, bool force) {
  // A missing key is reported without opening a section, which would make
  // a store file where there is none.
  if (!registry.OpenKey(key.Root, key.Path)) throw TFailure{"no such key: " + key.Display};
  GuardedChange(registry, force, [&] {
    if (!registry.OpenKey(key.Root, key.Path)) throw TFailure{"no such key: " + key.Display};
    if (name) {
      const std::string valueName = ValueName(*name);
      if (!registry.DeleteValue(key.Root, key.Path, valueName))
        throw TFailure{"no value " + ShownName(valueName) + " in " + key.Display};
    } else if (!registry.DeleteKey(key.Root, key.Path)) {
      throw TFailure{"no such key: " + key.Display};
    }
  });
  return 0;
}

int Backup(const TRegistry& registry, const std::string& file) {
  registry.Backup(file);
  return 0;
}

// The backup is judged as verify judges the store: a record or list tag
// that does not match would make the game delete that player, or renumber.
int Restore(const TRegistry& registry, const std::string& file, bool force) {
  registry.Restore(file, [&](const TRegistry& copy) {
    if (force) return;
    const TStoreCheck check = VerifyPlayerStore(copy);
    for (const TPlayerCheck& record : check.Records)
      if (!record.Sound)
        throw TFailure{"refused: in \"" + file + "\" the record tag of " + ShownKey("HKLM", record.Key) +
                       " does not match, and Gridgoal would delete the player \"" + Escape(record.Name) +
                       "\" at the next login. Nothing was changed; --force restores it anyway."};
    if (check.HasPlayersKey && !check.ListSound)
      throw TFailure{"refused: in \"" + file + "\" the list tag of " + kPlayersShown +
                     " does not match, and Gridgoal would renumber the players at its next start and end. "
                     "Nothing was changed; --force restores it anyway."};
  });
  return 0;
}

int Verify(const TRegistry& registry) {
  const std::string& players = kPlayersShown;
  // One snapshot of every record, read in one transaction.
  const TStoreCheck check = VerifyPlayerStore(registry);
  if (!check.HasPlayersKey) {
    std::cout << "ok\t" << players << "\t(player list not created yet)\n";
    return 0;
  }
  std::cout << (check.ListSound ? "ok" : "damaged") << "\t" << players << "\t(player list)\n";
  for (const TPlayerCheck& record : check.Records)
    std::cout << (record.Sound ? "ok" : "damaged") << "\t" << ShownKey("HKLM", record.Key) << "\t"
              << Escape(record.Name) << "\n";
  return check.Sound() ? 0 : 1;
}

int Run(std::vector<std::string> args) {
  if (args.empty()) throw TUsageError{"no command given"};
  const std::string command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage;
    return 0;
  }
  // --force right after the command or at the very end (a NAME or TEXT that
  // reads --force is written \x2D-force).
  bool force = false;
  if (args.size() > 1 && args[1] == "--force") {
    force = true;
    args.erase(args.begin() + 1);
  } else if (args.size() > 1 && args.back() == "--force") {
    force = true;
    args.pop_back();
  }
  if (force && command != "set" && command != "delete" && command != "restore")
    throw TUsageError{"--force is for set, delete and restore"};

  // Arguments are judged before the store is touched.
  std::optional<TKey> key;
  if (command == "query") {
    if (args.size() != 2) throw TUsageError{"query needs exactly one KEY"};
    key = ParseKey(args[1]);
  } else if (command == "set") {
    if (args.size() != 5) throw TUsageError{"set needs KEY NAME --sz TEXT or KEY NAME --dword N"};
    key = ParseKey(args[1]);
    ValueName(args[2]);
    if (args[3] == "--sz")
      Unescape(args[4]);
    else if (args[3] == "--dword")
      ParseDword(args[4]);
    else
      throw TUsageError{"set needs --sz TEXT or --dword N"};
  } else if (command == "delete") {
    if (args.size() != 2 && args.size() != 3) throw TUsageError{"delete needs KEY and at most one NAME"};
    key = ParseKey(args[1]);
    if (args.size() == 3) ValueName(args[2]);
    if (args.size() == 2 && key->Path.empty()) throw TUsageError{"a root key cannot be deleted"};
  } else if (command == "verify") {
    if (args.size() != 1) throw TUsageError{"verify takes no arguments"};
  } else if (command == "backup" || command == "restore") {
    if (args.size() != 2 || args[1].empty()) throw TUsageError{command + " needs exactly one FILE"};
  } else {
    throw TUsageError{"unknown command \"" + command + "\""};
  }

  const TRegistry registry(TRegistry::DefaultFile());
  // A restore replaces the store whatever state it is in.
  if (command == "restore") return Restore(registry, args[1], force);
  // A store that is not sound is reported before anything is read or written.
  registry.Check();
  if (command == "query") return Query(registry, *key);
  if (command == "set") return Set(registry, *key, args[2], args[3], args[4], force);
  if (command == "delete")
    return Delete(registry, *key, args.size() == 3 ? std::optional<std::string>(args[2]) : std::nullopt, force);
  if (command == "backup") return Backup(registry, args[1]);
  return Verify(registry);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return Run(args);
  } catch (const TUsageError& e) {
    std::cerr << "gridgoal-reg: " << e.Message << " (see gridgoal-reg --help)\n";
    return 2;
  } catch (const TFailure& e) {
    std::cerr << "gridgoal-reg: " << e.Message << "\n";
    return 1;
  } catch (const TRegistryError& e) {
    std::cerr << "gridgoal-reg: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "gridgoal-reg: " << e.what() << "\n";
    return 1;
  }
}
