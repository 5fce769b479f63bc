// What every window of the program shares: the application style, the
// fixed window frames and their centring, the fonts, colours as the core
// writes them, the program's picture and the title block that most dialogs
// show in their top left corner.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

#include "game/board.h"

namespace gridgoal::ui {

// The application's style: the platform's widgets with accelerator
// underlines always shown, and drop-down lists below their boxes that show
// at most their maxVisibleItems rows.
void InstallApplicationStyle();

// The frames the program's windows have. None can be resized.
enum class TFrame {
  Single,         // main and install window: system menu and minimize button
  Dialog,         // a dialog frame with only the close button
  DialogNoClose,  // a dialog frame without title-bar buttons (login)
};

// Caption, frame, fixed client size, the program's icon and the form font.
// The window is centred on the screen, frame included, when it is first
// shown.
void SetUpWindow(QWidget& window, const QString& caption, QSize clientSize,
                 TFrame frame = TFrame::Single);
// Centres a shown window on the screen by its frame.
void CentreOnScreen(QWidget& window);

// The windows' fonts, from free fonts: the form font (11 pixels high, for
// MS Sans Serif 8 point), the one for texts in Arial, and the heavy
// condensed face of the title block (for Impact).
QFont FormFont(int pixelHeight = 11, bool bold = false);
QFont ArialFont(int pixelHeight, bool bold = false);
QFont TitleFont(int pixelHeight = 19);

// $BBGGRR to a QColor.
QColor ToQColor(TColor color);

// A label as the form designer places one: its name, its place (a zero
// size means "as large as its text"), its text in the form font.
QLabel* MakeLabel(QWidget* parent, const char* name, QRect geometry, const QString& text,
                  Qt::Alignment align = Qt::AlignLeft, bool bold = false);
// A label whose text varies (a player's name, a match's result). Its
// designed box is where it stands and how wide it is at least; a wider
// text makes it grow, as an auto-sized label does: to the right when it
// is left-aligned, to the left when right-aligned, both ways when centred,
// never beyond its room (its parent unless told), so it never covers its
// neighbours. A text wider than the room is drawn smaller (Shrink, down
// to 8 pixels) or cut with an ellipsis (Elide), and then shown whole in
// the label's tool tip.
class TFitLabel : public QLabel {
  Q_OBJECT
 public:
  enum class TOverflow { Elide, Shrink };
  TFitLabel(QWidget* parent, const char* name, QRect designed, const QString& text,
            Qt::Alignment align = Qt::AlignLeft, bool bold = false);

  // QLabel's, then the label fits the new text (hides QLabel::setText:
  // call it through this type).
  void setText(const QString& text);
  // The horizontal span of the parent the label may take.
  void SetRoom(int left, int width);
  void SetOverflow(TOverflow overflow);

  // What is drawn, and in which font: the text whole in the label's font
  // when it fits, else smaller or shortened.
  QFont DrawnFont() const;
  QString DrawnText() const;

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Fit();

  QRect designed_;
  int roomLeft_ = 0, roomWidth_ = -1;  // -1: the parent's width
  TOverflow overflow_ = TOverflow::Elide;
};

// A one-line edit 21 pixels high; a password edit shows a star for every
// character.
QLineEdit* MakeEdit(QWidget* parent, const char* name, QPoint place, int width, int maxLength,
                    bool password = false);
// A pick-only drop-down list 21 pixels high whose list shows at most
// `visibleItems` rows, each as high as a line of its text, and scrolls.
// The list drops down at least as wide as its longest entry; an entry too
// long for the closed box is shown there cut with an ellipsis, and whole
// in its tool tip.
class TDropDownList : public QComboBox {
  Q_OBJECT
 public:
  TDropDownList(QWidget* parent, const char* name, QPoint place, int width, int visibleItems);
  void showPopup() override;
  // The text the closed box shows.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowWholeInToolTip();
};
// A push button (75 x 23 unless told). As on Windows, Enter presses the
// button that has the focus; from any other control it presses the
// window's default button (setDefault), and Esc cancels.
QPushButton* MakeButton(QWidget* parent, const char* name, QRect geometry, const QString& text);
// Sets the text colour of a label (or any widget).
void SetTextColor(QWidget* widget, const QColor& color);

// A one-pixel grey line across a panel, as under column headings.
QWidget* MakeRule(QWidget* parent, QPoint place, int width);

// A bevel: a sunken (lowered) box, a raised box, or a single etched line
// along its top edge.
class TBevel : public QWidget {
 public:
  enum class TShape { Lowered, Raised, TopLine };
  TBevel(TShape shape, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  TShape shape_;
};

// The program's 33 x 33 picture, drawn transparent.
QPixmap ProgramPicture();

// "Gridgoal 2.11" over "Laurel Edition" beside the program's picture: the
// picture at (16, 16), the title at (56, 16), the edition at (80, 36), the
// title's descenders clear of the edition's letters.
struct TTitleBlock {
  QLabel* Picture;
  QLabel* Title;
  QLabel* Edition;
};
TTitleBlock AddTitleBlock(QWidget* parent, const char* pictureName, const char* titleName,
                          const char* editionName);

}  // namespace gridgoal::ui
