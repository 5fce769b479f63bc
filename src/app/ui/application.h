// The program's application object: errors that no handler caught are
// reported in an error box, and the program carries on. No setting
// survives a run: what Qt itself would keep in the user's settings (the
// file dialog's folder history) goes to a folder of this run's, removed
// when the run ends.
#pragma once

#include <QApplication>
#include <QTemporaryDir>

namespace gridgoal::ui {

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  QTemporaryDir settings_;
};

}  // namespace gridgoal::ui
