// Backup to a player file and install from one, against a store.
#include "records/player_transfer.h"

#include <filesystem>

#include "players/cp1252.h"
#include "players/login.h"
#include "transfer_fixture.h"

namespace gridgoal::test {
namespace {

TEST_F(TransferTest, ABackupCarriesTheStoredValuesExactly) {
  ASSERT_EQ(BackupPlayer(Reg, "Ann", File("ann.gdr")), TBackupOutcome::Written);
  const std::string bytes = ReadFile(File("ann.gdr"));
  ASSERT_EQ(bytes.size(), 356u);
  TLoadError error;
  const auto record = LoadPlayerFile(File("ann.gdr"), error);
  ASSERT_TRUE(record) << static_cast<int>(error);
  EXPECT_EQ(record->Name, "Ann");
  EXPECT_EQ(record->Password, Text(PlayerKeyPath("1"), "Password"));
  EXPECT_EQ(record->Verification, Text(PlayerKeyPath("1"), kVerificationValue));
  EXPECT_EQ(record->Counters, (std::array<int32_t, 13>{6, 2, -1, -1, 0, 0, -1, -1, 0, 0, -1, -1, 4000}));

  // Installed under a new name on the same store: a second profile with
  // the same statistics and password.
  EXPECT_EQ(InstallPlayer(Reg, *record, "Ann"), TInstallOutcome::NameTaken);
  EXPECT_TRUE(ListSound());
  EXPECT_EQ(InstallPlayer(Reg, *record, "Anne"), TInstallOutcome::Installed);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(Sound("2"));
  EXPECT_TRUE(ListSound());
  EXPECT_EQ(Counter("2", "TotalTime"), 4000);
  EXPECT_EQ(Counter("2", "B_Won"), 2);
  EXPECT_EQ(Login(Reg, "Anne", "apple"), TLoginOutcome::Accepted);
}

TEST_F(TransferTest, ANameBeyondAsciiSurvivesBackupAndInstall) {
  ASSERT_EQ(RenamePlayer(Reg, "Ann", "Zo\xC3\xAB"), TRenameOutcome::Renamed);  // UTF-8
  ASSERT_EQ(BackupPlayer(Reg, "Zo\xC3\xAB", File("zoe.gdr")), TBackupOutcome::Written);
  const std::string bytes = ReadFile(File("zoe.gdr"));
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x03Zo\xEB", 4));  // code page 1252 in the file
  TTempStore other;  // another computer
  TLoadError error;
  const auto record = LoadPlayerFile(File("zoe.gdr"), error);
  ASSERT_TRUE(record) << static_cast<int>(error);
  EXPECT_EQ(InstallPlayer(other.Reg, *record, Cp1252ToUtf8(record->Name)), TInstallOutcome::Installed);
  EXPECT_EQ(other.Name("1"), "Zo\xC3\xAB");
  EXPECT_TRUE(other.Sound("1"));
  EXPECT_EQ(Login(other.Reg, "Zo\xC3\xAB", "apple"), TLoginOutcome::Accepted);
}

TEST_F(TransferTest, AFileNamedBeyondAsciiIsWrittenReplacedAndRead) {
  const std::string folder = File("Zo\xC3\xAB");
  ASSERT_TRUE(std::filesystem::create_directory(PathOf(folder)));
  const std::string file = folder + "/\xC3\xA9quipe \xE2\x82\xAC.gdr";
  for (int round = 0; round < 2; ++round) {  // made, then replaced
    ASSERT_EQ(BackupPlayer(Reg, "Ann", file), TBackupOutcome::Written) << round;
    TLoadError error;
    const auto record = LoadPlayerFile(file, error);
    ASSERT_TRUE(record) << static_cast<int>(error);
    EXPECT_EQ(record->Name, "Ann");
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(PathOf(folder)))
    names.push_back(PathText(entry.path().filename()));
  EXPECT_EQ(names, std::vector<std::string>{"\xC3\xA9quipe \xE2\x82\xAC.gdr"});
}

TEST_F(TransferTest, ADamagedProfileGivesAFileThatShowsIt) {
  ASSERT_TRUE(Reg.WriteInteger(LM, PlayerKeyPath("1"), "B_Won", 5));  // by hand
  ASSERT_EQ(BackupPlayer(Reg, "Ann", File("ann.gdr")), TBackupOutcome::Written);
  TLoadError error;
  EXPECT_FALSE(LoadPlayerFile(File("ann.gdr"), error));
  EXPECT_EQ(error, TLoadError::Corrupted);
}

TEST_F(TransferTest, BackupsThatCouldNeverBeInstalledAreRefused) {
  WriteFile(File("old.gdr"), "an earlier backup");
  struct Case {
    const char* what;
    std::string name;
  };
  ASSERT_EQ(CreatePlayer(Reg, std::string(51, 'L'), ""), TCreateOutcome::Created);
  ASSERT_EQ(CreatePlayer(Reg, "\xC5\x81ukasz", ""), TCreateOutcome::Created);
  // 50 letters, a 20-character password and a long total time make a tag
  // text of 99 characters, and a tag of 202.
  ASSERT_EQ(CreatePlayer(Reg, std::string(50, 'T'), std::string(20, 'p')), TCreateOutcome::Created);
  ASSERT_TRUE(Reg.WriteInteger(LM, PlayerKeyPath("4"), "TotalTime", 2147483647));
  Retag("4", std::string(50, 'T'));
  for (const Case& c : {Case{"a name over 50 bytes", std::string(51, 'L')},
                        Case{"a letter code page 1252 lacks", "\xC5\x81ukasz"},
                        Case{"a tag over 200 characters", std::string(50, 'T')}}) {
    EXPECT_EQ(BackupPlayer(Reg, c.name, File("old.gdr")), TBackupOutcome::CannotWrite) << c.what;
    EXPECT_EQ(ReadFile(File("old.gdr")), "an earlier backup") << c.what;
  }
  EXPECT_EQ(BackupPlayer(Reg, "Nobody", File("none.gdr")), TBackupOutcome::NoPlayer);
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::exists(File("none.gdr"), ec));
  // A folder that cannot hold the file.
  EXPECT_EQ(BackupPlayer(Reg, "Ann", File("missing/ann.gdr")), TBackupOutcome::CannotWrite);
  // Nothing but the files of the test is left in the folder.
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2u);  // the store and old.gdr
}

TEST_F(TransferTest, AProfileWhoseTextsCannotBeReadWritesNoFile) {
  for (const char* value : {"Password", kVerificationValue}) {
    SCOPED_TRACE(value);
    const std::string kept = Text(PlayerKeyPath("1"), value);
    ASSERT_TRUE(Reg.WriteInteger(LM, PlayerKeyPath("1"), value, 7));  // not a text
    try {
      BackupPlayer(Reg, "Ann", File("ann.gdr"));
      ADD_FAILURE() << "no error";
    } catch (const TRegistryError& e) {
      EXPECT_NE(std::string(e.what()).find(value), std::string::npos) << e.what();
    }
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::exists(File("ann.gdr"), ec));
    ASSERT_TRUE(Reg.WriteString(LM, PlayerKeyPath("1"), value, kept));
  }
}

TEST_F(TransferTest, AProfileThatLacksACounterWritesNoFile) {
  ASSERT_TRUE(Reg.DeleteValue(LM, PlayerKeyPath("1"), "M_BestTime"));
  EXPECT_THROW(BackupPlayer(Reg, "Ann", File("ann.gdr")), TRegistryError);
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::exists(File("ann.gdr"), ec));
}

TEST_F(TransferTest, LoadingReadsOnlyAndSaysWhatIsWrong) {
  ASSERT_EQ(BackupPlayer(Reg, "Ann", File("ann.gdr")), TBackupOutcome::Written);
  const std::string good = ReadFile(File("ann.gdr"));
  // A read-only file installs.
  std::filesystem::permissions(PathOf(File("ann.gdr")), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::group_read |
                                                            std::filesystem::perms::others_read);
  TLoadError error;
  EXPECT_TRUE(LoadPlayerFile(File("ann.gdr"), error));
  WriteFile(File("short.gdr"), good.substr(0, 300));
  WriteFile(File("long.gdr"), good + std::string(100, 'x'));
  std::string badLength = good;
  badLength[102] = static_cast<char>(250);
  WriteFile(File("length.gdr"), badLength);
  struct Case {
    const char* file;
    TLoadError error;
  };
  for (const Case& c : {Case{"long.gdr", TLoadError::None}, Case{"short.gdr", TLoadError::Short},
                        Case{"length.gdr", TLoadError::Corrupted},
                        Case{"missing.gdr", TLoadError::CannotOpen}, Case{"", TLoadError::CannotOpen}}) {
    EXPECT_EQ(LoadPlayerFile(c.file[0] ? File(c.file) : Folder(), error).has_value(),
              c.error == TLoadError::None)
        << c.file;
    EXPECT_EQ(error, c.error) << c.file;
  }
}

TEST_F(TransferTest, ACraftedNameIsReadAsATextControlShowsIt) {
  // "Ann", a zero byte, "x": the tag is right for those five bytes.
  WriteFile(File("zero.gdr"), CraftedFile(std::string("Ann\0x", 5), "z"));
  TLoadError error;
  const auto record = LoadPlayerFile(File("zero.gdr"), error);
  ASSERT_TRUE(record) << static_cast<int>(error);
  EXPECT_EQ(record->Name, "Ann");
  // "Ann" is taken here: the names collide once the rest is gone.
  const std::string before = DumpAll();
  EXPECT_EQ(InstallPlayer(Reg, *record, record->Name), TInstallOutcome::NameTaken);
  EXPECT_EQ(DumpAll(), before);
  // The whole bytes as a name would make a record whose tag never
  // verifies: the store refuses it and writes nothing.
  EXPECT_THROW(InstallPlayer(Reg, *record, std::string("Ann\0x", 5)), TRegistryError);
  EXPECT_EQ(DumpAll(), before);
  EXPECT_EQ(InstallPlayer(Reg, *record, "Anne"), TInstallOutcome::Installed);
  EXPECT_TRUE(Sound("2"));
  EXPECT_EQ(Login(Reg, "Anne", "z"), TLoginOutcome::Accepted);

  // Control characters come as they are (the install window asks for a
  // name it accepts).
  WriteFile(File("control.gdr"), CraftedFile("A\x01\tB\r", ""));
  const auto control = LoadPlayerFile(File("control.gdr"), error);
  ASSERT_TRUE(control);
  EXPECT_EQ(control->Name, "A\x01\tB\r");
}

TEST_F(TransferTest, InstallOnAComputerWithoutAStoreYet) {
  ASSERT_EQ(BackupPlayer(Reg, "Ann", File("ann.gdr")), TBackupOutcome::Written);
  TLoadError error;
  const auto record = LoadPlayerFile(File("ann.gdr"), error);
  ASSERT_TRUE(record);
  TTempStore fresh;
  EXPECT_EQ(InstallPlayer(fresh.Reg, *record, "Ann"), TInstallOutcome::Installed);
  EXPECT_EQ(fresh.Keys(), std::vector<std::string>{"1"});
  EXPECT_EQ(fresh.Text(kPlayersKey, kVerificationValue), "029A75C711");
  // Names that differ only in case are two players; a long name installs whole.
  EXPECT_EQ(InstallPlayer(fresh.Reg, *record, "ANN"), TInstallOutcome::Installed);
  EXPECT_EQ(InstallPlayer(fresh.Reg, *record, "Annabel-Lee Smith"), TInstallOutcome::Installed);
  EXPECT_EQ(fresh.Name("3"), "Annabel-Lee Smith");
  EXPECT_TRUE(fresh.Sound("3"));
}

}  // namespace
}  // namespace gridgoal::test
