// The main window's start-up check of the player store.
#include <QFile>

#include "players/player_store.h"
#include "players/registry.h"
#include "support/gui_fixture.h"

namespace gridgoal::test {
namespace {

// The box text is compared whole, so the carriage return inside it must match too.
const QString kIntegrityWarning = QStringLiteral(
    "Windows Registry Integrity Error.\rThe problem will be corrected. Please restart application.");

// A file that cannot be opened reads as an empty array instead of failing here.
QByteArray FileBytes(const std::string& file) {
  QFile f(QString::fromStdString(file));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// On a fresh store the form keeps running with no box, and the players key gets a verification
// value holding "05", the tag of the empty list.
TEST_F(MainFormTest, FirstStartCreatesThePlayersKeyWithTheEmptyListTag) {
  EXPECT_FALSE(form_->ShouldEnd());
  EXPECT_TRUE(ui_->Boxes.empty());
  const TRegistry registry(StoreFile());
  std::string tag;
  ASSERT_TRUE(registry.ReadText(TRootKey::LocalMachine, kPlayersKey, kVerificationValue, tag));
  EXPECT_EQ(tag, "05");
}

// A store with two players whose list tag has been tampered with (or lost).
class DamagedListTag : public MainFormTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Two players are made, then key "1" is deleted. The parameter true removes the tag; false
  // overwrites it with the empty-list tag "05", which no longer fits the one player left.
  void PrepareStore(const std::string& file) override {
    const TRegistry registry(file);
    CreatePlayerRecord(registry, "Ada", "secret");
    CreatePlayerRecord(registry, "Bob", "pw");
    // Key "1" gone by hand: the list is "2" alone, its tag is stale.
    registry.DeleteKey(TRootKey::LocalMachine, PlayerKeyPath("1"));
    if (GetParam())
      registry.DeleteValue(TRootKey::LocalMachine, kPlayersKey, kVerificationValue);
    else
      registry.WriteString(TRootKey::LocalMachine, kPlayersKey, kVerificationValue, "05");
  }
};

// One warning box and an exclamation beep are expected; Bob moves down to key "1" and the stored
// tag is recomputed from the repaired list.
TEST_P(DamagedListTag, WarnsRenumbersAndEndsThenTheNextStartPasses) {
  EXPECT_TRUE(form_->ShouldEnd());
  ASSERT_EQ(ui_->Boxes.size(), 1u);
  EXPECT_EQ(ui_->Boxes[0].Text, kIntegrityWarning);
  EXPECT_EQ(ui_->Beeps, std::vector<TBeep>{TBeep::Exclamation});
  const TRegistry registry(StoreFile());
  EXPECT_EQ(FindPlayerKey(registry, "Bob"), PlayerKeyPath("1"));
  std::string tag;
  ASSERT_TRUE(registry.ReadText(TRootKey::LocalMachine, kPlayersKey, kVerificationValue, tag));
  EXPECT_EQ(tag, PlayerListTag(registry));

  // A second form on the same store, with the old boxes cleared, must start silently, so the
  // repair was written to the file.
  form_.reset();
  ui_->Boxes.clear();
  form_ = CreateForm();
  EXPECT_FALSE(form_->ShouldEnd());
  EXPECT_TRUE(ui_->Boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(EditedOrMissing, DamagedListTag, ::testing::Values(false, true));

class UnusableStore : public MainFormTest {
 protected:
  void PrepareStore(const std::string& file) override {
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("these are not the players you are looking for\n");
  }
};

// A store that cannot be read is reported in a Hand box naming the file's path, and its bytes must
// be unchanged afterwards.
TEST_F(UnusableStore, IsReportedByNameAndLeftAsItWas) {
  const QByteArray before = FileBytes(StoreFile());
  EXPECT_TRUE(form_->ShouldEnd());
  ASSERT_EQ(ui_->Boxes.size(), 1u);
  EXPECT_EQ(ui_->Boxes[0].Kind, TBeep::Hand);
  EXPECT_TRUE(ui_->Boxes[0].Text.contains(QString::fromStdString(StoreFile())))
      << ui_->Boxes[0].Text.toStdString();
  EXPECT_EQ(FileBytes(StoreFile()), before);
}

}  // namespace
}  // namespace gridgoal::test
