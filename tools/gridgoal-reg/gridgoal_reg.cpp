// gridgoal-reg: the registry editor of the Gridgoal store, for looking into
// and mending player profiles, and for tests that tamper with records.
//
//   gridgoal-reg query KEY
//   gridgoal-reg set KEY NAME --sz TEXT | --dword N
//   gridgoal-reg delete KEY [NAME]
//   gridgoal-reg verify
//
// Exit status: 0 done (verify: everything sound), 1 failed or damaged,
// 2 bad arguments. A failure changes nothing.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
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
    "       gridgoal-reg set KEY NAME --sz TEXT\n"
    "       gridgoal-reg set KEY NAME --dword N\n"
    "       gridgoal-reg delete KEY [NAME]\n"
    "       gridgoal-reg verify\n"
    "KEY is a full key path such as HKLM\\Software\\Velmora\\Gridgoal\\Players\\1\n"
    "(HKLM or HKEY_LOCAL_MACHINE, HKCR or HKEY_CLASSES_ROOT). NAME (Default) is\n"
    "the unnamed value. NAME and TEXT may hold any byte as \\xHH; a backslash\n"
    "itself is \\x5C. The store is $GRIDGOAL_REGISTRY when set, else\n"
    "$XDG_DATA_HOME/gridgoal/registry.db (~/.local/share/gridgoal/registry.db).\n";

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

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

TKey ParseKey(const std::string& text) {
  const size_t slash = text.find('\\');
  const std::string root = Upper(text.substr(0, slash));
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
  if (slash != std::string::npos) key.Path = text.substr(slash + 1);
  if (!key.Path.empty() && key.Path.back() == '\\') key.Path.pop_back();
  // An empty key name (two backslashes in a row) names no key.
  if (!key.Path.empty() && (key.Path.front() == '\\' || key.Path.find("\\\\") != std::string::npos))
    throw TUsageError{"empty key name in \"" + text + "\""};
  if (!key.Path.empty()) key.Display += "\\" + key.Path;
  return key;
}

// Printable ASCII stays; every other byte and the backslash become \xHH.
// In a key path the backslash separates names (which cannot hold one).
std::string Escape(const std::string& bytes, bool keyPath = false) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b <= 0x7E && (b != '\\' || keyPath)) {
      out.push_back(c);
    } else {
      out += "\\x";
      out.push_back(kDigits[b >> 4]);
      out.push_back(kDigits[b & 0x0F]);
    }
  }
  return out;
}

std::string EscapeKey(const std::string& path) { return Escape(path, true); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 4 > text.size() || text[i + 1] != 'x' || HexDigit(text[i + 2]) < 0 || HexDigit(text[i + 3]) < 0)
      throw TUsageError{"bad escape in \"" + text + "\" (write a backslash as \\x5C)"};
    out.push_back(static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3])));
    i += 3;
  }
  return out;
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

int Query(const TRegistry& registry, const TKey& key) {
  std::vector<TRegistryValue> values;
  std::vector<std::string> subkeys;
  if (!registry.Values(key.Root, key.Path, values) || !registry.SubkeyNames(key.Root, key.Path, subkeys))
    throw TFailure{"no such key: " + EscapeKey(key.Display)};
  for (const TRegistryValue& v : values) {
    if (v.Type == TValueType::Integer)
      std::cout << ShownName(v.Name) << "\tREG_DWORD\t" << v.Number << "\n";
    else
      std::cout << ShownName(v.Name) << "\tREG_SZ\t" << Escape(v.Text) << "\n";
  }
  for (const std::string& name : subkeys) std::cout << EscapeKey(key.Display + "\\" + name) << "\n";
  return 0;
}

int Set(const TRegistry& registry, const TKey& key, const std::string& name, const std::string& kind,
        const std::string& data) {
  const std::string valueName = ValueName(name);
  if (kind == "--sz") {
    const std::string bytes = Unescape(data);
    if (!registry.CreateKey(key.Root, key.Path) || !registry.WriteString(key.Root, key.Path, valueName, bytes))
      throw TFailure{"cannot write " + EscapeKey(key.Display)};
  } else if (kind == "--dword") {
    const int32_t number = ParseDword(data);
    if (!registry.CreateKey(key.Root, key.Path) || !registry.WriteInteger(key.Root, key.Path, valueName, number))
      throw TFailure{"cannot write " + EscapeKey(key.Display)};
  } else {
    throw TUsageError{"set needs --sz TEXT or --dword N"};
  }
  return 0;
}

int Delete(const TRegistry& registry, const TKey& key, const std::optional<std::string>& name) {
  if (name) {
    const std::string valueName = ValueName(*name);
    if (!registry.OpenKey(key.Root, key.Path)) throw TFailure{"no such key: " + EscapeKey(key.Display)};
    if (!registry.DeleteValue(key.Root, key.Path, valueName))
      throw TFailure{"no value " + ShownName(valueName) + " in " + EscapeKey(key.Display)};
    return 0;
  }
  if (key.Path.empty()) throw TUsageError{"a root key cannot be deleted"};
  if (!registry.DeleteKey(key.Root, key.Path)) throw TFailure{"no such key: " + EscapeKey(key.Display)};
  return 0;
}

int Verify(const TRegistry& registry) {
  const std::string players = std::string("HKLM") + kPlayersKey;
  const TStoreCheck check = VerifyPlayerStore(registry);
  if (!check.HasPlayersKey) {
    std::cout << "ok\t" << players << "\t(player list not created yet)\n";
    return 0;
  }
  std::cout << (check.ListSound ? "ok" : "damaged") << "\t" << players << "\t(player list)\n";
  for (const TPlayerCheck& record : check.Records)
    std::cout << (record.Sound ? "ok" : "damaged") << "\t" << EscapeKey("HKLM" + record.Key) << "\t"
              << Escape(record.Name) << "\n";
  return check.Sound() ? 0 : 1;
}

int Run(const std::vector<std::string>& args) {
  if (args.empty()) throw TUsageError{"no command given"};
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage;
    return 0;
  }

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
  } else {
    throw TUsageError{"unknown command \"" + command + "\""};
  }

  const TRegistry registry(TRegistry::DefaultFile());
  // A store that is not sound is reported before anything is read or written.
  registry.Check();
  if (command == "query") return Query(registry, *key);
  if (command == "set") return Set(registry, *key, args[2], args[3], args[4]);
  if (command == "delete")
    return Delete(registry, *key, args.size() == 3 ? std::optional<std::string>(args[2]) : std::nullopt);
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
