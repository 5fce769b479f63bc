/*
 * Builds the high-scores dialog: a lowered panel with a Beginner block and a Medium block, each
 * with a heading, two overlapping colour squares, column headings, a rule and three ranked rows of
 * name, accuracy, best-match and best-time cells. Block makes one block's widgets and returns them
 * in a TBlock. The constructor copies them into the form's named members, connects the six name
 * cells' Clicked signals to NameClick, and then calls FormCreate. FormCreate reads the top tables
 * from the registry once: a damaged table ends the program, otherwise Fill writes each slot into
 * its row. Clicking an enabled name puts it in SelectedPlayerName and opens a TPlayerInfoForm for
 * it.
 */
#include "records/ui/high_scores_form.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLocale>
#include <QMouseEvent>
#include <tuple>

#include "app/ui/services.h"
#include "app/ui/window_kit.h"
#include "players/ui/store_errors.h"
#include "records/player_info.h"
#include "records/ui/player_info_form.h"

namespace gridgoal::ui {

namespace {

// The accuracy heading, the accuracy cells and TNameCell's room all use this value, so a name can
// run to 4 pixels before this column (136 - 4 = 132).
constexpr int kAccuracyLeft = 136;  // the column after the names

const QColor kGreen(0x00, 0x80, 0x00), kLime(0x00, 0xFF, 0x00), kOlive(0x80, 0x80, 0x00),
    kYellow(0xFF, 0xFF, 0x00), kMaroon(0x80, 0x00, 0x00), kBlue(0x00, 0x00, 0xFF);

// A 9x9 label that shows only a colour: the palette's Window role is painted only because
// autoFillBackground is on. The panel, as parent, owns the widget.
QWidget* Square(QWidget* panel, QPoint at, const QColor& color) {
  auto* square = new QLabel(panel);
  square->setGeometry(at.x(), at.y(), 9, 9);
  square->setAutoFillBackground(true);
  QPalette p = square->palette();
  p.setColor(QPalette::Window, color);
  square->setPalette(p);
  return square;
}

// One level's block of the panel, `top` pixels down.
struct TBlock {
  // Each array is indexed by row, 0 to 2 for ranks 1 to 3.
  TNameCell* names[3];
  QLabel* accuracy[3];
  QLabel* matches[3];
  QLabel* times[3];
};

// cellNames holds four groups of three object names: 0-2 names, 3-5 accuracy, 6-8 best match, 9-11
// best time. For beginnerNames, row 0 gets "Label7", "Label12", "Label17" and "Label22".
TBlock Block(QWidget* panel, int top, const QString& heading, const QColor& dark,
             const QColor& light, const char* const cellNames[12]) {
  QLabel* title = MakeLabel(panel, "", QRect(32, top + 8, 0, 0), heading, Qt::AlignLeft, true);
  title->setFont(FormFont(13, true));
  title->adjustSize();
  SetTextColor(title, dark);
  Square(panel, QPoint(16, top + 16), dark);
  // Siblings stack in creation order, so this later square is drawn over the dark one, which still
  // shows 5 pixels to its right and below.
  Square(panel, QPoint(12, top + 12), light);  // in front of the other
  const std::pair<int, const char*> headings[4] = {
      {40, "Player Name"}, {kAccuracyLeft, "Accuracy"}, {200, "Best Match"}, {272, "Best Time"}};
  for (const auto& [left, text] : headings)
    MakeLabel(panel, "", QRect(left, top + 32, 0, 0), QString::fromLatin1(text));
  MakeRule(panel, QPoint(8, top + 48), 329);
  TBlock block;
  const QColor rankColors[3] = {kMaroon, kOlive, kGreen};
  for (int row = 0; row < 3; ++row) {
    // Rows are 16 pixels apart, below the heading line at top + 32 and the rule at top + 48: for
    // Medium (top 112), row 2 sits at y = 112 + 56 + 32 = 200.
    const int y = top + 56 + 16 * row;
    // The spaces around the rank pad its underline. Ranks 1 to 3 are maroon, olive and green.
    QLabel* rank = MakeLabel(panel, "", QRect(8, y, 0, 0), QStringLiteral(" %1 ").arg(row + 1),
                             Qt::AlignLeft, true);
    QFont f = rank->font();
    f.setUnderline(true);
    rank->setFont(f);
    SetTextColor(rank, rankColors[row]);
    // Every cell starts as "-" and keeps it until Fill writes the slot.
    block.names[row] = new TNameCell(panel, cellNames[row], QPoint(40, y));
    block.accuracy[row] =
        MakeLabel(panel, cellNames[3 + row], QRect(kAccuracyLeft, y, 60, 13), QStringLiteral("-"));
    block.matches[row] = MakeLabel(panel, cellNames[6 + row], QRect(200, y, 70, 13),
                                   QStringLiteral("-"));
    block.times[row] = MakeLabel(panel, cellNames[9 + row], QRect(272, y, 70, 13),
                                 QStringLiteral("-"));
  }
  return block;
}

}  // namespace

// With the names' x of 40, the room is 40 to 132: kAccuracyLeft (136) minus a 4-pixel gap minus 40
// gives 92 pixels, more than the initial 84.
TNameCell::TNameCell(QWidget* parent, const char* name, QPoint place)
    : TFitLabel(parent, name, QRect(place, QSize(84, 13)), QStringLiteral("-")) {
  SetRoom(place.x(), kAccuracyLeft - 4 - place.x());
}

// The base handler runs first. A disabled cell (an empty slot) never gets the link look.
void TNameCell::enterEvent(QEnterEvent* event) {
  TFitLabel::enterEvent(event);
  if (!isEnabled()) return;
  SetTextColor(this, kBlue);
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  setCursor(Qt::PointingHandCursor);
}

// The reset runs even for disabled cells. It only restores the application's text colour, the
// plain font and the cursor, which they already have.
void TNameCell::leaveEvent(QEvent* event) {
  TFitLabel::leaveEvent(event);
  SetTextColor(this, QApplication::palette().color(QPalette::WindowText));
  QFont f = font();
  f.setUnderline(false);
  setFont(f);
  unsetCursor();
}

// Clicked is emitted only for a left-button release that is still inside the cell, so a press
// dragged off the name is no click.
void TNameCell::mouseReleaseEvent(QMouseEvent* event) {
  TFitLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
    emit Clicked();
}

THighScoresForm::THighScoresForm(const TRegistry& registry, QWidget* parent)
    : QDialog(parent), registry_(registry) {
  setObjectName(QStringLiteral("HighScoresForm"));
  SetUpWindow(*this, QStringLiteral("High Scores"), QSize(377, 353), TFrame::Dialog);
  const TTitleBlock title = AddTitleBlock(this, "Image1", "Label1", "Label2");
  Image1 = title.Picture;
  Label1 = title.Title;
  Label2 = title.Edition;

  Panel1 = new TBevel(TBevel::TShape::Lowered, this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(16, 72, 345, 225);
  // Each order follows Block's cellNames layout. These arrays are static because Block takes their
  // pointers for object names.
  static const char* const beginnerNames[12] = {"Label7",  "Label8",  "Label9",  "Label12",
                                                "Label13", "Label14", "Label17", "Label18",
                                                "Label19", "Label22", "Label23", "Label24"};
  static const char* const mediumNames[12] = {"Label36", "Label37", "Label38", "Label41",
                                              "Label42", "Label43", "Label46", "Label47",
                                              "Label48", "Label51", "Label52", "Label53"};
  const TBlock beginner =
      Block(Panel1, 0, QStringLiteral("Top 3 - Beginner Level"), kGreen, kLime, beginnerNames);
  // This 2-pixel raised line at y 112 is where the Medium block starts.
  auto* raised = new TBevel(TBevel::TShape::Raised, Panel1);
  raised->setGeometry(0, 112, 345, 2);
  const TBlock medium =
      Block(Panel1, 112, QStringLiteral("Top 3 - Medium Level"), kOlive, kYellow, mediumNames);
  // These assignments bind the form's named members to the widgets Block made, which FormCreate
  // and NameClick then use.
  std::tie(Label7, Label8, Label9) = std::tie(beginner.names[0], beginner.names[1], beginner.names[2]);
  std::tie(Label12, Label13, Label14) =
      std::tie(beginner.accuracy[0], beginner.accuracy[1], beginner.accuracy[2]);
  std::tie(Label17, Label18, Label19) =
      std::tie(beginner.matches[0], beginner.matches[1], beginner.matches[2]);
  std::tie(Label22, Label23, Label24) = std::tie(beginner.times[0], beginner.times[1], beginner.times[2]);
  std::tie(Label36, Label37, Label38) = std::tie(medium.names[0], medium.names[1], medium.names[2]);
  std::tie(Label41, Label42, Label43) =
      std::tie(medium.accuracy[0], medium.accuracy[1], medium.accuracy[2]);
  std::tie(Label46, Label47, Label48) = std::tie(medium.matches[0], medium.matches[1], medium.matches[2]);
  std::tie(Label51, Label52, Label53) = std::tie(medium.times[0], medium.times[1], medium.times[2]);
  // Each lambda captures its own cell, so NameClick gets the name that was clicked.
  for (TNameCell* cell : {Label7, Label8, Label9, Label36, Label37, Label38})
    connect(cell, &TNameCell::Clicked, this, [this, cell] { NameClick(cell); });

  Label10 = MakeLabel(this, "Label10", QRect(16, 304, 249, 41),
                      QStringLiteral("        You have to play at least five matches and win at "
                                     "least one match in the same level of difficulty to "
                                     "participate in 'Top 3'."));
  Label10->setWordWrap(true);
  Button1 = MakeButton(this, "Button1", QRect(288, 320, 75, 23), QStringLiteral("OK"));
  // Enter presses OK, which accepts the dialog.
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

  // FormCreate comes last because it writes into the cells made above.
  FormCreate();
}

void THighScoresForm::FormCreate() {
  TTopTables tables;
  // When StoreAction reports a failure, every cell keeps its "-".
  if (!StoreAction([&] { tables = BuildTopTables(registry_); })) return;
  if (tables.Corrupt) {
    // corrupt_ lets the opener check Corrupt() and not show a window whose program is ending.
    corrupt_ = true;
    ShowMessage(QString::fromLatin1(kHighScoresDamagedMessage), TBeep::Hand);
    Services().EndProgram(1);
    return;
  }
  // Row order here is the table's rank order, which Fill follows one to one.
  TNameCell* const bNames[3] = {Label7, Label8, Label9};
  QLabel* const bAccuracy[3] = {Label12, Label13, Label14};
  QLabel* const bMatches[3] = {Label17, Label18, Label19};
  QLabel* const bTimes[3] = {Label22, Label23, Label24};
  Fill(tables.Beginner, bNames, bAccuracy, bMatches, bTimes);
  TNameCell* const mNames[3] = {Label36, Label37, Label38};
  QLabel* const mAccuracy[3] = {Label41, Label42, Label43};
  QLabel* const mMatches[3] = {Label46, Label47, Label48};
  QLabel* const mTimes[3] = {Label51, Label52, Label53};
  Fill(tables.Medium, mNames, mAccuracy, mMatches, mTimes);
}

void THighScoresForm::Fill(const TTopTable& table, TNameCell* const names[3],
                           QLabel* const accuracy[3], QLabel* const matches[3],
                           QLabel* const times[3]) {
  // QChar::toLatin1 gives 0 for a separator outside Latin-1, and the call below then falls back to
  // '.'.
  const char point = QLocale().decimalPoint().at(0).toLatin1();
  for (int row = 0; row < 3; ++row) {
    const TTopSlot& slot = table[row];
    names[row]->setText(QString::fromStdString(slot.Name));
    // An empty name disables its cell, which turns off the hover look and the click.
    names[row]->setEnabled(!slot.Name.empty());
    accuracy[row]->setText(QString::fromStdString(AccuracyText(slot, point ? point : '.')));
    matches[row]->setText(QString::fromStdString(BestMatchText(slot.BestMatch, "")));
    times[row]->setText(QString::fromStdString(BestTimeText(slot.BestTime, "")));
  }
}

// The enabled check is repeated here because NameClick is public and can be called without a
// click.
void THighScoresForm::NameClick(TNameCell* cell) {
  if (!cell->isEnabled()) return;
  // This must be set before TPlayerInfoForm is built, because its constructor reads the name for
  // its title and its lookup.
  SelectedPlayerName = cell->text();
  TPlayerInfoForm info(registry_, this);
  // A damaged record has already ended the program inside the info form's constructor, so that
  // form is not shown.
  if (!info.Corrupt()) Services().ExecModal(info);
}

}  // namespace gridgoal::ui
