// The program's application object: errors that no handler caught are
// reported in an error box, and the program carries on.
#pragma once

#include <QApplication>

namespace gridgoal::ui {

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace gridgoal::ui
