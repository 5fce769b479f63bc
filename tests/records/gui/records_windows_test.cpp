// High scores, player information, backup and the install window, through
// their controls.
#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

#include "app/ui/services.h"
#include "players/management.h"
#include "players/player_store.h"
#include "players/scramble.h"
#include "players/ui/login_form.h"
#include "records/high_scores.h"
#include "records/player_info.h"
#include "records/player_transfer.h"
#include "records/ui/high_scores_form.h"
#include "records/ui/install_form.h"
#include "records/ui/player_info_form.h"
#include "support/gui_fixture.h"

namespace gridgoal::test {
namespace {

// Shorthand for the local-machine root, which every registry read and write in these tests uses.
constexpr TRootKey LM = TRootKey::LocalMachine;

// A player with statistics: Beginner and Medium played, won, best match,
// best time; tagged as the program would.
struct TPlayer {
  std::string name;
  // Played, Won, BestMatch, BestTime, in the order AddPlayer writes them; -1 for best match or
  // best time is what the windows show as an empty cell or "_".
  std::array<int32_t, 4> beginner{0, 0, -1, -1};
  std::array<int32_t, 4> medium{0, 0, -1, -1};
  // Seconds; for example 90061 is 86400 + 3600 + 60 + 1, shown as one day, one hour, one minute
  // and one second.
  int32_t totalTime = 0;
};

// Creates the player with password "pw", then writes its Beginner and Medium values by name under
// the key FindPlayerKey returns.
void AddPlayer(const TRegistry& reg, const TPlayer& p) {
  ASSERT_EQ(CreatePlayer(reg, p.name, "pw"), TCreateOutcome::Created);
  const std::string key = FindPlayerKey(reg, p.name);
  const char* values[4] = {"Played", "Won", "BestMatch", "BestTime"};
  for (int i = 0; i < 4; ++i) {
    reg.WriteInteger(LM, key, std::string("B_") + values[i], p.beginner[i]);
    reg.WriteInteger(LM, key, std::string("M_") + values[i], p.medium[i]);
  }
  reg.WriteInteger(LM, key, "TotalTime", p.totalTime);
  // The tag is written after every value it is computed from, so the record passes its check as
  // one the program made.
  reg.WriteString(LM, key, kVerificationValue, PlayerTag(reg, p.name));
}

// Fills the store file given by the fixture with the players a subclass returns from Players().
// Reg() hands tests the main form's own registry, so their writes reach the same store the windows
// read.
class RecordsWindows : public MainFormTest {
 protected:
  virtual std::vector<TPlayer> Players() const { return {}; }
  void PrepareStore(const std::string& file) override {
    const TRegistry reg(file);
    for (const TPlayer& p : Players()) AddPlayer(reg, p);
  }
  const TRegistry& Reg() { return form_->Registry(); }
};

class HighScores : public RecordsWindows {
 protected:
  // A player is ranked only with at least five played and at least one win; accuracy is Won /
  // Played, for example Cid 6 / 9 = 66.67 %.
  std::vector<TPlayer> Players() const override {
    return {{"Ann", {10, 5, 41, 95}, {5, 1, 0, 3599}},   // 50 %, 20 %
            {"Bob", {10, 5, 30, 3600}},                  // 50 %
            {"Cid", {9, 6, -1, -1}, {5, 5, 7, 20}},      // 66.67 %, 100 %
            {"Dee", {4, 4, 1, 1}},                       // four matches: not ranked
            {"Eve", {10, 0, -1, -1}},                    // no win: not ranked
            {"Fay", {10, 5, 12, 12}}};                   // 50 %, after Ann and Bob
  }
  // Collects the texts of one column's cells, top row first, for comparison as a list.
  static QStringList Texts(std::initializer_list<QLabel*> cells) {
    QStringList texts;
    for (QLabel* cell : cells) texts << cell->text();
    return texts;
  }
};

TEST_F(HighScores, RankTheBestThreeOfEachLevel) {
  ui::THighScoresForm scores(Reg(), form_.get());
  EXPECT_EQ(scores.windowTitle(), "High Scores");
  EXPECT_EQ(scores.size(), QSize(377, 353));
  EXPECT_EQ(scores.Panel1->geometry(), QRect(16, 72, 345, 225));
  EXPECT_EQ(scores.Button1->geometry(), QRect(288, 320, 75, 23));
  EXPECT_EQ(scores.Label10->geometry(), QRect(16, 304, 249, 41));
  EXPECT_TRUE(scores.Label10->text().startsWith("        You have to play at least five"));
  EXPECT_EQ(scores.Label7->geometry(), QRect(40, 56, 84, 13));
  EXPECT_EQ(scores.Label38->geometry(), QRect(40, 200, 84, 13));
  EXPECT_EQ(scores.Label53->pos(), QPoint(272, 200));
  EXPECT_EQ(QFontInfo(scores.Label1->font()).family(), "Roboto Condensed");

  // Beginner: Ann, then Bob (equal, so after her); Cid's 66.67 % exchanges
  // with Ann, who then comes after Bob. Fay, also at 50 %, comes too late
  // to get in.
  EXPECT_EQ(Texts({scores.Label7, scores.Label8, scores.Label9}),
            QStringList({"Cid", "Bob", "Ann"}));
  // Accuracy keeps two decimals: 6 / 9 gives "66.67%", 5 / 10 gives "50.00%".
  EXPECT_EQ(Texts({scores.Label12, scores.Label13, scores.Label14}),
            QStringList({"66.67%", "50.00%", "50.00%"}));
  // Cid's best match of -1 leaves his cell empty, while a real count is shown as "N lines".
  EXPECT_EQ(Texts({scores.Label17, scores.Label18, scores.Label19}),
            QStringList({"", "30 lines", "41 lines"}));
  // Ann's 95 seconds splits into 1 minute and 35 seconds.
  EXPECT_EQ(Texts({scores.Label22, scores.Label23, scores.Label24}),
            QStringList({"", "", "1 min 35 sec"}));  // Bob's 3600 s is over the hour
  // Medium: Cid 100 %, Ann 20 %, and an empty third row.
  EXPECT_EQ(Texts({scores.Label36, scores.Label37, scores.Label38}),
            QStringList({"Cid", "Ann", ""}));
  EXPECT_EQ(Texts({scores.Label41, scores.Label42, scores.Label43}),
            QStringList({"100.00%", "20.00%", ""}));
  // A best match of 0 is a real value and shows as "0 lines", unlike -1.
  EXPECT_EQ(Texts({scores.Label46, scores.Label47, scores.Label48}),
            QStringList({"7 lines", "0 lines", ""}));
  // 3599 seconds is 59 × 60 + 59, the longest time still shown.
  EXPECT_EQ(Texts({scores.Label51, scores.Label52, scores.Label53}),
            QStringList({"20 sec", "59 min 59 sec", ""}));
  // The empty third Medium row's name is disabled, so it cannot be clicked; a filled one stays
  // enabled.
  EXPECT_FALSE(scores.Label38->isEnabled());
  EXPECT_TRUE(scores.Label37->isEnabled());
  // Every ranked name fits its fixed cell.
  for (QLabel* cell : {scores.Label7, scores.Label8, scores.Label9})
    EXPECT_LE(QFontMetrics(cell->font()).horizontalAdvance(cell->text()), 84);
}

TEST_F(HighScores, ANameLightsUpAndOpensItsInformation) {
  ui::THighScoresForm scores(Reg(), form_.get());
  // The window is shown, so enter, leave and click events reach its labels, without appearing on
  // screen.
  scores.setAttribute(Qt::WA_DontShowOnScreen);
  scores.show();
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(scores.Label8, &enter);
  EXPECT_EQ(scores.Label8->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_TRUE(scores.Label8->font().underline());
  EXPECT_EQ(scores.Label8->cursor().shape(), Qt::PointingHandCursor);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(scores.Label8, &leave);
  EXPECT_FALSE(scores.Label8->font().underline());
  EXPECT_NE(scores.Label8->palette().color(QPalette::WindowText), QColor(0, 0, 255));

  QString caption, played;
  // Stands in for the modal run of the player information window: reads its caption and Beginner
  // played cell, then closes it as accepted.
  ui_->OnDialog = [&](QDialog& dialog) {
    auto& info = dynamic_cast<ui::TPlayerInfoForm&>(dialog);
    caption = info.windowTitle();
    played = info.Label8->text();
    return static_cast<int>(QDialog::Accepted);
  };
  QTest::mouseClick(scores.Label8, Qt::LeftButton);
  EXPECT_EQ(caption, "Bob High Score");
  EXPECT_EQ(played, "10");
  // An empty (disabled) name opens nothing.
  ui_->Dialogs.clear();
  QTest::mouseClick(scores.Label38, Qt::LeftButton);
  EXPECT_TRUE(ui_->Dialogs.empty());
}

TEST_F(HighScores, ADamagedRecordShowsNothingAndEndsTheProgram) {
  // Key 6 is Fay's, the sixth player made; changing her M_Won without a new tag makes her record
  // fail its check, so High Scores stops before its window is made.
  ASSERT_TRUE(Reg().WriteInteger(LM, PlayerKeyPath("6"), "M_Won", 3));
  ui_->Boxes.clear();
  ui_->Dialogs.clear();
  Trigger(form_->HighScores1);
  EXPECT_TRUE(ui_->Dialogs.empty());
  ASSERT_EQ(ui_->Boxes.size(), 1u);
  EXPECT_EQ(ui_->Boxes[0].Text,
            "Windows Registry Integrity Error.\rOne or more players are corrupted, try to start "
            "application again.");
  // Counts how often the program was ended.
  EXPECT_EQ(ui_->Ended, 1);
}

class HighScoresLongNames : public RecordsWindows {
 protected:
  std::vector<TPlayer> Players() const override {
    // Christopher wins 6 of 10 (60 %) and ranks before the twelve W's at 50 %.
    return {{"WWWWWWWWWWWW", {10, 5, 41, 95}}, {"Christopher", {10, 6, 30, 100}}};
  }
};

TEST_F(HighScoresLongNames, ANameFillsItsColumnAndIsCutWithAnEllipsisBeyond) {
  ui::THighScoresForm scores(Reg(), form_.get());
  ASSERT_EQ(scores.Label7->text(), "Christopher");
  ASSERT_EQ(scores.Label8->text(), "WWWWWWWWWWWW");
  EXPECT_TRUE(ShowsWholeText(scores.Label7));
  EXPECT_GE(scores.Label7->width(),
            QFontMetrics(scores.Label7->font()).horizontalAdvance(scores.Label7->text()));
  EXPECT_TRUE(scores.Label7->toolTip().isEmpty());
  // Too wide for the room before the accuracy column: an ellipsis, and the
  // whole name in the tool tip and behind a click.
  EXPECT_EQ(scores.Label8->pos(), QPoint(40, 72));
  // The long name is cut before the accuracy column starts, so the two never overlap.
  EXPECT_LT(scores.Label8->geometry().right(), scores.Label13->x());
  // U+2026 is the horizontal ellipsis drawn where the name is cut.
  EXPECT_TRUE(scores.Label8->DrawnText().endsWith(QChar(0x2026)))
      << scores.Label8->DrawnText().toStdString();
  EXPECT_EQ(scores.Label8->toolTip(), "WWWWWWWWWWWW");
  QString caption;
  ui_->OnDialog = [&](QDialog& dialog) {
    caption = dialog.windowTitle();
    return static_cast<int>(QDialog::Accepted);
  };
  QTest::mouseClick(scores.Label8, Qt::LeftButton);
  EXPECT_EQ(caption, "WWWWWWWWWWWW High Score");
}

// Players() is left empty, so the store holds no players at all.
class EmptyHighScores : public RecordsWindows {};

TEST_F(EmptyHighScores, WithoutPlayersEveryCellIsEmpty) {
  ui::THighScoresForm scores(Reg(), form_.get());
  for (QLabel* cell : {static_cast<QLabel*>(scores.Label7), static_cast<QLabel*>(scores.Label38)}) {
    EXPECT_EQ(cell->text(), "");
    EXPECT_FALSE(cell->isEnabled());
  }
  for (QLabel* cell : {scores.Label12, scores.Label19, scores.Label53}) EXPECT_EQ(cell->text(), "");
}

class PlayerInformation : public RecordsWindows {
 protected:
  std::vector<TPlayer> Players() const override {
    // New keeps every default; Old has Beginner, Medium and a total time of 90061 seconds.
    return {{"New"}, {"Old", {7, 3, 33, 3600}, {2, 1, 0, 59}, 90061}};
  }
  // Maps a level (0 Beginner, 1 Medium, 2 the third) to its cells in the order played, won, best
  // time, best match.
  std::vector<QString> Row(const ui::TPlayerInfoForm& f, int level) {
    QLabel* cells[3][4] = {{f.Label8, f.Label12, f.Label19, f.Label23},
                           {f.Label9, f.Label13, f.Label20, f.Label24},
                           {f.Label10, f.Label14, f.Label21, f.Label25}};
    std::vector<QString> row;
    for (QLabel* cell : cells[level]) row.push_back(cell->text());
    return row;
  }
};

TEST_F(PlayerInformation, ANewPlayerAndOneWithDaysOfPlay) {
  // The information window reads this name when it is built to choose whose record it shows.
  ui::SelectedPlayerName = "New";
  ui::TPlayerInfoForm fresh(Reg(), form_.get());
  EXPECT_EQ(fresh.windowTitle(), "New High Score");
  EXPECT_EQ(fresh.size(), QSize(385, 305));
  EXPECT_EQ(fresh.Label30->text(), "New");
  // geometry().right() is the last pixel inside the label, so adding 1 gives the right edge the
  // name is aligned to.
  EXPECT_EQ(fresh.Label30->geometry().right() + 1, 367);  // its right edge
  EXPECT_TRUE(fresh.Label30->alignment() & Qt::AlignRight);
  EXPECT_EQ(fresh.Label30->palette().color(QPalette::WindowText), QColor(0, 0, 128));
  for (int level = 0; level < 3; ++level)
    EXPECT_EQ(Row(fresh, level), (std::vector<QString>{"0", "0", "_", "_"}));
  EXPECT_EQ(fresh.Label29->text(), "0 sec");
  EXPECT_TRUE(fresh.Label1->text().startsWith("        Reinstalling Windows"));

  ui::SelectedPlayerName = "Old";
  ui::TPlayerInfoForm old(Reg(), form_.get());
  // Old's Beginner time of 3600 seconds is over the hour, so it shows "_" like an unset one.
  EXPECT_EQ(Row(old, 0), (std::vector<QString>{"7", "3", "_", "33 lines"}));
  EXPECT_EQ(Row(old, 1), (std::vector<QString>{"2", "1", "59 sec", "0 lines"}));
  EXPECT_EQ(Row(old, 2), (std::vector<QString>{"0", "0", "_", "_"}));
  // Totals over the levels: played 7 + 2 = 9, and on the next line won 3 + 1 = 4.
  EXPECT_EQ(old.Label17->text(), "9");
  EXPECT_EQ(old.Label18->text(), "4");
  EXPECT_EQ(old.Label29->text(), "1 day 1 h 1 min 1 sec");

  // Nobody by that name: the layout's values, and the name all the same.
  ui::SelectedPlayerName = "A much longer name";
  // The label widens to the left to fit the longer name, keeping its right edge at 367.
  ui::TPlayerInfoForm nobody(Reg(), form_.get());
  EXPECT_EQ(nobody.windowTitle(), "A much longer name High Score");
  EXPECT_EQ(nobody.Label30->geometry().right() + 1, 367);
  EXPECT_GE(nobody.Label30->width(),
            QFontMetrics(nobody.Label30->font()).horizontalAdvance(nobody.Label30->text()));
  EXPECT_EQ(Row(nobody, 0), (std::vector<QString>{"0", "0", "_", "_"}));
}

TEST_F(PlayerInformation, ADamagedRecordAnywhereShowsNothingAndEndsTheProgram) {
  // Key 1 belongs to New, not to the current player Old: the check covers every record, so even
  // Old's high score is refused.
  ASSERT_TRUE(Reg().WriteInteger(LM, PlayerKeyPath("1"), "A_Won", 1));  // New's, by hand
  form_->Label5->setText("Old");
  ui_->Boxes.clear();
  ui_->Dialogs.clear();
  Trigger(form_->HighScore1);
  EXPECT_TRUE(ui_->Dialogs.empty());
  ASSERT_EQ(ui_->Boxes.size(), 1u);
  EXPECT_EQ(ui_->Boxes[0].Text,
            "Windows Registry Integrity Error.\rHigh Score is corrupted, try to start application "
            "again.");
  EXPECT_EQ(ui_->Boxes[0].Kind, TBeep::Hand);
  EXPECT_EQ(ui_->Ended, 1);
}

TEST_F(PlayerInformation, HighScoreOpensTheCurrentPlayers) {
  // HighScore1 opens the information of the name in Label5, the main window's current player.
  form_->Label5->setText("Old");
  QString caption;
  ui_->OnDialog = [&](QDialog& dialog) {
    caption = dialog.windowTitle();
    return static_cast<int>(QDialog::Accepted);
  };
  Trigger(form_->HighScore1);
  EXPECT_EQ(caption, "Old High Score");
}

class BackupAndInstall : public RecordsWindows {
 protected:
  std::vector<TPlayer> Players() const override {
    // Maximilian Longname has 19 characters, more than the install edit lets a user type.
    return {{"Ann", {6, 2, 40, 90}, {}, 500}, {"Maximilian Longname"}};
  }
  // Holds the files the tests write; the directory and its files go away with the fixture.
  QTemporaryDir files_;
  std::string File(const char* name) { return files_.filePath(name).toStdString(); }
};

TEST_F(BackupAndInstall, TheSaveDialogAsksThenTheFileIsWritten) {
  form_->Label5->setText("Ann");
  std::vector<ui::TSaveRequest> asked;
  // Records each request, gives a path the first time and an empty string, taken as cancel, the
  // second time.
  ui::Services().SaveFileName = [&](const ui::TSaveRequest& r) {
    asked.push_back(r);
    return asked.size() == 1 ? QString::fromStdString(File("ann.gdr")) : QString();
  };
  Trigger(form_->Backup1);
  Trigger(form_->Backup1);  // cancelled
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].Title, "Player Backup");
  EXPECT_EQ(asked[0].Filter, "Gridgoal Players (*.gdr)|*.gdr|All Files (*.*)|*.*");
  EXPECT_EQ(asked[0].DefaultSuffix, "gdr");
  EXPECT_EQ(asked[0].FileName, "");
  // The second dialog starts from the file chosen the first time.
  EXPECT_EQ(asked[1].FileName, QString::fromStdString(File("ann.gdr")));  // remembered
  // 356 bytes is the player file's fixed size.
  EXPECT_EQ(QFile(QString::fromStdString(File("ann.gdr"))).size(), 356);
  EXPECT_TRUE(ui_->Boxes.empty());

  // A file that cannot be made.
  form_->Backup1Accept(QString::fromStdString(File("no/such/folder/ann.gdr")));
  ASSERT_EQ(ui_->Boxes.size(), 1u);
  EXPECT_EQ(ui_->Boxes[0].Text, "Error writing to file.");
  EXPECT_EQ(ui_->Boxes[0].Kind, TBeep::Hand);
}

TEST_F(BackupAndInstall, TheInstallWindowInItsThreeStates) {
  form_->Label5->setText("Ann");
  form_->Backup1Accept(QString::fromStdString(File("ann.gdr")));
  QFile::copy(QString::fromStdString(File("ann.gdr")), QString::fromStdString(File("bad.gdr")));
  {
    QFile bad(QString::fromStdString(File("bad.gdr")));
    ASSERT_TRUE(bad.open(QIODevice::ReadWrite));
    // Offset 310 lies inside the counters, which start at byte 304, so the tag no longer matches
    // them.
    bad.seek(310);
    bad.write("\x7F");
  }
  QFile::copy(QString::fromStdString(File("ann.gdr")), QString::fromStdString(File("short.gdr")));
  // 100 bytes is less than the 356 a player file needs, so reading ends early.
  QFile(QString::fromStdString(File("short.gdr"))).resize(100);

  // Empty: wrong arguments (nothing said), a file that will not open, a
  // short one, a corrupted one.
  struct Case {
    QStringList args;
    QString box;
  };
  const QString dir = files_.path();
  // The first three argument lists are refused without a box: no "/install", the switch in
  // capitals, or an extra argument.
  for (const Case& c : {Case{{dir + "/ann.gdr"}, ""}, Case{{"/INSTALL", dir + "/ann.gdr"}, ""},
                        Case{{"/install", dir + "/ann.gdr", "x"}, ""},
                        Case{{"/install", dir + "/missing.gdr"}, "Error opening file."},
                        Case{{"/install", dir + "/short.gdr"}, "Read beyond end of file"},
                        Case{{"/install", dir + "/bad.gdr"}, "File is corrupted."}}) {
    ui_->Boxes.clear();
    ui::TInstallForm install(c.args);
    EXPECT_EQ(install.Edit1->text(), "") << c.args.join(' ').toStdString();
    EXPECT_FALSE(install.Button1->isEnabled());
    ASSERT_EQ(ui_->Boxes.size(), c.box.isEmpty() ? 0u : 1u) << c.args.join(' ').toStdString();
    if (!c.box.isEmpty()) {
      EXPECT_EQ(ui_->Boxes[0].Text, c.box);
      EXPECT_EQ(ui_->Boxes[0].Kind, TBeep::Hand);
    }
  }

  // Loaded, then Installed under a new name on the same store.
  ui_->Boxes.clear();
  ui::TInstallForm install({"/install", dir + "/ann.gdr"});
  EXPECT_EQ(install.windowTitle(), "Gridgoal Player Install");
  EXPECT_EQ(install.size(), QSize(297, 169));
  EXPECT_EQ(install.Edit1->geometry(), QRect(16, 88, 121, 21));
  EXPECT_EQ(install.Button1->geometry(), QRect(128, 136, 75, 23));
  EXPECT_EQ(install.Button2->geometry(), QRect(208, 136, 75, 23));
  EXPECT_EQ(install.Edit1->text(), "Ann");
  ASSERT_TRUE(install.Button1->isEnabled());
  install.setAttribute(Qt::WA_DontShowOnScreen);
  install.show();
  // The file's name is Ann, who is already in the store, so the window stays open.
  QTest::mouseClick(install.Button1, Qt::LeftButton);  // Ann is here already
  ASSERT_EQ(ui_->Boxes.size(), 1u);
  EXPECT_EQ(ui_->Boxes[0].Text, "Player already exists.");
  EXPECT_TRUE(install.isVisible());
  install.Edit1->clear();
  // The edit takes at most 12 characters, so "Annabel of L" is what remains.
  QTest::keyClicks(install.Edit1, "Annabel of Lyme");  // typing stops at 12
  EXPECT_EQ(install.Edit1->text(), "Annabel of L");
  QTest::mouseClick(install.Button1, Qt::LeftButton);
  ASSERT_EQ(ui_->Boxes.size(), 2u);
  EXPECT_EQ(ui_->Boxes[1].Text, "Player Annabel of L was successful installed on this computer.");
  EXPECT_EQ(ui_->Boxes[1].Kind, TBeep::Asterisk);
  EXPECT_FALSE(install.isVisible());
  const std::string key = FindPlayerKey(Reg(), "Annabel of L");
  // Keys are numbered in creation order, and this is the third player after Ann and Maximilian
  // Longname.
  EXPECT_EQ(key, PlayerKeyPath("3"));
  // Sound means the installed record passes the same check the windows apply.
  EXPECT_EQ(CheckPlayerRecord(Reg(), key), TRecordState::Sound);

  // A name longer than twelve from a file is shown whole.
  form_->Label5->setText("Maximilian Longname");
  form_->Backup1Accept(QString::fromStdString(File("max.gdr")));
  ui::TInstallForm longer({"/install", dir + "/max.gdr"});
  // The 12-character limit only stops typing; a name loaded from a file is shown in full.
  EXPECT_EQ(longer.Edit1->text(), "Maximilian Longname");
  int32_t won = 0;
  // The installed player takes its counters from Ann's file: her 2 Beginner wins.
  Reg().ReadInteger(LM, key, "B_Won", won);
  EXPECT_EQ(won, 2);
}

// A player file made by hand: the name as the file holds it, and the tag
// those values need.
void WriteCraftedFile(const QString& file, const std::string& name) {
  TPlayerFileRecord record;
  record.Name = name;
  // Stored in the encoded form the store keeps, not as typed.
  record.Password = EncodePassword("pw");
  record.Counters = kNewPlayerCounters;
  // Computed over exactly these fields, so the reader accepts the file whatever bytes the name
  // holds.
  record.Verification = PlayerFileTag(record);
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  const std::string bytes = *EncodePlayerFile(record);
  out.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

TEST_F(BackupAndInstall, CraftedFilesNeverInstallADamagedProfile) {
  const QString message =
      "Player names and passwords can use only Western European letters, digits and signs.";
  const QString zero = files_.filePath("zero.gdr"), control = files_.filePath("control.gdr");
  // The explicit length keeps the embedded zero byte, giving the five bytes 'A', 'n', 'n', 0, 'x'.
  WriteCraftedFile(zero, std::string("Ann\0x", 5));
  // A name holding the control characters 0x01 and tab.
  WriteCraftedFile(control, "Bo\x01\tb");

  // The name ends at its zero byte, as the edit shows it: "Ann", who is
  // here already. Another name installs a sound profile.
  ui::TInstallForm install({"/install", zero});
  install.setAttribute(Qt::WA_DontShowOnScreen);
  install.show();
  EXPECT_EQ(install.Edit1->text(), "Ann");
  QTest::mouseClick(install.Button1, Qt::LeftButton);
  ASSERT_EQ(ui_->Boxes.size(), 1u);
  EXPECT_EQ(ui_->Boxes[0].Text, "Player already exists.");
  // Spaces only add no box, while a letter outside code page 1252 adds one, which is why exactly
  // two boxes are expected after this.
  for (const QString& refused : {QString("  "), QString::fromUtf8("\u0141ukasz")}) {
    install.Edit1->setText(refused);  // spaces only: nothing; beyond the code page: the box
    QTest::mouseClick(install.Button1, Qt::LeftButton);
  }
  ASSERT_EQ(ui_->Boxes.size(), 2u);
  EXPECT_EQ(ui_->Boxes[1].Text, message);
  install.Edit1->setText("Annie");
  QTest::mouseClick(install.Button1, Qt::LeftButton);
  EXPECT_EQ(CheckPlayerRecord(Reg(), FindPlayerKey(Reg(), "Annie")), TRecordState::Sound);

  // Control characters: the box, until the name is one a player can have.
  ui_->Boxes.clear();
  ui::TInstallForm controls({"/install", control});
  controls.setAttribute(Qt::WA_DontShowOnScreen);
  controls.show();
  QTest::mouseClick(controls.Button1, Qt::LeftButton);
  ASSERT_EQ(ui_->Boxes.size(), 1u);
  EXPECT_EQ(ui_->Boxes[0].Text, message);
  EXPECT_TRUE(controls.isVisible());
  controls.Edit1->setText("Bob");
  QTest::mouseClick(controls.Button1, Qt::LeftButton);
  EXPECT_FALSE(controls.isVisible());
  EXPECT_EQ(CheckPlayerRecord(Reg(), FindPlayerKey(Reg(), "Bob")), TRecordState::Sound);
  // Across all these refusals and installs, every record in the store still passes its check.
  for (const auto& record : VerifyPlayerStore(Reg()).Records)
    EXPECT_TRUE(record.Sound) << record.Name;
}

// A player file installed on a computer that has no player store yet: the
// install makes the store, and neither it nor the main window's start
// afterwards sets the desktop up (the file type is registered only by a
// main window that makes the store itself).
class InstallBeforeTheFirstStart : public MainFormTest {
 protected:
  // Runs before the main window is made: the store file must not exist yet, and installing Zoe has
  // to create it.
  void PrepareUi() override {
    ASSERT_FALSE(QFileInfo::exists(QString::fromStdString(StoreFile())));
    const QString file = files_.filePath("zoe.gdr");
    WriteCraftedFile(file, "Zoe");
    ui::TInstallForm install({"/install", file});
    install.setAttribute(Qt::WA_DontShowOnScreen);
    install.show();
    QTest::mouseClick(install.Button1, Qt::LeftButton);
    ASSERT_EQ(ui_->Boxes.size(), 1u);
    ASSERT_EQ(ui_->Boxes[0].Text, "Player Zoe was successful installed on this computer.");
  }
  QTemporaryDir files_;
};

TEST_F(InstallBeforeTheFirstStart, NeitherItNorTheMainWindowRegistersTheFileType) {
  // Zoe is the first player in the new store, so she gets key 1.
  EXPECT_EQ(FindPlayerKey(form_->Registry(), "Zoe"), PlayerKeyPath("1"));
  // Counts how often a main window did its first-start setup.
  EXPECT_EQ(ui_->FirstStarts, 0);
  // The first form is destroyed before the second is made, so the second start finds an existing
  // store.
  form_.reset();
  form_ = CreateForm();  // a second start
  EXPECT_EQ(ui_->FirstStarts, 0);
}

TEST_F(BackupAndInstall, AnEmptyInstallWindowStartsOnCancel) {
  // Without "/install" the window opens empty, with Install disabled.
  ui::TInstallForm install(QStringList{"x"});
  ASSERT_TRUE(ShowActive(&install));
  // Focus goes to Button2, the cancel button, since Button1 cannot take it; Return then closes the
  // window.
  EXPECT_EQ(QApplication::focusWidget(), install.Button2);
  PressKey(&install, Qt::Key_Return);
  EXPECT_FALSE(install.isVisible());
}

TEST_F(BackupAndInstall, EnterPressesTheFocusedButtonAndEscCancels) {
  form_->Label5->setText("Ann");
  form_->Backup1Accept(QString::fromStdString(File("ann.gdr")));
  const QStringList args = {"/install", QString::fromStdString(File("ann.gdr"))};
  struct Case {
    const char* focus;
    int key;
    std::vector<QString> clicked;
    bool installs;
  };
  int made = 0;
  // Enter presses the focused button, or Button1 when the edit has focus; Esc closes the window
  // without any click.
  for (const Case& c : {Case{"Button2", Qt::Key_Return, {"Button2"}, false},
                        Case{"Edit1", Qt::Key_Escape, {}, false},
                        Case{"Button1", Qt::Key_Return, {"Button1"}, true},
                        Case{"Edit1", Qt::Key_Return, {"Button1"}, true}}) {
    SCOPED_TRACE(std::string(c.focus) + (c.key == Qt::Key_Escape ? " Esc" : " Enter"));
    ui::TInstallForm install(args);
    // Each round installs a new name, Ann1 to Ann4, so none collides with Ann or with an earlier
    // round.
    const QString name = QStringLiteral("Ann%1").arg(++made);
    install.Edit1->setText(name);
    ASSERT_TRUE(ShowActive(&install));
    EXPECT_EQ(QApplication::focusWidget(), install.Button1);  // first in the tab order
    ASSERT_TRUE(TabTo(install.findChild<QWidget*>(c.focus)));
    // ClickedWhile gives the names of the buttons clicked while the key is pressed.
    EXPECT_EQ(ClickedWhile(&install, [&] { PressKey(&install, c.key); }), c.clicked);
    // FindPlayerKey gives kNoKey for a name that is not in the store.
    EXPECT_EQ(FindPlayerKey(Reg(), name.toStdString()) != kNoKey, c.installs);
    EXPECT_FALSE(install.isVisible());  // installed, or cancelled
  }
}

}  // namespace
}  // namespace gridgoal::test
