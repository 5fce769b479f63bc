#include "app/ui/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace gridgoal::ui {

namespace {

QIcon Draw(const std::function<void(QPainter&)>& paint, int size = 16) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, true);
  paint(p);
  return QIcon(pixmap);
}

const QColor kInk(40, 40, 40);
const QColor kGreen(0, 128, 0);
const QColor kBlue(30, 80, 200);
const QColor kRed(200, 30, 30);
const QColor kGold(220, 170, 20);

void Person(QPainter& p, QColor body) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(250, 210, 170));
  p.drawEllipse(QRectF(5, 1.5, 6, 6));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(3, 8.5, 10, 6.5), 2.5, 2.5);
}

}  // namespace

QList<QIcon> CommandIcons() {
  QList<QIcon> icons;
  // 0 New: a fresh sheet with a ball.
  icons << Draw([](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 1.5, 10, 13));
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(5, 5, 5, 5));
  });
  // 1 Undo: an arrow turning back.
  icons << Draw([](QPainter& p) {
    p.setPen(QPen(kBlue, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(4, 6);
    path.cubicTo(10, 2, 15, 8, 10, 13);
    p.drawPath(path);
    p.setBrush(kBlue);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(1, 6), QPointF(6, 2), QPointF(6, 10)}));
  });
  // 2 Opponent: two heads.
  icons << Draw([](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kRed);
    p.drawEllipse(QRectF(1, 3, 6, 6));
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(9, 7, 6, 6));
  });
  // 3 Scores: a cup.
  icons << Draw([](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kGold);
    QPainterPath cup;
    cup.moveTo(3, 2);
    cup.lineTo(13, 2);
    cup.cubicTo(13, 8, 10, 10, 8, 10);
    cup.cubicTo(6, 10, 3, 8, 3, 2);
    p.drawPath(cup);
    p.drawRect(QRectF(7, 10, 2, 3));
    p.drawRect(QRectF(4.5, 13, 7, 2));
  });
  // 4 Exit: a door with an arrow.
  icons << Draw([](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(160, 110, 60));
    p.drawRect(QRectF(2.5, 1.5, 7, 13));
    p.setPen(QPen(kRed, 2));
    p.drawLine(QPointF(8, 8), QPointF(14, 8));
    p.drawLine(QPointF(11, 5), QPointF(14, 8));
    p.drawLine(QPointF(11, 11), QPointF(14, 8));
  });
  // 5 Rename: a pencil.
  icons << Draw([](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kGold);
    p.drawPolygon(QPolygonF({QPointF(3, 13), QPointF(4, 10), QPointF(11, 3), QPointF(13, 5),
                             QPointF(6, 12)}));
  });
  // 6 Delete: a red cross.
  icons << Draw([](QPainter& p) {
    p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
  });
  // 7 Change Password: a key.
  icons << Draw([](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kGold);
    p.drawEllipse(QRectF(1.5, 4.5, 6, 6));
    p.drawRect(QRectF(7, 6.5, 7, 2));
    p.drawRect(QRectF(11, 8.5, 1.5, 2.5));
  });
  // 8 Select Player: one person.
  icons << Draw([](QPainter& p) { Person(p, kBlue); });
  // 9 Help Topics: a question mark in a circle.
  icons << Draw([](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
  });
  // 10 File: a page.
  icons << Draw([](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(3, 1.5), QPointF(10, 1.5), QPointF(13, 4.5),
                             QPointF(13, 14.5), QPointF(3, 14.5)}));
  });
  // 11 About: an "i" in a circle.
  icons << Draw([](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(7, 3.5, 2, 2));
    p.drawRect(QRectF(7, 6.5, 2, 6));
  });
  return icons;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    const double s = size / 16.0;
    icon.addPixmap(Draw(
                       [s](QPainter& p) {
                         p.scale(s, s);
                         p.setPen(Qt::NoPen);
                         p.setBrush(QColor(0, 94, 0));
                         p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2, 2);
                         p.setPen(QPen(QColor(16, 113, 0), 0.6));
                         for (int i = 3; i <= 13; i += 5) {
                           p.drawLine(QPointF(i, 1), QPointF(i, 15));
                           p.drawLine(QPointF(1, i), QPointF(15, i));
                         }
                         p.setPen(QPen(QColor(88, 188, 199), 1.4));
                         p.drawLine(QPointF(8, 8), QPointF(3, 13));
                         p.setPen(QPen(QColor(135, 189, 233), 1.4));
                         p.drawLine(QPointF(8, 8), QPointF(13, 3));
                         p.setPen(Qt::NoPen);
                         p.setBrush(Qt::white);
                         p.drawEllipse(QRectF(6, 6, 4, 4));
                       },
                       size)
                       .pixmap(size, size));
  }
  return icon;
}

}  // namespace gridgoal::ui
