// A whole session as a user has it: an empty store, a new player, a won
// match against Beginner, the counters seen with gridgoal-reg, a new name,
// a new password, a new login and the end of the player.
#include "players/player_store.h"
#include "players/ui/change_pass_form.h"
#include "players/ui/new_player_form.h"
#include "players/ui/rename_form.h"
#include "players_fixture.h"

namespace gridgoal::test {
namespace {

class Session : public PlayersWindowTest {
 protected:
  // Drives whatever dialog comes with the given steps, by its type.
  std::function<int(QDialog&)> Login(const QString& name, const QString& password,
                                     bool createFirst = false) {
    return [=](QDialog& dialog) {
      if (auto* create = qobject_cast<ui::TNewPlayerForm*>(&dialog)) {
        Type(create->Edit1, name);
        Type(create->Edit2, password);
        Type(create->Edit3, password);
        Click(create->Button1);
        return create->result();
      }
      auto& login = dynamic_cast<ui::TLoginForm&>(dialog);
      if (createFirst) Click(login.Button2);
      Select(login.ComboBox1, name);
      Type(login.Edit1, password);
      Click(login.Button1);
      return login.result();
    };
  }
  std::string Query(const std::string& subkey) {
    int status = -1;
    const std::string out =
        Run({"query", "HKLM" + std::string(kPlayersKey) + (subkey.empty() ? "" : "\\" + subkey)},
            &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
};

TEST_F(Session, FromAnEmptyStoreToTheLastGoodbye) {
  // The login at start was refused (nobody to choose); Select Player, then
  // New Player makes Eve, who logs in.
  ui_->OnDialog = Login("Eve", "evergreen", /*createFirst=*/true);
  Trigger(form_->SelectPlayer1);
  ASSERT_EQ(form_->Label5->text(), "Eve");

  // A match against Beginner, won after a minute and a half.
  Trigger(form_->Beginner1);
  ClickPoint(5, 4);
  WaitForComputer(TLevel::Beginner);
  for (int i = 0; i < 90; ++i) form_->Timer1Timer();
  board_->Ball = {1, 4};
  board_->Visited[1][4] = 1;
  ClickPoint(0, 4);
  ASSERT_EQ(ui_->Victories.size(), 1u);
  EXPECT_EQ(ui_->Victories[0].Text, "Eve Wins!");
  const std::string lines = ui_->Victories[0].Lines.toStdString();

  const std::string record = Query("1");
  for (const std::string& line :
       std::vector<std::string>{"Name\tREG_SZ\tEve", "B_Played\tREG_DWORD\t1", "B_Won\tREG_DWORD\t1",
        "B_BestMatch\tREG_DWORD\t" + lines, "B_BestTime\tREG_DWORD\t90",
        "M_Played\tREG_DWORD\t0", "TotalTime\tREG_DWORD\t90"})
    EXPECT_NE(record.find(line + "\n"), std::string::npos) << line << "\n" << record;
  int status = -1;
  EXPECT_NE(Run({"verify"}, &status).find("ok\tHKLM"), std::string::npos);
  EXPECT_EQ(status, 0);

  // A new name and a new password.
  ui_->Answers.push_back(TAnswer::Yes);
  Trigger(form_->New1);
  ui_->OnDialog = [](QDialog& dialog) {
    auto& rename = dynamic_cast<ui::TRenameForm&>(dialog);
    Type(rename.Edit1, "Evelyn");
    Click(rename.Button1);
    return rename.result();
  };
  Trigger(form_->Rename1);
  EXPECT_EQ(form_->Label5->text(), "Evelyn");
  ui_->OnDialog = [](QDialog& dialog) {
    auto& change = dynamic_cast<ui::TChangePassForm&>(dialog);
    Type(change.Edit2, "oak");
    Type(change.Edit3, "oak");
    Click(change.Button1);
    return change.result();
  };
  Trigger(form_->ChangePassword1);

  // The next login needs the new password.
  ui_->Boxes.clear();
  ui_->OnDialog = Login("Evelyn", "evergreen");
  Trigger(form_->SelectPlayer1);
  ASSERT_EQ(ui_->Boxes.size(), 1u);
  EXPECT_EQ(ui_->Boxes[0].Text, "That password is incorrect.");
  ui_->OnDialog = Login("Evelyn", "oak");
  Trigger(form_->SelectPlayer1);
  EXPECT_EQ(form_->Label5->text(), "Evelyn");
  EXPECT_NE(Query("1").find("B_Won\tREG_DWORD\t1\n"), std::string::npos);  // kept

  // Goodbye: the login that follows has nobody left, and Exit ends it all.
  ui_->Answers = {TAnswer::Yes};
  ui_->OnDialog = [](QDialog& dialog) {
    auto& login = dynamic_cast<ui::TLoginForm&>(dialog);
    EXPECT_EQ(login.ComboBox1->count(), 0);
    Click(login.Button3);
    return static_cast<int>(QDialog::Rejected);
  };
  Trigger(form_->Delete1);
  EXPECT_EQ(ui_->Ended, 0);
  EXPECT_EQ(Query(""), "Verification\tREG_SZ\t05\n");
}

}  // namespace
}  // namespace gridgoal::test
