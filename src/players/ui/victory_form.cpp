#include "players/ui/victory_form.h"

#include <QShowEvent>

#include "game/format.h"
#include "app/ui/icons.h"
#include "app/ui/window_kit.h"

namespace gridgoal::ui {

TVictoryForm::TVictoryForm(const QString& text, const QColor& color, const TBoard& board,
                           QWidget* parent)
    : QDialog(parent), board_(board) {
  setObjectName(QStringLiteral("VictoryForm"));
  SetUpWindow(*this, QStringLiteral("Victory"), QSize(257, 161), TFrame::Dialog);

  const QFont big = ArialFont(19, true);  // Arial 14 pt
  Label2 = new QLabel(text, this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(57, 17, 147, 22);
  Label2->setFont(big);
  Label1 = new QLabel(text, this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(56, 16, 147, 22);
  Label1->setFont(big);
  Label1->setAttribute(Qt::WA_TranslucentBackground);
  QPalette p1 = Label1->palette();
  p1.setColor(QPalette::WindowText, color);
  Label1->setPalette(p1);
  QPalette p2 = Label2->palette();
  p2.setColor(QPalette::WindowText, Qt::black);
  Label2->setPalette(p2);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(16, 16, 33, 33);
  Image1->setPixmap(CupPicture(33));

  Label3 = new QLabel(QStringLiteral("Playing Time"), this);
  Label3->setFont(FormFont(11, true));
  Label3->move(16, 72);
  Label4 = new QLabel(QStringLiteral("Total Lines"), this);
  Label4->setFont(FormFont(11, true));
  Label4->move(16, 88);
  Label5 = new QLabel(QStringLiteral("0"), this);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->setGeometry(96, 72, 150, 13);
  Label6 = new QLabel(QStringLiteral("0"), this);
  Label6->setObjectName(QStringLiteral("Label6"));
  Label6->setGeometry(96, 88, 150, 13);

  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(168, 128, 75, 23);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

  // Filled in before the window is shown, so a test that only inspects it
  // sees the same texts.
  FormShow();
}

void TVictoryForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TVictoryForm::FormShow() {
  Label5->setText(QString::fromStdString(FormatDuration(board_.MatchSeconds)));
  Label6->setText(QString::number(board_.MatchSteps));
}

}  // namespace gridgoal::ui
