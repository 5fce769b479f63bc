// The busy cursor while the store waits for another program's lock.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCursor>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <vector>

#include "app/ui/services.h"
#include "players/registry.h"

namespace gridgoal::ui {
namespace {

TEST(BusyCursor, IsShownWhileTheStoreWaitsForAnotherProgramAndTakenAwayAfter) {
  QTemporaryDir dir;
  const std::string file = dir.filePath(QStringLiteral("registry.db")).toStdString();
  const TRegistry reg(file);
  ASSERT_TRUE(reg.CreateKey(TRootKey::LocalMachine, "\\K"));
  // Another program holds the store (SQLite keeps connections of one
  // process apart as it keeps processes apart).
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  ResetServices();
  ShowBusyWhileTheStoreWaits();  // as the application object does
  const auto real = Services().ShowBusy;
  std::vector<int> shown;  // the override cursor's shape after each call, -1 for none
  Services().ShowBusy = [&](bool busy) {
    real(busy);
    const QCursor* cursor = QGuiApplication::overrideCursor();
    shown.push_back(cursor ? cursor->shape() : -1);
  };
  const auto wait = TRegistry::LockWait();
  TRegistry::SetLockWait(std::chrono::milliseconds(700));
  EXPECT_THROW(reg.WriteInteger(TRootKey::LocalMachine, "\\K", "v", 1), TRegistryError);
  TRegistry::SetLockWait(wait);
  EXPECT_EQ(shown, (std::vector<int>{Qt::WaitCursor, -1}));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // Once the other program has let go, no wait and no busy cursor.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  shown.clear();
  EXPECT_TRUE(reg.WriteInteger(TRootKey::LocalMachine, "\\K", "v", 1));
  EXPECT_TRUE(shown.empty());
  ResetServices();
}

}  // namespace
}  // namespace gridgoal::ui
