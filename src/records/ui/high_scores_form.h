// The best three players of this computer at Beginner and at Medium, by
// their share of won matches.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "app/ui/window_kit.h"
#include "players/registry.h"
#include "records/high_scores.h"

namespace gridgoal::ui {

// A ranked name: blue and underlined under the mouse, with the hand
// pointer; a click opens the player's information. A long name takes the
// room up to the accuracy column, and is cut with an ellipsis beyond it.
class TNameCell : public TFitLabel {
  Q_OBJECT
 public:
  TNameCell(QWidget* parent, const char* name, QPoint place);

 signals:
  void Clicked();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class THighScoresForm : public QDialog {
  Q_OBJECT
 public:
  explicit THighScoresForm(const TRegistry& registry, QWidget* parent = nullptr);

  QLabel* Image1;
  QLabel* Label1;  // "Gridgoal 2.11"
  QLabel* Label2;  // "Laurel Edition"
  QWidget* Panel1;
  // Beginner: names, accuracy, best match, best time, rows 1 to 3.
  TNameCell *Label7, *Label8, *Label9;
  QLabel *Label12, *Label13, *Label14, *Label17, *Label18, *Label19, *Label22, *Label23, *Label24;
  // Medium.
  TNameCell *Label36, *Label37, *Label38;
  QLabel *Label41, *Label42, *Label43, *Label46, *Label47, *Label48, *Label51, *Label52, *Label53;
  QLabel* Label10;  // the note
  QPushButton* Button1;

  // Set when a damaged record ended the program: nothing is shown.
  bool Corrupt() const { return corrupt_; }

  // A ranked name clicked: its information window.
  void NameClick(TNameCell* cell);

 private:
  void FormCreate();
  void Fill(const TTopTable& table, TNameCell* const names[3], QLabel* const accuracy[3],
            QLabel* const matches[3], QLabel* const times[3]);

  const TRegistry& registry_;
  bool corrupt_ = false;
};

}  // namespace gridgoal::ui
