/*
 * Builds the about dialog: a 400 x 289 window whose caption and five label texts are unscrambled
 * one by one, by index, from the scrambled list, under a banner picture and above an OK button
 * that accepts it.
 */
#include "app/ui/about_box.h"

#include <string>
#include <vector>

#include "app/ui/icons.h"
#include "app/ui/window_kit.h"
#include "players/scramble.h"

namespace gridgoal::ui {

// The caption and the five lines, scrambled at build time (about_texts.txt).
const std::vector<std::string>& ScrambledAboutTexts();

namespace {

// Entry i unscrambled; an index past the list's end gives an empty text, so a shorter list leaves
// the later labels blank.
QString Restored(size_t i) {
  const auto& texts = ScrambledAboutTexts();
  return i < texts.size() ? QString::fromStdString(UnscrambleText(texts[i])) : QString();
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  // The texts are restored here, from the program's own scrambled form.
  SetUpWindow(*this, Restored(0), QSize(400, 289), TFrame::Dialog);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(0, 0, 400, 100);
  Image1->setPixmap(BannerPicture());
  // A zero-sized rectangle makes each label take its text's own size at that corner; Label3 shares
  // Label1's row, at x 72.
  Label1 = MakeLabel(this, "Label1", QRect(16, 112, 0, 0), Restored(1), Qt::AlignLeft, true);
  Label3 = MakeLabel(this, "Label3", QRect(72, 112, 0, 0), Restored(2));
  Label4 = MakeLabel(this, "Label4", QRect(16, 128, 0, 0), Restored(3));
  Label5 = MakeLabel(this, "Label5", QRect(16, 152, 0, 0), Restored(4));
  Label8 = MakeLabel(this, "Label8", QRect(16, 168, 0, 0), Restored(5));
  Button1 = MakeButton(this, "Button1", QRect(312, 256, 75, 23), QStringLiteral("OK"));
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace gridgoal::ui
