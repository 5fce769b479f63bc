#include "players/ui/victory_form.h"

#include <QShowEvent>

#include "app/ui/icons.h"
#include "app/ui/services.h"
#include "app/ui/window_kit.h"
#include "game/format.h"
#include "players/results.h"
#include "players/ui/store_errors.h"

namespace gridgoal::ui {

TVictoryForm::TVictoryForm(const TMatchResult& result, TBoard& board, TVictoryContext context,
                           QWidget* parent)
    : QDialog(parent), result_(result), board_(board), context_(std::move(context)) {
  setObjectName(QStringLiteral("VictoryForm"));
  SetUpWindow(*this, QStringLiteral("Victory"), QSize(257, 161), TFrame::Dialog);

  const QString text = QString::fromStdString(result.Text);
  const QFont big = ArialFont(19, true);  // Arial 14 pt
  // A longer result (a player's name and " Wins!") grows to the right, to
  // the window's margin, and is drawn smaller beyond; the shadow follows.
  Label2 = new TFitLabel(this, "Label2", QRect(57, 17, 147, 22), text);
  Label1 = new TFitLabel(this, "Label1", QRect(56, 16, 147, 22), text);
  for (TFitLabel* label : {Label2, Label1}) {
    label->SetRoom(label->x(), width() - 8 - 56);
    label->SetOverflow(TFitLabel::TOverflow::Shrink);
    label->setFont(big);
  }
  SetTextColor(Label2, Qt::black);
  Label1->setAttribute(Qt::WA_TranslucentBackground);
  SetTextColor(Label1, ToQColor(result.Color));

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(16, 16, 33, 33);
  Image1->setPixmap(CupPicture(33));

  Label3 = MakeLabel(this, "Label3", QRect(16, 72, 0, 0), QStringLiteral("Playing Time"),
                     Qt::AlignLeft, /*bold=*/true);
  Label4 = MakeLabel(this, "Label4", QRect(16, 88, 0, 0), QStringLiteral("Total Lines"),
                     Qt::AlignLeft, /*bold=*/true);
  Label5 = MakeLabel(this, "Label5", QRect(96, 72, 150, 13), QStringLiteral("0"));
  Label6 = MakeLabel(this, "Label6", QRect(96, 88, 150, 13), QStringLiteral("0"));

  Button1 = MakeButton(this, "Button1", QRect(168, 128, 75, 23), QStringLiteral("OK"));
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

void TVictoryForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  FormShow();
}

void TVictoryForm::FormShow() {
  Label5->setText(QString::fromStdString(FormatDuration(board_.MatchSeconds)));
  Label6->setText(QString::number(board_.MatchSteps));
  TResultOutcome outcome = TResultOutcome::NoPlayer;
  bool stored = true;
  if (context_.Registry) {
    // Who won is the match's outcome, not the text: a player may well be
    // called "Computer".
    const bool computer = context_.Level != TOpponentKind::Human;
    const TMatchRecord match{context_.Level, computer && result_.Winner == TWinner::SideOne,
                             board_.MatchSeconds, board_.MatchSteps};
    stored = StoreAction([&] {
      outcome = RecordMatchResult(*context_.Registry, context_.PlayerName, match);
    });
  }
  // A store that could not be written (gone, locked) keeps the time for the
  // next recording of the playing time.
  if (stored) board_.MatchSeconds = 0;
  if (outcome == TResultOutcome::IntegrityFailed) {
    ShowMessage(QString::fromLatin1(kResultDamagedMessage), TBeep::Hand);
    Services().EndProgram(1);
    // Closed once the window's own loop runs: this is still its showing.
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
  }
}

}  // namespace gridgoal::ui
