// The login's list and its scan of every record.
#include "players/login.h"

#include "accounts_fixture.h"
#include "players/management.h"

namespace gridgoal::test {
namespace {

constexpr TRootKey LM = TRootKey::LocalMachine;

class LoginTest : public StoreFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(CreatePlayer(Reg, "Ann", "apple"), TCreateOutcome::Created);
    ASSERT_EQ(CreatePlayer(Reg, "bob", ""), TCreateOutcome::Created);
    ASSERT_EQ(CreatePlayer(Reg, "Cid", "Pa55"), TCreateOutcome::Created);
  }
  // A counter changed by hand: the record's tag no longer matches.
  void Tamper(const std::string& subkey) {
    ASSERT_TRUE(Reg.WriteInteger(LM, PlayerKeyPath(subkey), "B_Won", 7));
  }
};

TEST_F(LoginTest, NamesComeInEnumerationOrderWithEmptyNamesMarked) {
  EXPECT_EQ(PlayerNames(Reg), (std::vector<std::string>{"Ann", "bob", "Cid"}));
  ASSERT_TRUE(Reg.WriteString(LM, PlayerKeyPath("2"), "Name", ""));
  ASSERT_EQ(CreatePlayer(Reg, "Ann", "x"), TCreateOutcome::NameTaken);
  EXPECT_EQ(PlayerNames(Reg), (std::vector<std::string>{"Ann", "<no name>", "Cid"}));

  TTempStore empty;
  EXPECT_TRUE(PlayerNames(empty.Reg).empty());
}

TEST_F(LoginTest, AcceptsOnlyTheExactNameAndPassword) {
  struct Case {
    const char* name;
    const char* password;
    TLoginOutcome outcome;
  };
  for (const Case& c : {Case{"Ann", "apple", TLoginOutcome::Accepted},
                        Case{"bob", "", TLoginOutcome::Accepted},
                        Case{"Cid", "Pa55", TLoginOutcome::Accepted},
                        Case{"Ann", "Apple", TLoginOutcome::Refused},  // case-sensitive
                        Case{"ann", "apple", TLoginOutcome::Refused},
                        Case{"Ann", "", TLoginOutcome::Refused},
                        Case{"Bob", "", TLoginOutcome::Refused},
                        Case{"<no name>", "", TLoginOutcome::Refused},
                        Case{"", "", TLoginOutcome::Refused},  // nothing chosen
                        Case{"Dora", "apple", TLoginOutcome::Refused}})
    EXPECT_EQ(Login(Reg, c.name, c.password), c.outcome) << c.name << "/" << c.password;
  EXPECT_EQ(Keys().size(), 3u);  // nothing removed
}

TEST_F(LoginTest, ADamagedRecordFailsEveryLoginAndTheLastOneIsRemoved) {
  ASSERT_EQ(CreatePlayer(Reg, "Dee", "d"), TCreateOutcome::Created);
  const std::string dee = Dump("4");
  Tamper("1");
  Tamper("3");
  // Even the right password of a sound record: the scan finds the damage.
  EXPECT_EQ(Login(Reg, "bob", ""), TLoginOutcome::Damaged);
  // The last damaged record (3) is gone, the highest (4) took its number.
  EXPECT_EQ(Keys(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Dump("3"), dee);
  EXPECT_TRUE(ListSound());
  // One per run: the next login finds record 1.
  EXPECT_EQ(Login(Reg, "Dee", "d"), TLoginOutcome::Damaged);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Name("1"), "Dee");
  EXPECT_EQ(Login(Reg, "Dee", "d"), TLoginOutcome::Accepted);
}

TEST_F(LoginTest, NoPlayersIsNoDamage) {
  TTempStore empty;
  EXPECT_EQ(Login(empty.Reg, "Ann", "apple"), TLoginOutcome::Refused);
  ASSERT_TRUE(empty.Reg.CreateKey(LM, kPlayersKey));
  EXPECT_EQ(Login(empty.Reg, "Ann", "apple"), TLoginOutcome::Refused);
}

}  // namespace
}  // namespace gridgoal::test
