// The store's file checks on Windows, where what stands in for a named pipe
// is a device name (NUL, CON, COM1, ... in any folder and with any
// extension, and the \\.\ namespace), a file another program holds open
// without sharing it, and the read-only attribute.

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/windows_paths.h"
#include "players/named_pipe_win.h"
#include "players/player_store.h"
#include "players/registry.h"
#include "store_fault_files.h"
#include "store_test_support.h"

namespace gridgoal {
namespace {

using test::CreationJournal;
using test::FreshStore;
using test::OurStore;
using test::TPipe;
constexpr TRootKey LM = TRootKey::LocalMachine;

TEST(StoreFiles, ADeviceNameIsRefusedAtOnceAndNeverOpened) {
  test::TTempDir dir;
  const std::string phrase = "is a device, not a regular file";
  // The null device, which gives nothing when read and takes every write:
  // in this process, every operation.
  for (const std::string& file :
       {std::string("NUL"), dir.File("nul"), dir.File("NUL.db"), dir.File("Nul .x.db")}) {
    SCOPED_TRACE(file);
    test::ExpectRefusedAndUntouched(dir.Path(), file, phrase);
    std::string error;
    EXPECT_EQ(StartupCheck(TRegistry(file), error), TStartupCheck::Unusable);
    EXPECT_NE(error.find(phrase), std::string::npos) << error;
  }
  // Devices that wait when read (the console, a pipe nobody writes to) or
  // may do something when opened: in processes of their own, which must
  // neither wait nor open them.
  TPipe pipe;
  ASSERT_TRUE(pipe.Made());
  for (const std::string& file : {dir.File("CON.db"), std::string("CONIN$"), std::string("COM1"),
                                  dir.File("aux"), dir.File("lpt2.old.db"), pipe.Name()}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"query", "HKLM"},
          std::vector<std::string>{"set", "HKLM\\A", "v", "--dword", "1"},
          std::vector<std::string>{"verify"}}) {
      SCOPED_TRACE(file + " " + args[0]);
      const auto result = test::RunProgram(GRIDGOAL_REG, args, {{"GRIDGOAL_REGISTRY", file}},
                                           {.TimeoutSeconds = 10});
      EXPECT_FALSE(result.TimedOut);
      EXPECT_EQ(result.Status, 1);
      EXPECT_NE(result.Err.find("\"" + file + "\" " + phrase), std::string::npos) << result.Err;
    }
  }
  EXPECT_FALSE(pipe.SomebodyConnected());
  EXPECT_TRUE(test::Entries(dir.Path()).empty());
}

TEST(StoreFiles, AStoreAnotherProgramHoldsWithoutSharingIsReported) {
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  const std::string bytes = OurStore();
  test::WriteBytes(file, bytes);
  test::TChild holder = test::StartProgram(FILE_HOLDER, {file});
  ASSERT_EQ(test::ReadLine(holder), "held");
  const std::string phrase =
      "cannot be read: another program holds it open and lets nobody else read it.";
  const TRegistry reg(file);
  for (const auto& operation :
       std::vector<std::function<void()>>{[&] { reg.Check(); }, [&] { reg.OpenKey(LM, "\\Bulk"); },
                                          [&] { reg.CreateKey(LM, "\\New"); }}) {
    try {
      operation();
      ADD_FAILURE() << "no error";
    } catch (const TRegistryError& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + file + "\" " + phrase), std::string::npos)
          << e.what();
    }
  }
  std::string error;
  EXPECT_EQ(StartupCheck(reg, error), TStartupCheck::Unusable);
  EXPECT_NE(error.find(phrase), std::string::npos) << error;
  const auto query =
      test::RunProgram(GRIDGOAL_REG, {"query", "HKLM"}, {{"GRIDGOAL_REGISTRY", file}});
  EXPECT_EQ(query.Status, 1);
  EXPECT_NE(query.Err.find(phrase), std::string::npos) << query.Err;
  EXPECT_EQ(test::Entries(dir.Path()), std::vector<std::string>{"registry.db"});

  // Once the other program lets go, the store is as it was, and in use.
  ASSERT_TRUE(test::KillProgram(holder));
  test::CloseOutput(holder);
  EXPECT_TRUE(test::ReadBytes(file) == bytes);
  EXPECT_TRUE(reg.OpenKey(LM, "\\Bulk"));
  EXPECT_TRUE(reg.CreateKey(LM, "\\New"));
}

// Whether the system keeps a file with the read-only attribute from being
// opened for writing. Windows does, for every user; wine run as root does
// not (it keeps the attribute as the file's mode bits, which root passes).
bool ReadOnlyAttributeHolds(const std::string& folder) {
  const std::wstring probe = WideText(folder + "/probe");
  CloseHandle(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_READONLY);
  const HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(probe.c_str());
  return h == INVALID_HANDLE_VALUE;
}

TEST(StoreFiles, AReadOnlyStoreIsReadAndAWriteSaysWhy) {
  test::TTempDir dir;
  if (!ReadOnlyAttributeHolds(dir.Path()))
    GTEST_SKIP() << "this system lets us write a file marked read-only (wine run as root)";
  const TRegistry reg(dir.File("registry.db"));
  ASSERT_TRUE(reg.CreateKey(LM, "\\K"));
  ASSERT_TRUE(reg.WriteInteger(LM, "\\K", "v", 1));
  ASSERT_TRUE(SetFileAttributesW(WideText(reg.File()).c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string before = test::ReadBytes(reg.File());
  const std::map<std::string, std::string> env = {{"GRIDGOAL_REGISTRY", reg.File()}};
  const auto set = test::RunProgram(GRIDGOAL_REG, {"set", "HKLM\\K", "v", "--dword", "2"}, env);
  EXPECT_EQ(set.Status, 1);
  EXPECT_NE(set.Err.find("cannot be written: the file is read-only."), std::string::npos)
      << set.Err;
  EXPECT_EQ(set.Err.find("readonly database"), std::string::npos) << set.Err;
  const auto query = test::RunProgram(GRIDGOAL_REG, {"query", "HKLM\\K"}, env);
  EXPECT_EQ(query.Status, 0) << query.Err;
  EXPECT_EQ(query.Out, "v\tREG_DWORD\t1\n");
  EXPECT_TRUE(test::ReadBytes(reg.File()) == before);
  EXPECT_EQ(test::Entries(dir.Path()), std::vector<std::string>{"registry.db"});
  // Made writable again, it takes the write.
  ASSERT_TRUE(SetFileAttributesW(WideText(reg.File()).c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(test::RunProgram(GRIDGOAL_REG, {"set", "HKLM\\K", "v", "--dword", "2"}, env).Status, 0);
}

TEST(StoreFiles, AStoreInUseIsNeitherDeletedNorReplacedUnderTheGame) {
  // SQLite shares its file for reading and writing only: while the game has
  // the store open, Windows refuses to delete it or move another file into
  // its place (what a POSIX system allows, and the game then reports).
  test::TTempDir dir;
  const TRegistry reg(dir.File("registry.db"));
  ASSERT_TRUE(reg.CreateKey(LM, "\\K"));
  test::WriteBytes(dir.File("other.db"), OurStore());
  EXPECT_FALSE(DeleteFileW(WideText(reg.File()).c_str()));
  EXPECT_FALSE(MoveFileExW(WideText(dir.File("other.db")).c_str(), WideText(reg.File()).c_str(),
                           MOVEFILE_REPLACE_EXISTING));
  EXPECT_TRUE(reg.OpenKey(LM, "\\K"));
  EXPECT_TRUE(reg.CreateKey(LM, "\\After"));
}

TEST(StoreFiles, LeftoversOfKilledCreationsGoWhenTheStoreIsWrittenAndNothingElse) {
  test::TTempDir dir;
  const TRegistry reg(dir.File("registry.db"));
  ASSERT_TRUE(reg.CreateKey(LM, "\\K"));
  const std::string withData = test::ReadBytes(reg.File());
  const auto put = [&](const char* name, const std::string& bytes) {
    test::WriteBytes(dir.File(name), bytes);
  };
  // What creations killed at their different steps leave (a creation
  // renames its file into place: there is no second name of the store).
  put("registry.db.Ab12Cd", "");             // right after making its file
  put("registry.db.Ef34Gh", FreshStore());   // before renaming the new store
  put("registry.db.Mn78Op", "half a page");  // while SQLite wrote the schema
  put("registry.db.Mn78Op-journal", CreationJournal());
  put("registry.db.Qr90St-journal", CreationJournal());  // whose database is gone
  // What is not a leftover, or may hold something, or is in use.
  put("registry.db.Bk12Up", withData);  // a name like ours, but a store with data
  put("registry.db.backup", withData);
  put("registry.db.old", "");
  put("registry.db.Yz34Ab.txt", "");
  put("other.db.Cd56Ef", "");
  put("registry.db.Uv12Wx", "");  // a creation in progress holds its file open, as here
  const HANDLE held =
      CreateFileW(WideText(dir.File("registry.db.Uv12Wx")).c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const std::set<std::string> kept = {
      "registry.db",       "registry.db.Bk12Up",     "registry.db.backup",
      "registry.db.old",   "registry.db.Yz34Ab.txt", "other.db.Cd56Ef",
      "registry.db.Uv12Wx"};
  test::ExpectOnlyAWriteRemovesLeftovers(dir.Path(), reg.File(), kept, withData);
  CloseHandle(held);
  int32_t n = 0;
  EXPECT_TRUE(reg.ReadInteger(LM, "\\K", "n", n));
}

}  // namespace
}  // namespace gridgoal
