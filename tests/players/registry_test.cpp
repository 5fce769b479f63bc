#include "players/registry.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

#include "game/file_path.h"

#include "store_test_support.h"

namespace gridgoal {
namespace {

using test::TTempDir;
constexpr TRootKey LM = TRootKey::LocalMachine;
constexpr TRootKey CR = TRootKey::ClassesRoot;

class RegistryTest : public testing::Test {
 protected:
  TTempDir Dir;
  TRegistry Reg{Dir.File("registry.db")};

  std::vector<std::string> Names(const std::string& path) {
    auto names = test::Subkeys(Reg, LM, path);
    return names ? *names : std::vector<std::string>{"<missing>"};
  }
  std::vector<std::string> ValueNames(const std::string& path) {
    std::vector<std::string> names;
    const auto values = test::ValuesOf(Reg, LM, path);
    for (const auto& v : values.value()) names.push_back(v.Name);
    return names;
  }
};

TEST_F(RegistryTest, ReadsOfAMissingStoreCreateNothing) {
  EXPECT_FALSE(Reg.OpenKey(LM, "\\Software"));
  EXPECT_EQ(test::Subkeys(Reg, LM, "\\Software"), std::nullopt);
  EXPECT_EQ(test::Subkeys(Reg, LM, ""), std::vector<std::string>{});  // a root is always there
  std::string text;
  int32_t number;
  EXPECT_FALSE(Reg.ReadString(LM, "\\Software", "x", text));
  EXPECT_FALSE(Reg.ReadInteger(LM, "\\Software", "x", number));
  EXPECT_FALSE(Reg.WriteString(LM, "\\Software", "x", "y"));  // writes need an existing key
  EXPECT_FALSE(Reg.DeleteKey(LM, "\\Software"));
  EXPECT_FALSE(Reg.MoveKey(LM, "\\a", "\\b"));
  EXPECT_NO_THROW(Reg.Check());
  EXPECT_TRUE(test::Entries(Dir.Path()).empty());
}

// The file's and its folders' modes: registry_posix_test.cpp.
TEST_F(RegistryTest, CreateKeyMakesFoldersParentsAndTheFile) {
  const TRegistry deep(Dir.File("a/b/c/registry.db"));
  bool created = false;
  ASSERT_TRUE(deep.CreateKey(LM, "\\Software\\Velmora\\Gridgoal\\Players", &created));
  EXPECT_TRUE(created);
  EXPECT_TRUE(deep.OpenKey(LM, "\\Software\\Velmora"));
  EXPECT_TRUE(deep.OpenKey(LM, "Software\\Velmora\\Gridgoal"));  // the leading "\" is optional
  ASSERT_TRUE(deep.CreateKey(LM, "\\Software\\Velmora", &created));
  EXPECT_FALSE(created);
  EXPECT_EQ(test::Entries(Dir.File("a/b/c")), std::vector<std::string>{"registry.db"});  // no leftovers
  EXPECT_NO_THROW(deep.Check());
}

TEST_F(RegistryTest, PathsWithEmptyNamesNameNoKey) {
  for (const char* path : {"\\\\Software", "Software\\\\Velmora", "Software\\"}) {
    EXPECT_FALSE(Reg.CreateKey(LM, path)) << path;
    EXPECT_FALSE(Reg.OpenKey(LM, path)) << path;
  }
}

TEST_F(RegistryTest, RootsAreSeparate) {
  ASSERT_TRUE(Reg.CreateKey(CR, "\\.gdr"));
  EXPECT_TRUE(Reg.OpenKey(CR, "\\.gdr"));
  EXPECT_FALSE(Reg.OpenKey(LM, "\\.gdr"));
}

TEST_F(RegistryTest, SubkeysEnumerateByNameWithoutRegardToCase) {
  for (const char* name : {"2", "10", "_x", "b", "1", "A", "Players"}) ASSERT_TRUE(Reg.CreateKey(LM, std::string("\\K\\") + name));
  // Compared upper-cased: "A" < "B" < "PLAYERS" < "_X".
  EXPECT_EQ(Names("\\K"), (std::vector<std::string>{"1", "10", "2", "A", "b", "Players", "_x"}));
  // The same set always enumerates the same way, whatever the order of creation.
  const TRegistry other(Dir.File("other.db"));
  for (const char* name : {"Players", "A", "1", "b", "_x", "10", "2"}) ASSERT_TRUE(other.CreateKey(LM, std::string("\\K\\") + name));
  EXPECT_EQ(test::Subkeys(other, LM, "\\K"), test::Subkeys(Reg, LM, "\\K"));
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirOwn) {
  ASSERT_TRUE(Reg.CreateKey(LM, "\\Software\\Velmora"));
  bool created = true;
  ASSERT_TRUE(Reg.CreateKey(LM, "\\SOFTWARE\\velmora", &created));
  EXPECT_FALSE(created);
  EXPECT_EQ(Names("\\software"), std::vector<std::string>{"Velmora"});

  ASSERT_TRUE(Reg.WriteString(LM, "\\Software", "Name", "Ann"));
  ASSERT_TRUE(Reg.WriteInteger(LM, "\\Software", "TotalTime", 5));
  ASSERT_TRUE(Reg.WriteString(LM, "\\Software", "NAME", "Bob"));  // replaces, keeps its place and name
  EXPECT_EQ(ValueNames("\\Software"), (std::vector<std::string>{"Name", "TotalTime"}));
  std::string text;
  ASSERT_TRUE(Reg.ReadString(LM, "\\software", "name", text));
  EXPECT_EQ(text, "Bob");
}

TEST_F(RegistryTest, StringsAreLengthExactBytes) {
  ASSERT_TRUE(Reg.CreateKey(LM, "\\K"));
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string cases[] = {std::string(), std::string("\0", 1), std::string("a\0b\0", 4), all + all};
  for (const std::string& bytes : cases) {
    ASSERT_TRUE(Reg.WriteString(LM, "\\K", "Password", bytes));
    std::string read = "junk";
    ASSERT_TRUE(Reg.ReadString(LM, "\\K", "Password", read));
    EXPECT_EQ(read, bytes);
    // The text read of the registry ends at the first zero byte.
    ASSERT_TRUE(Reg.ReadText(LM, "\\K", "Password", read));
    EXPECT_EQ(read, bytes.substr(0, bytes.find('\0')));
  }
}

TEST_F(RegistryTest, IntegersAreSigned32Bit) {
  ASSERT_TRUE(Reg.CreateKey(LM, "\\K"));
  for (int32_t n : {0, -1, 1, INT32_MIN, INT32_MAX}) {
    ASSERT_TRUE(Reg.WriteInteger(LM, "\\K", "n", n));
    int32_t read = 12345;
    ASSERT_TRUE(Reg.ReadInteger(LM, "\\K", "n", read));
    EXPECT_EQ(read, n);
  }
}

TEST_F(RegistryTest, ReadErrorsFollowTheRegistry) {
  ASSERT_TRUE(Reg.CreateKey(LM, "\\K"));
  ASSERT_TRUE(Reg.WriteString(LM, "\\K", "s", "text"));
  ASSERT_TRUE(Reg.WriteInteger(LM, "\\K", "i", 7));
  struct {
    const char* Key;
    const char* Name;
    bool StringOk;
    bool IntegerOk;
  } const cases[] = {
      {"\\K", "s", true, false},        // an integer read of a string is an error
      {"\\K", "i", false, true},        // a string read of an integer is an error
      {"\\K", "none", true, false},     // missing: "" for a string, an error for an integer
      {"\\Gone", "s", false, false},    // no key: nothing can be read
  };
  for (const auto& c : cases) {
    std::string text = "old";
    int32_t number = 0;
    EXPECT_EQ(Reg.ReadString(LM, c.Key, c.Name, text), c.StringOk) << c.Key << " " << c.Name;
    EXPECT_EQ(Reg.ReadInteger(LM, c.Key, c.Name, number), c.IntegerOk) << c.Key << " " << c.Name;
  }
  std::string missing = "old";
  ASSERT_TRUE(Reg.ReadString(LM, "\\K", "none", missing));
  EXPECT_EQ(missing, "");
  TRegistryValue value;
  EXPECT_EQ(Reg.ReadValue(LM, "\\K", "none", value), TReadResult::NoValue);
  EXPECT_EQ(Reg.ReadValue(LM, "\\Gone", "s", value), TReadResult::NoKey);
}

TEST_F(RegistryTest, ValuesKeepTheOrderOfTheirFirstWrite) {
  ASSERT_TRUE(Reg.CreateKey(LM, "\\K"));
  for (const char* name : {"Password", "Name", "B_Played", "Verification"}) ASSERT_TRUE(Reg.WriteInteger(LM, "\\K", name, 0));
  ASSERT_TRUE(Reg.WriteString(LM, "\\K", "Name", "x"));  // rewritten, and of another type now
  ASSERT_TRUE(Reg.DeleteValue(LM, "\\K", "B_Played"));
  EXPECT_FALSE(Reg.DeleteValue(LM, "\\K", "B_Played"));
  EXPECT_EQ(ValueNames("\\K"), (std::vector<std::string>{"Password", "Name", "Verification"}));
  EXPECT_EQ(test::ValuesOf(Reg, LM, "\\K")->at(1).Type, TValueType::String);
}

TEST_F(RegistryTest, DeleteKeyTakesEverythingBelow) {
  ASSERT_TRUE(Reg.CreateKey(LM, "\\P\\1\\deep\\deeper"));
  ASSERT_TRUE(Reg.CreateKey(LM, "\\P\\2"));
  ASSERT_TRUE(Reg.WriteString(LM, "\\P\\1", "Name", "Ann"));
  ASSERT_TRUE(Reg.WriteInteger(LM, "\\P\\1\\deep\\deeper", "n", 1));
  ASSERT_TRUE(Reg.DeleteKey(LM, "\\p\\1"));
  EXPECT_EQ(Names("\\P"), std::vector<std::string>{"2"});
  EXPECT_FALSE(Reg.DeleteKey(LM, "\\P\\1"));
  EXPECT_FALSE(Reg.DeleteKey(LM, ""));  // a root stays
  // Nothing of the old key comes back with a new one of that name.
  ASSERT_TRUE(Reg.CreateKey(LM, "\\P\\1"));
  EXPECT_TRUE(test::ValuesOf(Reg, LM, "\\P\\1")->empty());
  EXPECT_TRUE(Names("\\P\\1").empty());
}

TEST_F(RegistryTest, MoveKeyCarriesTheWholeSubtree) {
  ASSERT_TRUE(Reg.CreateKey(LM, "\\P\\5\\sub"));
  ASSERT_TRUE(Reg.WriteString(LM, "\\P\\5", "Name", "Eve"));
  ASSERT_TRUE(Reg.WriteInteger(LM, "\\P\\5", "B_Won", 3));
  ASSERT_TRUE(Reg.WriteString(LM, "\\P\\5\\sub", "x", std::string("\0y", 2)));

  ASSERT_TRUE(Reg.MoveKey(LM, "\\P\\5", "\\Q\\new\\2"));  // the target's parents are created
  EXPECT_FALSE(Reg.OpenKey(LM, "\\P\\5"));
  std::string text;
  int32_t number = 0;
  ASSERT_TRUE(Reg.ReadString(LM, "\\Q\\new\\2", "Name", text));
  EXPECT_EQ(text, "Eve");
  ASSERT_TRUE(Reg.ReadInteger(LM, "\\Q\\new\\2", "B_Won", number));
  EXPECT_EQ(number, 3);
  ASSERT_TRUE(Reg.ReadString(LM, "\\Q\\new\\2\\sub", "x", text));
  EXPECT_EQ(text, std::string("\0y", 2));
  EXPECT_EQ(ValueNames("\\Q\\new\\2"), (std::vector<std::string>{"Name", "B_Won"}));
}

TEST_F(RegistryTest, MoveKeyDoesNothingUnlessSourceExistsAndTargetDoesNot) {
  ASSERT_TRUE(Reg.CreateKey(LM, "\\P\\1"));
  ASSERT_TRUE(Reg.CreateKey(LM, "\\P\\2"));
  ASSERT_TRUE(Reg.WriteString(LM, "\\P\\1", "Name", "one"));
  ASSERT_TRUE(Reg.WriteString(LM, "\\P\\2", "Name", "two"));
  EXPECT_FALSE(Reg.MoveKey(LM, "\\P\\1", "\\P\\2"));       // target exists
  EXPECT_FALSE(Reg.MoveKey(LM, "\\P\\1", "\\p\\1"));       // itself, in another case
  EXPECT_FALSE(Reg.MoveKey(LM, "\\P\\9", "\\P\\3"));       // no source
  EXPECT_FALSE(Reg.MoveKey(LM, "\\P", "\\P\\1\\inside"));  // below itself
  EXPECT_EQ(Names("\\P"), (std::vector<std::string>{"1", "2"}));
  std::string text;
  ASSERT_TRUE(Reg.ReadString(LM, "\\P\\2", "Name", text));
  EXPECT_EQ(text, "two");
  EXPECT_FALSE(Reg.OpenKey(LM, "\\P\\3"));
}

TEST_F(RegistryTest, NothingIsCachedBetweenOperations) {
  const TRegistry second(Reg.File());
  ASSERT_TRUE(Reg.CreateKey(LM, "\\K"));
  ASSERT_TRUE(second.WriteInteger(LM, "\\K", "n", 41));
  int32_t n = 0;
  ASSERT_TRUE(Reg.ReadInteger(LM, "\\K", "n", n));
  EXPECT_EQ(n, 41);
}

// The bytes of a store holding just the key `key`: two such stores have the
// same size and the same change counter.
std::string StoreWithKey(const char* key) {
  TTempDir dir;
  const TRegistry reg(dir.File("registry.db"));
  reg.CreateKey(LM, key);
  return test::ReadBytes(reg.File());
}

// Another file moved into the store's place, or the store removed, while a
// connection to it lasts: registry_posix_test.cpp (Windows lets no program
// remove or replace a file that SQLite has open).
TEST_F(RegistryTest, AStoreFileRewrittenInPlaceUnderTheConnectionIsReadAnew) {
  const std::string withA = StoreWithKey("\\A"), withB = StoreWithKey("\\B");
  ASSERT_EQ(withA.size(), withB.size());
  test::WriteBytes(Reg.File(), withA);
  ASSERT_TRUE(Reg.OpenKey(LM, "\\A"));
  // The same file rewritten in place by a program that is not SQLite, with
  // the same change counter, so SQLite itself cannot tell.
  test::WriteBytes(Reg.File(), withB);
  EXPECT_FALSE(Reg.OpenKey(LM, "\\A"));
  EXPECT_TRUE(Reg.OpenKey(LM, "\\B"));
}

// What a section leaves: whether its keys are there, and whether the
// outermost Commit() threw.
struct TSectionCase {
  const char* What;
  std::function<void(const TRegistry&)> Work;  // writes \S\a, \S\b, ...
  bool Kept;
  bool CommitThrows;
};

TEST_F(RegistryTest, AWriteSectionIsWrittenWholeOrNotAtAll) {
  using Section = TRegistry::TWriteSection;
  const auto write = [](const TRegistry& r, const char* key) {
    ASSERT_TRUE(r.CreateKey(LM, std::string("\\S\\") + key));
  };
  const TSectionCase cases[] = {
      {"committed", [&](const TRegistry& r) { Section s(r); write(r, "a"); write(r, "b"); s.Commit(); }, true, false},
      {"ended without Commit", [&](const TRegistry& r) { Section s(r); write(r, "a"); write(r, "b"); }, false, false},
      {"left by an exception",
       [&](const TRegistry& r) {
         try {
           Section s(r);
           write(r, "a");
           throw std::runtime_error("dialog failed");
         } catch (const std::runtime_error&) {
         }
       },
       false, false},
      {"inner sections joining, outer committed",
       [&](const TRegistry& r) {
         Section outer(r);
         write(r, "a");
         {
           Section inner(r);
           write(r, "b");
           inner.Commit();
         }
         Section(r).Commit();  // an inner one that writes nothing
         outer.Commit();
       },
       true, false},
      {"inner that wrote ended without Commit",
       [&](const TRegistry& r) {
         Section outer(r);
         write(r, "a");
         { Section inner(r); write(r, "b"); }
         outer.Commit();
       },
       false, true},
      {"inner left by a caught exception",
       [&](const TRegistry& r) {
         Section outer(r);
         try {
           Section inner(r);
           write(r, "b");
           throw std::runtime_error("step failed");
         } catch (const std::runtime_error&) {
         }
         write(r, "a");
         outer.Commit();
       },
       false, true},
      {"inner that wrote nothing ended without Commit",
       [&](const TRegistry& r) {
         Section outer(r);
         { Section inner(r); EXPECT_FALSE(r.OpenKey(LM, "\\Nothing")); }
         write(r, "a");
         outer.Commit();
       },
       true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TTempDir dir;
    const TRegistry reg(dir.File("registry.db"));
    bool threw = false;
    try {
      c.Work(reg);
    } catch (const TRegistryError& e) {
      threw = true;
      EXPECT_NE(std::string(e.what()).find("none of it was written"), std::string::npos) << e.what();
    }
    EXPECT_EQ(threw, c.CommitThrows);
    EXPECT_EQ(reg.OpenKey(LM, "\\S\\a"), c.Kept);
    EXPECT_FALSE(!c.Kept && reg.OpenKey(LM, "\\S\\b"));
    // The store takes new work afterwards, outside any section.
    EXPECT_TRUE(reg.CreateKey(LM, "\\After"));
  }
}

TEST_F(RegistryTest, AWriteSectionSeesItsOwnWritesAndSharesTheFileAcrossRegistries) {
  const TRegistry sameFile(Reg.File());
  TRegistry::TWriteSection section(Reg);
  ASSERT_TRUE(Reg.CreateKey(LM, "\\K"));
  ASSERT_TRUE(sameFile.WriteInteger(LM, "\\K", "n", 5));  // another object, same file: it joins
  int32_t n = 0;
  ASSERT_TRUE(Reg.ReadInteger(LM, "\\K", "n", n));
  EXPECT_EQ(n, 5);
  // The outer section cannot commit while an inner one is open.
  {
    TRegistry::TWriteSection inner(sameFile);
    EXPECT_THROW(section.Commit(), std::logic_error);
    inner.Commit();
  }
  section.Commit();
  ASSERT_TRUE(sameFile.ReadInteger(LM, "\\K", "n", n));
  EXPECT_EQ(n, 5);
}

}  // namespace
}  // namespace gridgoal
