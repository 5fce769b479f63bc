#include "app/ui/window_kit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QItemDelegate>
#include <QMargins>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QStylePainter>
#include <QTimer>
#include <algorithm>

#include "app/ui/icons.h"
#include "app/ui/window_fonts.h"
#include "app/version.h"

namespace gridgoal::ui {

namespace {

// Accelerator underlines are always shown, in the menu bar and in menus,
// password edits show a star for every character, and a pick-only list
// drops down below its box, as many rows as it is told and a scroll bar
// for the rest (Fusion would open it over the box, every row at once).
class TProgramStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_UnderlineShortcut) return 1;
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

// The window manager's frame around our windows. It is known only once a
// window has been mapped; until then the last one seen stands for it (all
// our windows carry the same decoration), or a usual title bar.
QMargins& KnownFrame() {
  static QMargins frame(1, 20, 1, 1);
  return frame;
}

bool FrameKnown(const QWidget& window) { return window.frameGeometry() != window.geometry(); }

QMargins FrameOf(const QWidget& window) {
  const QRect f = window.frameGeometry(), g = window.geometry();
  return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

// Centres a window before it is first shown, and once more as soon as the
// window manager has told the real size of its frame, should that differ
// from the one assumed.
class TCentring : public QObject {
 public:
  // Before the window exists on the screen: the window manager then puts
  // the frame's corner where move() says, so the assumed frame only has to
  // have the right size.
  explicit TCentring(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
    timer_.setInterval(25);
    connect(&timer_, &QTimer::timeout, this, &TCentring::Check);
    CentreOnScreen(window_);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show && !event->spontaneous() && !shown_) {
      shown_ = true;
      assumed_ = KnownFrame();
      timer_.start();
    }
    return false;
  }

 private:
  void Check() {
    if (FrameKnown(window_)) {
      timer_.stop();
      const QMargins real = FrameOf(window_);
      KnownFrame() = real;
      if (real != assumed_) CentreOnScreen(window_);
    } else if (++checks_ > 80) {
      timer_.stop();  // no frame at all (or no window manager): as placed
    }
  }

  QWidget& window_;
  QTimer timer_;
  QMargins assumed_;
  bool shown_ = false;
  int checks_ = 0;
};

// A dropped-down list's rows: a line of text each, with a pixel to spare
// above and below, so the letters of two names never touch.
class TListRows : public QItemDelegate {
 public:
  using QItemDelegate::QItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), option.fontMetrics.height() + 2));
    return size;
  }
};

}  // namespace

void InstallApplicationStyle() {
  if (dynamic_cast<TProgramStyle*>(QApplication::style())) return;
  QApplication::setStyle(new TProgramStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

void SetUpWindow(QWidget& window, const QString& caption, QSize clientSize, TFrame frame) {
  window.setWindowTitle(caption);
  Qt::WindowFlags flags =
      Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
  switch (frame) {
    case TFrame::Single:
      flags |= Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
               Qt::WindowCloseButtonHint;
      break;
    case TFrame::Dialog:
      flags |= Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      break;
    case TFrame::DialogNoClose: flags |= Qt::Dialog; break;
  }
  window.setWindowFlags(flags);
  window.setFixedSize(clientSize);
  window.setWindowIcon(ProgramIcon());
  window.setFont(FormFont());
  new TCentring(window);
}

void CentreOnScreen(QWidget& window) {
  QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  if (FrameKnown(window)) KnownFrame() = FrameOf(window);
  const QMargins m = KnownFrame();
  const QSize frame(window.width() + m.left() + m.right(), window.height() + m.top() + m.bottom());
  const QRect area = screen->availableGeometry();
  // move() places the frame's top left corner.
  window.move(area.x() + (area.width() - frame.width()) / 2,
              area.y() + (area.height() - frame.height()) / 2);
}

QFont FormFont(int pixelHeight, bool bold) {
  QFont font(WindowFaces().Form);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}

QFont ArialFont(int pixelHeight, bool bold) {
  QFont font(WindowFaces().Arial);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}

QFont TitleFont(int pixelHeight) {
  QFont font(WindowFaces().Title);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelHeight);
  font.setBold(WindowFaces().TitleBold);
  return font;
}

QColor ToQColor(TColor color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QLabel* MakeLabel(QWidget* parent, const char* name, QRect geometry, const QString& text,
                  Qt::Alignment align, bool bold) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(FormFont(11, bold));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(align | Qt::AlignTop);
  if (geometry.size().isEmpty()) {
    label->move(geometry.topLeft());
    label->adjustSize();
  } else {
    label->setGeometry(geometry);
  }
  return label;
}

TFitLabel::TFitLabel(QWidget* parent, const char* name, QRect designed, const QString& text,
                     Qt::Alignment align, bool bold)
    : QLabel(parent), designed_(designed) {
  setObjectName(QString::fromLatin1(name));
  setFont(FormFont(11, bold));
  setTextFormat(Qt::PlainText);
  setAlignment(align | Qt::AlignTop);
  setText(text);
}

void TFitLabel::setText(const QString& text) {
  QLabel::setText(text);
  Fit();
}

void TFitLabel::SetRoom(int left, int width) {
  roomLeft_ = left;
  roomWidth_ = width;
  Fit();
}

void TFitLabel::SetOverflow(TOverflow overflow) {
  overflow_ = overflow;
  update();
}

void TFitLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) Fit();
}

void TFitLabel::Fit() {
  const int roomWidth =
      roomWidth_ >= 0 ? roomWidth_ : (parentWidget() ? parentWidget()->width() : width());
  const int roomRight = roomLeft_ + roomWidth;  // the first pixel outside
  const int need = sizeHint().width();
  const int w = std::min(std::max(designed_.width(), need), roomWidth);
  int x = designed_.x();
  const Qt::Alignment h = alignment() & Qt::AlignHorizontal_Mask;
  if (h & Qt::AlignRight)
    x = designed_.x() + designed_.width() - w;
  else if (h & Qt::AlignHCenter)
    x = designed_.x() + (designed_.width() - w) / 2;
  x = std::clamp(x, roomLeft_, roomRight - w);
  const int height = designed_.height() > 0 ? designed_.height() : sizeHint().height();
  setGeometry(x, designed_.y(), w, height);
  setToolTip(need > w ? text() : QString());
  update();
}

QFont TFitLabel::DrawnFont() const {
  QFont drawn = font();
  if (overflow_ != TOverflow::Shrink) return drawn;
  const int room = contentsRect().width();
  const bool pixels = drawn.pixelSize() > 0;
  int size = pixels ? drawn.pixelSize() : drawn.pointSize();
  while (size > 8 && QFontMetrics(drawn).horizontalAdvance(text()) > room) {
    --size;
    if (pixels)
      drawn.setPixelSize(size);
    else
      drawn.setPointSize(size);
  }
  return drawn;
}

QString TFitLabel::DrawnText() const {
  return QFontMetrics(DrawnFont()).elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void TFitLabel::paintEvent(QPaintEvent* event) {
  const QFont drawn = DrawnFont();
  const QString shown = DrawnText();
  if (drawn == font() && shown == text()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter p(this);
  p.setFont(drawn);
  // On the baseline the label's own font has, as the rest of its row.
  QRect box = contentsRect();
  box.setTop(box.top() + QFontMetrics(font()).ascent() - QFontMetrics(drawn).ascent());
  style()->drawItemText(&p, box, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                        isEnabled(), shown, foregroundRole());
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, QPoint place, int width, int maxLength,
                    bool password) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(place.x(), place.y(), width, 21);
  edit->setMaxLength(maxLength);
  if (password) edit->setEchoMode(QLineEdit::Password);
  return edit;
}

TDropDownList::TDropDownList(QWidget* parent, const char* name, QPoint place, int width,
                             int visibleItems)
    : QComboBox(parent) {
  setObjectName(QString::fromLatin1(name));
  setGeometry(place.x(), place.y(), width, 21);
  setEditable(false);
  setMaxVisibleItems(visibleItems);
  setItemDelegate(new TListRows(this));
  connect(this, &QComboBox::currentIndexChanged, this, &TDropDownList::ShowWholeInToolTip);
}

void TDropDownList::showPopup() {
  // As wide as the longest entry, with its scroll bar and frame.
  const int frame = 2 * view()->frameWidth() + 4;
  view()->setMinimumWidth(view()->sizeHintForColumn(0) + frame +
                          (count() > maxVisibleItems()
                               ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)
                               : 0));
  QComboBox::showPopup();
}

QString TDropDownList::ShownText() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  return fontMetrics().elidedText(currentText(), Qt::ElideRight, field.width() - 2);
}

void TDropDownList::ShowWholeInToolTip() {
  setToolTip(ShownText() != currentText() ? currentText() : QString());
}

void TDropDownList::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  option.currentText = ShownText();
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect geometry, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  // A focused button takes Enter itself (and shows it by taking over the
  // default frame); the default button gets Enter from the other controls.
  button->setAutoDefault(true);
  return button;
}

void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette p = widget->palette();
  p.setColor(QPalette::WindowText, color);
  p.setColor(QPalette::Text, color);
  widget->setPalette(p);
}

QWidget* MakeRule(QWidget* parent, QPoint place, int width) {
  auto* rule = new QWidget(parent);
  rule->setGeometry(place.x(), place.y(), width, 1);
  rule->setAutoFillBackground(true);
  QPalette p = rule->palette();
  p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  rule->setPalette(p);
  return rule;
}

TBevel::TBevel(TShape shape, QWidget* parent) : QWidget(parent), shape_(shape) {}

void TBevel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor shadow = palette().color(QPalette::Dark);
  const QColor light = palette().color(QPalette::Light);
  const int w = width(), h = height();
  if (shape_ == TShape::TopLine) {
    p.setPen(shadow);
    p.drawLine(0, 0, w - 1, 0);
    p.setPen(light);
    p.drawLine(0, 1, w - 1, 1);
    return;
  }
  const bool lowered = shape_ == TShape::Lowered;
  p.setPen(lowered ? shadow : light);
  p.drawLine(0, 0, w - 1, 0);
  p.drawLine(0, 0, 0, h - 1);
  p.setPen(lowered ? light : shadow);
  p.drawLine(0, h - 1, w - 1, h - 1);
  p.drawLine(w - 1, 0, w - 1, h - 1);
}

QPixmap ProgramPicture() { return ProgramIcon().pixmap(33, 33); }

TTitleBlock AddTitleBlock(QWidget* parent, const char* pictureName, const char* titleName,
                          const char* editionName) {
  TTitleBlock block;
  block.Picture = new QLabel(parent);
  block.Picture->setObjectName(QString::fromLatin1(pictureName));
  block.Picture->setGeometry(16, 16, 33, 33);
  block.Picture->setPixmap(ProgramPicture());
  block.Title = MakeLabel(parent, titleName, QRect(56, 16, 0, 0),
                          QStringLiteral("Gridgoal " GRIDGOAL_PRODUCT_VERSION));
  block.Title->setFont(TitleFont());
  block.Title->adjustSize();
  block.Edition =
      MakeLabel(parent, editionName, QRect(80, 36, 0, 0), QStringLiteral("Laurel Edition"));
  SetTextColor(block.Edition, Qt::black);
  // The title's face reaches further below its baseline than Impact does,
  // far enough to touch the edition's capitals. The label keeps its place;
  // its text is drawn higher, by what leaves two clear rows between them,
  // taken from the empty space above its own letters: the label ends where
  // the lifted line ends, and the line sits on its bottom.
  const QFontMetrics title(block.Title->font()), edition(block.Edition->font());
  const QRect titleInk = title.tightBoundingRect(block.Title->text());
  const int titleBottom = block.Title->y() + title.ascent() + titleInk.bottom();
  const int editionTop = block.Edition->y() + edition.ascent() +
                         edition.tightBoundingRect(block.Edition->text()).top();
  const int lift =
      std::clamp(titleBottom + 3 - editionTop, 0, std::max(0, title.ascent() + titleInk.top()));
  block.Title->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  block.Title->resize(block.Title->width(), title.ascent() - lift + title.descent());
  return block;
}

}  // namespace gridgoal::ui
