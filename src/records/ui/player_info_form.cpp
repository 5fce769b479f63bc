/*
 * Builds the statistics dialog for the name in SelectedPlayerName, which the openers set before
 * construction. The constructor lays out the title, a bold navy name, and a lowered panel holding
 * a per-level table (Beginner, Medium, Advanced rows of played, won, best time and best match) and
 * a totals row. It then calls FormCreate, which reads the player through the registry. A damaged
 * record ends the program, an unknown name keeps the layout's placeholders, and a found player
 * fills every cell, sums the totals and resizes the labels to their new text.
 */
#include "records/ui/player_info_form.h"

#include "app/ui/services.h"
#include "app/ui/window_kit.h"
#include "game/format.h"
#include "players/ui/store_errors.h"
#include "records/player_info.h"

namespace gridgoal::ui {

// Read only while the constructor runs, so changing it later does not affect a window that is
// already open.
QString SelectedPlayerName;

namespace {

const QColor kGreen(0x00, 0x80, 0x00), kOlive(0x80, 0x80, 0x00), kMaroon(0x80, 0x00, 0x00),
    kNavy(0x00, 0x00, 0x80);

// A heading word-wrapped on two lines in its box.
QLabel* Heading(QWidget* panel, QRect box, const QString& text) {
  // The narrow boxes (33 to 41 pixels wide, 29 high) force two-word headings such as "Played
  // Matches" onto two lines.
  QLabel* label = MakeLabel(panel, "", box, text);
  label->setWordWrap(true);
  return label;
}

}  // namespace

TPlayerInfoForm::TPlayerInfoForm(const TRegistry& registry, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PlayerInfoForm"));
  // An empty SelectedPlayerName gives the caption " High Score".
  SetUpWindow(*this, SelectedPlayerName + QStringLiteral(" High Score"), QSize(385, 305),
              TFrame::Dialog);
  const TTitleBlock title = AddTitleBlock(this, "Image1", "Label2", "Label3");
  Image1 = title.Picture;
  Label2 = title.Title;
  Label3 = title.Edition;

  // The name, bold and navy, its right edge at 367: it grows to the left,
  // over the window's width at most.
  Label30 = new TFitLabel(this, "Label30", QRect(367 - 300, 52, 300, 16), SelectedPlayerName,
                          Qt::AlignRight, /*bold=*/true);
  // The room runs from x 16 to 367, 351 pixels wide. The starting box is 300 wide from x 67.
  Label30->SetRoom(16, 367 - 16);
  Label30->SetOverflow(TFitLabel::TOverflow::Shrink);
  Label30->setFont(FormFont(13, true));
  SetTextColor(Label30, kNavy);

  Panel1 = new TBevel(TBevel::TShape::Lowered, this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(16, 72, 353, 169);
  SetTextColor(Panel1, Qt::black);
  Heading(Panel1, QRect(80, 8, 41, 29), QStringLiteral("Played Matches"));
  Heading(Panel1, QRect(136, 8, 41, 29), QStringLiteral("Won Matches"));
  Heading(Panel1, QRect(208, 8, 33, 29), QStringLiteral("Best Time"));
  Heading(Panel1, QRect(288, 8, 41, 29), QStringLiteral("Best Match"));
  MakeRule(Panel1, QPoint(8, 36), 337);

  // cells points at the form's own members, so the loop below assigns them. names gives their
  // object names.
  struct TRow {
    const char* heading;
    int top;
    QColor color;
    QLabel** cells[4];
    const char* names[4];
  };
  // Level rows are 16 pixels apart, from y 40, below the rule at 36.
  const TRow rows[3] = {
      {"Beginner", 40, kGreen, {&Label8, &Label12, &Label19, &Label23},
       {"Label8", "Label12", "Label19", "Label23"}},
      {"Medium", 56, kOlive, {&Label9, &Label13, &Label20, &Label24},
       {"Label9", "Label13", "Label20", "Label24"}},
      {"Advanced", 72, kMaroon, {&Label10, &Label14, &Label21, &Label25},
       {"Label10", "Label14", "Label21", "Label25"}}};
  const int lefts[4] = {80, 136, 208, 288};
  // "0" for the counts, "_" for best time and best match. FormCreate also passes "_" to
  // BestMatchText and BestTimeText.
  const char* layout[4] = {"0", "0", "_", "_"};
  for (const TRow& row : rows) {
    QLabel* heading = MakeLabel(Panel1, "", QRect(16, row.top, 0, 0), QString::fromLatin1(row.heading),
                                Qt::AlignLeft, /*bold=*/true);
    SetTextColor(heading, row.color);
    for (int i = 0; i < 4; ++i) {
      *row.cells[i] = MakeLabel(Panel1, row.names[i], QRect(lefts[i], row.top, 0, 0),
                                QString::fromLatin1(layout[i]));
      SetTextColor(*row.cells[i], row.color);
    }
  }

  // The totals, below a raised line across the panel.
  auto* raised = new TBevel(TBevel::TShape::Raised, Panel1);
  // Splits the per-level table from the totals, whose headings start at y 112.
  raised->setGeometry(0, 100, 353, 2);
  Heading(Panel1, QRect(80, 112, 41, 29), QStringLiteral("Played Matches"));
  Heading(Panel1, QRect(136, 112, 41, 29), QStringLiteral("Won Matches"));
  Heading(Panel1, QRect(208, 112, 41, 29), QStringLiteral("Playing Time"));
  MakeRule(Panel1, QPoint(8, 140), 337);
  QLabel* total = MakeLabel(Panel1, "", QRect(16, 144, 0, 0), QStringLiteral("Total"),
                            Qt::AlignLeft, /*bold=*/true);
  // The totals start as "0", "0" and "0 sec" and keep them when the player is not found.
  Label17 = MakeLabel(Panel1, "Label17", QRect(80, 144, 0, 0), QStringLiteral("0"));
  Label18 = MakeLabel(Panel1, "Label18", QRect(136, 144, 0, 0), QStringLiteral("0"));
  Label29 = MakeLabel(Panel1, "Label29", QRect(208, 144, 0, 0), QStringLiteral("0 sec"));
  for (QLabel* label : {total, Label17, Label18, Label29}) SetTextColor(label, kNavy);

  Label1 = MakeLabel(this, "Label1", QRect(16, 248, 265, 41),
                     QStringLiteral("        Reinstalling Windows will cause your high score to be "
                                    "lost. Always backup your high score before installing Windows."));
  Label1->setWordWrap(true);
  SetTextColor(Label1, Qt::black);
  Button1 = MakeButton(this, "Button1", QRect(296, 272, 75, 23), QStringLiteral("OK"));
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

  FormCreate(registry);
}

void TPlayerInfoForm::FormCreate(const TRegistry& registry) {
  TPlayerInfo info;
  const bool read = StoreAction([&] { ReadPlayerInfo(registry, SelectedPlayerName.toStdString(), info); });
  // Corruption is checked before Found, so a damaged record ends the program even if no name
  // matched.
  if (info.Corrupt) {
    corrupt_ = true;
    ShowMessage(QString::fromLatin1(kPlayerInfoDamagedMessage), TBeep::Hand);
    Services().EndProgram(1);
    return;
  }
  if (!info.Found) return;  // nobody carries the name: the layout's values stay
  (void)read;  // a counter that could not be read keeps the cells before it
  QLabel* played[3] = {Label8, Label9, Label10};
  QLabel* won[3] = {Label12, Label13, Label14};
  QLabel* times[3] = {Label19, Label20, Label21};
  QLabel* matches[3] = {Label23, Label24, Label25};
  uint32_t playedTotal = 0, wonTotal = 0;  // 32-bit sums, wrapping as they would
  for (int level = 0; level < 3; ++level) {
    played[level]->setText(QString::number(info.Played[level]));
    won[level]->setText(QString::number(info.Won[level]));
    matches[level]->setText(QString::fromStdString(BestMatchText(info.BestMatch[level], "_")));
    times[level]->setText(QString::fromStdString(BestTimeText(info.BestTime[level], "_")));
    playedTotal += static_cast<uint32_t>(info.Played[level]);
    wonTotal += static_cast<uint32_t>(info.Won[level]);
  }
  // The wrapped sum is shown as signed: played counts of 2,000,000,000 and 200,000,000 give
  // 2,200,000,000, which prints as -2,094,967,296.
  Label17->setText(QString::number(static_cast<int32_t>(playedTotal)));
  Label18->setText(QString::number(static_cast<int32_t>(wonTotal)));
  Label29->setText(QString::fromStdString(FormatDuration(info.TotalTime)));
  // The labels were sized for their placeholders, so longer text such as "1234" or a formatted
  // time needs a resize to show in full.
  for (QLabel* label : {Label8, Label9, Label10, Label12, Label13, Label14, Label19, Label20,
                        Label21, Label23, Label24, Label25, Label17, Label18, Label29})
    label->adjustSize();
}

}  // namespace gridgoal::ui
