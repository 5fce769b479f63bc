/*
 * Serves as the main window, turning the match's abstract view into Qt widgets, acting as the
 * match's result recorder and running the player-management commands against the registry. The
 * constructor builds the controls, then the actions, then the menus that hold them, and only then
 * runs FormCreate, because FormCreate starts a new game that already calls back into the labels
 * and actions through IMatchView. The match controller drives the window through the IMatchView
 * and IResultRecorder methods at the end of the file. A computer turn's finish comes back through
 * TMatchHost to the same controller. `ShouldEnd()` tells the entry point not to show the window at
 * all.
 */
#include "game/ui/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>

#include "app/ui/icons.h"
#include "app/ui/services.h"
#include "app/ui/window_kit.h"
#include "opponents/opponent_thread.h"
#include "app/ui/about_box.h"
#include "app/ui/help.h"
#include "players/management.h"
#include "players/player_store.h"
#include "players/registry.h"
#include "players/results.h"
#include "players/ui/change_pass_form.h"
#include "players/ui/login_form.h"
#include "players/ui/rename_form.h"
#include "players/ui/store_errors.h"
#include "players/ui/victory_form.h"
#include "records/player_transfer.h"
#include "records/ui/high_scores_form.h"
#include "records/ui/player_info_form.h"

namespace gridgoal::ui {

namespace {

// The opponent's finish reaches the match controller through this.
class TMatchHost final : public IMatchHost {
 public:
  // Keeps a reference to the match, so it must not be called once that match is gone; the form
  // owns it next to the opponents that call it.
  explicit TMatchHost(TMatch& match) : match_(match) {}
  // Each override only forwards to the controller method of the same purpose; the match decides
  // what to draw, record or announce.
  void ApplyComputerPath(const TPath& path) override { match_.ApplyComputerPath(path); }
  void RedrawPath(const TPath& path, TPoint start) override { match_.RedrawPath(path, start); }
  void AnnounceResult(TWinner winner) override { match_.AnnounceComputerResult(winner); }

 private:
  TMatch& match_;
};

// The colour maps leave some entries as a default-constructed, invalid QColor; those become the
// palette's highlight colour so the style sheet always gets a usable colour value.
QString ColorName(const QColor& c) { return c.isValid() ? c.name() : QStringLiteral("palette(highlight)"); }

}  // namespace

// ---------------------------------------------------------------- TPaintBox

TPaintBox::TPaintBox(const TPixelBuffer& image, QWidget* parent)
    : QWidget(parent), image_(image) {
  // `paintEvent` covers the whole widget with the board image, so Qt need not clear the background
  // before each paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// This QImage constructor wraps the buffer without owning it, so the image is only good while
// image1_ keeps its pixels; paintEvent uses it at once. One row is 233 pixels × 4 bytes = 932
// bytes.
QImage TPaintBox::Snapshot() const {
  // The buffer's pixels are bytes red, green, blue, filler: an RGBX image
  // over the same memory, no copy.
  return QImage(reinterpret_cast<const uchar*>(image_.Data()), image_.Width(), image_.Height(),
                image_.Width() * 4, QImage::Format_RGBX8888);
}

void TPaintBox::paintEvent(QPaintEvent*) {
  // Repainting is one copy of the off-screen picture.
  QPainter p(this);
  p.drawImage(0, 0, Snapshot());
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
  // Coordinates are relative to the paint box, whose size equals the board image. They are
  // therefore image pixels: x 116 gives column RoundDiv(100, 25) = 4, and y 161 gives row
  // RoundDiv(125, 25) + 1 = 6.
  const QPoint pos = event->position().toPoint();
  emit MouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
}

// ---------------------------------------------------------------- TMainForm

TMainForm::TMainForm(TBoard& board, TSearchFunction search, QWidget* parent)
    : QWidget(parent), board_(board), search_(std::move(search)), match_(board_, image1_, *this) {
  InstallApplicationStyle();
  setObjectName(QStringLiteral("MainForm"));
  SetUpWindow(*this, QStringLiteral("Gridgoal"), QSize(237, 404));
  setAutoFillBackground(true);
  // The window's background takes the button colour, and its text defaults to blue for any label
  // that does not set its own.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  pal.setColor(QPalette::WindowText, QColor(0, 0, 255));  // the form's colour: blue
  setPalette(pal);

  ImageList1 = CommandIcons();
  const QPalette sys = QApplication::palette();
  StandardColorMap1 = {sys.color(QPalette::Light), QColor(0xD3, 0xD3, 0xD3), QColor(),
                       sys.color(QPalette::Highlight)};
  // CalmColorMap1 is a copy of the XP map; the Desert style differs only in the TStyle that
  // ApplyStyle hands to the board.
  XPColorMap1 = {QColor(0xD0, 0xD0, 0xD0), QColor(0xD0, 0xD0, 0xD0), sys.color(QPalette::Button),
                 QColor()};
  CalmColorMap1 = XPColorMap1;

  CreateControls();
  CreateActions();
  CreateMenus();
  FormCreate();
}

// Runs before the members are destroyed, so a move played during StopAll's wait still finds the
// labels, the image and the match alive.
TMainForm::~TMainForm() {
  // Frees the three opponent objects; one still searching is asked to stop
  // and waited for.
  // A forced or just finished move may still be played inside this wait,
  // so the window and the controller are still whole here.
  if (opponents_) opponents_->StopAll();
  // Once the opponents are released, the controller must not reach them; a handler still running
  // after this finds no driver instead of a freed one.
  match_.SetOpponents(nullptr);
  opponents_.reset();
}

void TMainForm::CreateControls() {
  ActionMainMenuBar1 = new QMenuBar(this);
  ActionMainMenuBar1->setObjectName(QStringLiteral("ActionMainMenuBar1"));
  // A non-native menu bar stays inside this fixed-size window at y 0..23, so the labels and the
  // board below keep their places.
  ActionMainMenuBar1->setNativeMenuBar(false);
  ActionMainMenuBar1->setGeometry(0, 0, 237, 24);
  ActionMainMenuBar1->setFixedSize(237, 24);
  ActionMainMenuBar1->setFont(FormFont());

  Bevel2 = new TBevel(TBevel::TShape::TopLine, this);
  Bevel2->setObjectName(QStringLiteral("Bevel2"));
  Bevel2->setGeometry(0, 24, 237, 9);

  const QColor grey(0x80, 0x80, 0x80);
  // The top row belongs to side 2 (Label3 is its status), the bottom row at y 386 to side 1
  // (Label6).
  Label1 = MakeLabel(this, "Label1", QRect(8, 32, 47, 13), QStringLiteral("Player 2"),
                     Qt::AlignLeft, true);
  Label4 = MakeLabel(this, "Label4", QRect(64, 32, 105, 13), QStringLiteral("Blind Opponent"),
                     Qt::AlignHCenter);
  Label3 = MakeLabel(this, "Label3", QRect(176, 32, 50, 13), QString(), Qt::AlignRight);

  Bevel1 = new TBevel(TBevel::TShape::Lowered, this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setGeometry(0, 52, 237, 327);

  // Placed at (2, 54), the board sits inside Bevel1's box (0, 52, 237, 327) with a two-pixel
  // frame: 2 + 233 = 235 and 54 + 323 = 377.
  PaintBox1 = new TPaintBox(image1_, this);
  PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
  PaintBox1->setGeometry(2, 54, 233, 323);
  connect(PaintBox1, &TPaintBox::MouseDown, this, &TMainForm::PaintBox1MouseDown);

  Label2 = MakeLabel(this, "Label2", QRect(8, 386, 47, 13), QStringLiteral("Player 1"),
                     Qt::AlignLeft, true);
  Label5 = new TFitLabel(this, "Label5", QRect(64, 386, 105, 13), QStringLiteral("Player"),
                         Qt::AlignHCenter);
  Label6 = MakeLabel(this, "Label6", QRect(176, 386, 50, 13), QStringLiteral("Your Turn"),
                     Qt::AlignRight);
  // A long name takes the room between "Player 1" and the status, no more,
  // and is drawn smaller should it need still more.
  Label5->SetRoom(Label2->geometry().right() + 2, Label6->x() - Label2->geometry().right() - 3);
  Label5->SetOverflow(TFitLabel::TOverflow::Shrink);
  for (QLabel* label : {Label1, Label2}) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, grey);
    label->setPalette(p);
  }

  // A one-second tick; the controller starts and stops it through StartClock/StopClock and counts
  // playing time in Timer1Timer.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
}

void TMainForm::CreateActions() {
  // An icon index of −1 means no icon, and the action is then also hidden from menus' icon column;
  // the action is returned so a call can chain a shortcut or the enabled state.
  auto make = [this](QAction*& action, const char* name, const char* caption, int icon) {
    action = new QAction(QString::fromLatin1(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    if (icon >= 0) action->setIcon(ImageList1.value(icon));
    action->setIconVisibleInMenu(icon >= 0);
    return action;
  };
  make(New1, "New1", "&New", 0)->setShortcut(QKeySequence(Qt::Key_F2));
  make(Undo1, "Undo1", "&Undo", 1)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  // Undo and Force start disabled; from then on only the controller enables them, through
  // EnableAction.
  Undo1->setEnabled(false);
  make(Force1, "Force1", "&Force", -1)->setEnabled(false);
  make(Human1, "Human1", "&Human", -1);
  make(Blind1, "Blind1", "&Computer (Blind)", -1);
  make(Beginner1, "Beginner1", "Computer (&Beginner)", -1);
  make(Medium1, "Medium1", "Computer (&Medium)", -1);
  make(Advanced1, "Advanced1", "Computer (&Advanced)", -1);  // has no command behind it
  make(HighScores1, "HighScores1", "High &Scores", 3);
  make(FileExit1, "FileExit1", "E&xit", 4);
  FileExit1->setStatusTip(QStringLiteral("Quits the application"));
  FileExit1->setToolTip(QStringLiteral("Exit"));
  make(Rename1, "Rename1", "&Rename", 5);
  make(Delete1, "Delete1", "&Delete", 6);
  make(ChangePassword1, "ChangePassword1", "&Change Password", 7);
  make(Backup1, "Backup1", "&Backup", -1);
  Backup1->setStatusTip(QStringLiteral("Saves the active file with a new name"));
  Backup1->setToolTip(QStringLiteral("Save As"));
  make(HighScore1, "HighScore1", "High &Score", 3);
  make(SelectPlayer1, "SelectPlayer1", "Select &Player", 8);
  make(StandardStyle1, "StandardStyle1", "&Standard Style", -1);
  make(XPStyle1, "XPStyle1", "&XP Style", -1);
  make(CalmStyle1, "CalmStyle1", "&Desert Style", -1);
  make(HelpTopics1, "HelpTopics1", "&Help Topics", 9);
  make(AboutGridgoal1, "AboutGridgoal1", "&About Gridgoal", 11);

  // A QActionGroup is exclusive by default, so exactly one of the four opponents is checked. Blind
  // starts checked to match Label4's initial "Blind Opponent". Advanced1 is left out of the group
  // and stays uncheckable.
  auto* opponents = new QActionGroup(this);
  for (QAction* a : {Human1, Blind1, Beginner1, Medium1}) {
    a->setCheckable(true);
    opponents->addAction(a);
  }
  Blind1->setChecked(true);
  auto* styles = new QActionGroup(this);
  for (QAction* a : {StandardStyle1, XPStyle1, CalmStyle1}) {
    a->setCheckable(true);
    styles->addAction(a);
  }
  // The checked style must agree with the XP style FormCreate applies, since SelectedStyle reads
  // these check marks.
  XPStyle1->setChecked(true);

  connect(New1, &QAction::triggered, this, &TMainForm::New1Execute);
  connect(Undo1, &QAction::triggered, this, &TMainForm::Undo1Execute);
  connect(Force1, &QAction::triggered, this, &TMainForm::Force1Execute);
  connect(Human1, &QAction::triggered, this, &TMainForm::Human1Execute);
  connect(Blind1, &QAction::triggered, this, &TMainForm::Blind1Execute);
  connect(Beginner1, &QAction::triggered, this, &TMainForm::Beginner1Execute);
  connect(Medium1, &QAction::triggered, this, &TMainForm::Medium1Execute);
  connect(StandardStyle1, &QAction::triggered, this, &TMainForm::StandardStyle1Execute);
  connect(XPStyle1, &QAction::triggered, this, &TMainForm::XPStyle1Execute);
  connect(CalmStyle1, &QAction::triggered, this, &TMainForm::CalmStyle1Execute);
  // Exit only closes the window; the match time is then recorded in closeEvent, as for any other
  // close.
  connect(FileExit1, &QAction::triggered, this, &QWidget::close);
  connect(Rename1, &QAction::triggered, this, &TMainForm::Rename1Execute);
  connect(Delete1, &QAction::triggered, this, &TMainForm::Delete1Execute);
  connect(ChangePassword1, &QAction::triggered, this, &TMainForm::ChangePassword1Execute);
  connect(SelectPlayer1, &QAction::triggered, this, &TMainForm::SelectPlayer1Execute);
  connect(HelpTopics1, &QAction::triggered, this, &TMainForm::HelpTopics1Execute);
  connect(AboutGridgoal1, &QAction::triggered, this, &TMainForm::AboutGridgoal1Execute);
  connect(HighScores1, &QAction::triggered, this, &TMainForm::HighScores1Execute);
  connect(HighScore1, &QAction::triggered, this, &TMainForm::HighScore1Execute);
  connect(Backup1, &QAction::triggered, this, &TMainForm::Backup1Execute);
  // The shortcuts work wherever the focus is in the window.
  addActions({New1, Undo1});
}

void TMainForm::CreateMenus() {
  GameMenu = ActionMainMenuBar1->addMenu(QStringLiteral("&Game"));
  GameMenu->setObjectName(QStringLiteral("GameMenu"));
  GameMenu->addAction(New1);
  GameMenu->addSeparator();
  GameMenu->addAction(Undo1);
  GameMenu->addAction(Force1);
  OpponentMenu = new QMenu(QStringLiteral("&Opponent"), GameMenu);
  OpponentMenu->setObjectName(QStringLiteral("OpponentMenu"));
  // The submenu's own action is Opponent1, so EnableAction(Opponent1, false) disables the whole
  // opponent choice during a match.
  Opponent1 = OpponentMenu->menuAction();
  Opponent1->setObjectName(QStringLiteral("Opponent1"));
  Opponent1->setIcon(ImageList1.value(2));
  OpponentMenu->addAction(Human1);
  OpponentMenu->addSeparator();
  OpponentMenu->addAction(Blind1);
  OpponentMenu->addAction(Beginner1);
  OpponentMenu->addAction(Medium1);
  OpponentMenu->addAction(Advanced1);
  GameMenu->addMenu(OpponentMenu);
  GameMenu->addSeparator();
  GameMenu->addAction(HighScores1);
  GameMenu->addSeparator();
  GameMenu->addAction(FileExit1);

  PlayerMenu = ActionMainMenuBar1->addMenu(QStringLiteral("&Player"));
  PlayerMenu->setObjectName(QStringLiteral("PlayerMenu"));
  PlayerMenu->addAction(Rename1);
  PlayerMenu->addAction(Delete1);
  PlayerMenu->addAction(ChangePassword1);
  PlayerMenu->addSeparator();
  PlayerMenu->addAction(Backup1);
  PlayerMenu->addAction(HighScore1);
  PlayerMenu->addSeparator();
  PlayerMenu->addAction(SelectPlayer1);

  StyleMenu = ActionMainMenuBar1->addMenu(QStringLiteral("&Style"));
  StyleMenu->setObjectName(QStringLiteral("StyleMenu"));
  StyleMenu->addAction(StandardStyle1);
  StyleMenu->addAction(XPStyle1);
  StyleMenu->addAction(CalmStyle1);

  HelpMenu = ActionMainMenuBar1->addMenu(QStringLiteral("&Help"));
  HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
  HelpMenu->addAction(HelpTopics1);
  HelpMenu->addSeparator();
  HelpMenu->addAction(AboutGridgoal1);

  for (QMenu* menu : {GameMenu, OpponentMenu, PlayerMenu, StyleMenu, HelpMenu})
    menu->setFont(FormFont());
}

void TMainForm::FormCreate() {
  std::string storeFile;
  try {
    // If there is no place for the store, storeFile stays empty and the registry is opened on an
    // empty name; CheckPlayerStore recognises that case and asks DefaultFile again for the error
    // text.
    storeFile = TRegistry::DefaultFile();
  } catch (const TRegistryError&) {
    // No place for the store at all: the start-up check reports it.
  }
  registry_.emplace(storeFile);
  match_.SetRecorder(this);
  // The board's randomness is seeded from the current time in milliseconds, so each start differs.
  board_.Randomize(static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch()));
  // The style is applied before NewGame, while the board can still take the XP side colours.
  ApplyStyle(TMenuLook::XP, XPColorMap1, true, TStyle::XP);
  match_.NewGame();
  // The login is shown at the first activation (firstActivation_).
  const bool listSound = CheckPlayerStore();
  // Placeholders, one per level, created suspended; each computer turn
  // replaces the object of its level by a running one.
  host_ = std::make_unique<TMatchHost>(match_);
  opponents_ = std::make_unique<TOpponents>(board_, *host_, search_);
  // The wake-up may come from outside the window's thread, so it only queues a call. ServePending
  // runs later on the form's thread. If the opponents have been released by then, the queued call
  // does nothing.
  opponents_->HandOff().SetWakeUp([this] {
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (opponents_) opponents_->HandOff().ServePending();
        },
        Qt::QueuedConnection);
  });
  match_.SetOpponents(opponents_.get());

  // A player list that is not sound is renumbered once, with the user told first, and the program
  // then ends. An unusable store has already set shouldEnd_ and is left untouched.
  if (!listSound && !shouldEnd_) {
    ShowMessage(QString::fromLatin1(kListRepairMessage), TBeep::Exclamation);
    try {
      RenumberPlayerKeys(*registry_);
    } catch (const TRegistryError& e) {
      ShowMessage(QString::fromStdString(e.what()), TBeep::Hand);
    }
    shouldEnd_ = true;
  }
}

// Returns false only for a fault in the player list. An unusable store returns true but sets
// shouldEnd_, so that FormCreate skips the repair and the entry point returns 1 without showing
// the window.
bool TMainForm::CheckPlayerStore() {
  std::string error;
  TStartupCheck state = TStartupCheck::Unusable;
  // An empty file name means DefaultFile threw in FormCreate; calling it again recovers the
  // message, and the state stays Unusable.
  if (registry_->File().empty()) {
    try {
      TRegistry::DefaultFile();
    } catch (const TRegistryError& e) {
      error = e.what();
    }
  } else {
    state = StartupCheck(*registry_, error);
  }
  switch (state) {
    case TStartupCheck::Passed:
      return true;
    case TStartupCheck::FirstStart:
      // The players key has just been created: this computer's first start.
      Services().FirstStart(*registry_);
      return true;
    case TStartupCheck::Fault:
      return false;
    case TStartupCheck::Unusable:
      // A store we cannot use is left exactly as it is, and the program ends.
      ShowMessage(QString::fromStdString(error), TBeep::Hand);
      shouldEnd_ = true;
      return true;
  }
  return true;
}

// Every activation repaints the board; only the first one, and only when the program is not
// ending, shows the login.
void TMainForm::FormActivate() {
  PaintBox1->repaint();
  if (!firstActivation_ || shouldEnd_) return;
  firstActivation_ = false;
  ShowLogin();
}

void TMainForm::ShowLogin() {
  // The label, which is the current player's name for every store command, changes only on an
  // accepted dialog with a non-empty name.
  TLoginForm login(*registry_, this);
  if (Services().ExecModal(login) == QDialog::Accepted && !login.PlayerName().empty())
    Label5->setText(QString::fromStdString(login.PlayerName()));
}

void TMainForm::SelectPlayer1Execute() { ShowLogin(); }

void TMainForm::Rename1Execute() {
  TRenameForm rename(*registry_, Label5->text(), this);
  if (Services().ExecModal(rename) == QDialog::Accepted && !rename.NewName().empty())
    Label5->setText(QString::fromStdString(rename.NewName()));
}

void TMainForm::ChangePassword1Execute() {
  TChangePassForm change(*registry_, Label5->text(), this);
  Services().ExecModal(change);
}

void TMainForm::Delete1Execute() {
  const QString name = Label5->text();
  // Anything but Yes leaves the player and the label untouched.
  if (ShowMessage(QStringLiteral("Are you sure you want to delete player %1?").arg(name),
                  TBeep::Question, TBoxButtons::YesNo) != TAnswer::Yes)
    return;
  // ShowLogin follows whether or not the deletion succeeded.
  StoreAction([&] { DeletePlayer(*registry_, name.toStdString()); });
  // Someone else must log in now (or the program ends with Exit); the
  // label keeps the deleted name until then.
  ShowLogin();
}

void TMainForm::HelpTopics1Execute() { ShowHelp(); }

void TMainForm::AboutGridgoal1Execute() {
  TAboutBox about(this);
  Services().ExecModal(about);
}

void TMainForm::HighScores1Execute() {
  THighScoresForm scores(*registry_, this);
  // A high-score table found corrupt is not shown.
  if (!scores.Corrupt()) Services().ExecModal(scores);
}

void TMainForm::HighScore1Execute() {
  SelectedPlayerName = Label5->text();
  TPlayerInfoForm info(*registry_, this);
  if (!info.Corrupt()) Services().ExecModal(info);
}

void TMainForm::Backup1Execute() {
  TSaveRequest request;
  request.Title = QStringLiteral("Player Backup");
  request.Filter = QStringLiteral("Gridgoal Players (*.gdr)|*.gdr|All Files (*.*)|*.*");
  request.DefaultSuffix = QStringLiteral("gdr");
  // The previous backup name is offered again; it is remembered only once a file was actually
  // chosen.
  request.FileName = lastBackupName_;
  const QString file = Services().SaveFileName(request);
  if (file.isEmpty()) return;
  lastBackupName_ = file;
  Backup1Accept(file);
}

void TMainForm::Backup1Accept(const QString& fileName) {
  TBackupOutcome outcome = TBackupOutcome::Written;
  // When StoreAction fails, its own handling is all the user sees; the write error message appears
  // only after a completed attempt that could not write.
  if (!StoreAction([&] {
        outcome = BackupPlayer(*registry_, Label5Text(), fileName.toStdString());
      }))
    return;
  if (outcome == TBackupOutcome::CannotWrite)
    ShowMessage(QString::fromLatin1(kErrorWritingMessage), TBeep::Hand);
}

void TMainForm::RecordMatchStart(TOpponentKind level) {
  StoreAction([&] { gridgoal::RecordMatchStart(*registry_, Label5Text(), level); });
}

// `added` stays false when StoreAction fails, and the controller then keeps the seconds in
// MatchSeconds for a later try.
bool TMainForm::RecordPlayingTime(int32_t seconds) {
  bool added = false;
  StoreAction([&] { added = gridgoal::RecordPlayingTime(*registry_, Label5Text(), seconds); });
  return added;
}

void TMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Ask for the focus once shown: the login comes with the first
  // activation, and a desktop without a window manager activates nothing
  // by itself.
  if (firstActivation_ && !event->spontaneous())
    QTimer::singleShot(0, this, [this] {
      if (firstActivation_ && !isActiveWindow()) activateWindow();
    });
}

void TMainForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Only gaining activation counts, not losing it, so FormActivate runs once per activation.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // FormCloseQuery records the time and sets the closing state, so handlers still waiting stop at
  // their next wait.
  match_.FormCloseQuery();  // closing is always allowed
  event->accept();
}

bool TMainForm::MenuAnimation() const { return menuAnimation_; }

void TMainForm::ApplyStyle(TMenuLook look, const TColorMap& map, bool animate, TStyle style) {
  menuLook_ = look;
  // Only the map's address is kept; the maps are members of the form, so the pointer stays valid
  // as long as the form.
  colorMap_ = &map;
  QString sheet;
  // The XP look puts white menus with a grey border and a highlight box on the selected item; the
  // other look uses the palette's button and highlighted-text colours.
  if (look == TMenuLook::XP) {
    sheet = QStringLiteral(
                "QMenuBar { background: palette(button); spacing: 0px; }"
                "QMenuBar::item { padding: 4px 6px; background: transparent; }"
                "QMenuBar::item:selected { background: %1; border: 1px solid #808080; }"
                "QMenu { background: #FFFFFF; border: 1px solid #808080; }"
                "QMenu::item { padding: 3px 20px 3px 28px; }"
                "QMenu::item:selected { background: %1; border: 1px solid #808080; color: black; }"
                "QMenu::item:disabled { color: #A0A0A0; }"
                "QMenu::separator { height: 1px; background: %2; margin: 2px 2px 2px 28px; }")
                .arg(ColorName(map.HighlightColor), ColorName(map.UnusedColor));
  } else {
    sheet = QStringLiteral(
                "QMenuBar { background: palette(button); spacing: 0px; }"
                "QMenuBar::item { padding: 4px 6px; background: transparent; }"
                "QMenuBar::item:selected { background: %1; }"
                "QMenu { background: palette(button); border: 1px solid %2; }"
                "QMenu::item { padding: 3px 20px 3px 28px; }"
                "QMenu::item:selected { background: %3; color: palette(highlighted-text); }"
                "QMenu::item:disabled { color: #A0A0A0; }"
                "QMenu::separator { height: 1px; background: #808080; margin: 2px 0px; }")
                .arg(ColorName(map.HighlightColor), ColorName(map.UnusedColor),
                     ColorName(map.SelectedColor));
  }
  ActionMainMenuBar1->setStyleSheet(sheet);
  for (QMenu* menu : {GameMenu, OpponentMenu, PlayerMenu, StyleMenu, HelpMenu}) menu->setStyleSheet(sheet);
  // Menu animation only shows while general UI effects are on, so animation turns them on.
  // Switching animation off leaves the general effects as they were.
  menuAnimation_ = animate;
  // Menu animation takes effect only while the general UI effects are on.
  if (animate) QApplication::setEffectEnabled(Qt::UI_General, true);
  QApplication::setEffectEnabled(Qt::UI_AnimateMenu, animate);
  // Only a match not yet started takes the new side colours; during a match the steps keep the
  // colours they began with.
  if (board_.MatchNotStarted) board_.SetSideColors(style);
}

void TMainForm::StandardStyle1Execute() {
  ApplyStyle(TMenuLook::Standard, StandardColorMap1, false, TStyle::Standard);
}
void TMainForm::XPStyle1Execute() { ApplyStyle(TMenuLook::XP, XPColorMap1, true, TStyle::XP); }
void TMainForm::CalmStyle1Execute() {
  ApplyStyle(TMenuLook::XP, CalmColorMap1, true, TStyle::Desert);
}

void TMainForm::Human1Execute() { Label4->setText(QStringLiteral("Human Opponent")); }
void TMainForm::Blind1Execute() { Label4->setText(QStringLiteral("Blind Opponent")); }
void TMainForm::Beginner1Execute() { Label4->setText(QStringLiteral("Beginner Opponent")); }
void TMainForm::Medium1Execute() { Label4->setText(QStringLiteral("Medium Opponent")); }

void TMainForm::PaintBox1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
  // Any button other than left or right is passed on as Middle.
  const TMouseButton b = button == Qt::LeftButton    ? TMouseButton::Left
                         : button == Qt::RightButton ? TMouseButton::Right
                                                     : TMouseButton::Middle;
  match_.PaintBox1MouseDown(b, x, y);
}

void TMainForm::New1Execute() { match_.New1Execute(); }
void TMainForm::Undo1Execute() { match_.Undo1Execute(); }
void TMainForm::Force1Execute() { match_.Force1Execute(); }
void TMainForm::Timer1Timer() { match_.Timer1Timer(); }

// Advanced is not a choice here; with none of Human, Beginner or Medium checked, the answer is
// Blind.
TOpponentKind TMainForm::SelectedOpponent() {
  if (Human1->isChecked()) return TOpponentKind::Human;
  if (Beginner1->isChecked()) return TOpponentKind::Beginner;
  if (Medium1->isChecked()) return TOpponentKind::Medium;
  return TOpponentKind::Blind;
}

TStyle TMainForm::SelectedStyle() {
  if (StandardStyle1->isChecked()) return TStyle::Standard;
  if (CalmStyle1->isChecked()) return TStyle::Desert;
  return TStyle::XP;
}

void TMainForm::SetLabel3(const std::string& text) { Label3->setText(QString::fromStdString(text)); }
void TMainForm::SetLabel6(const std::string& text) { Label6->setText(QString::fromStdString(text)); }
std::string TMainForm::Label5Text() { return Label5->text().toStdString(); }

// Each TAction value has its case, so `a` is set before it is used.
void TMainForm::EnableAction(TAction action, bool enabled) {
  QAction* a = nullptr;
  switch (action) {
    case TAction::New1: a = New1; break;
    case TAction::Undo1: a = Undo1; break;
    case TAction::Force1: a = Force1; break;
    case TAction::Opponent1: a = Opponent1; break;
    case TAction::Delete1: a = Delete1; break;
    case TAction::Backup1: a = Backup1; break;
    case TAction::SelectPlayer1: a = SelectPlayer1; break;
  }
  a->setEnabled(enabled);
}

void TMainForm::StartClock() { Timer1->start(); }
void TMainForm::StopClock() { Timer1->stop(); }

// A visible paint box is repainted at once, because the controller may keep waiting in Sleep right
// after; a hidden one only has a repaint scheduled.
void TMainForm::ShowBoard() {
  // The step is visible at once, even while the handler goes on waiting.
  if (PaintBox1->isVisible())
    PaintBox1->repaint();
  else
    PaintBox1->update();
}

// The wait and the beep go through the shared services so that every window waits and beeps the
// same way; ProcessMessages lets queued events, including the opponents' hand-off, run.
void TMainForm::Sleep(int ms) { Services().Sleep(ms); }
void TMainForm::ProcessMessages() { QCoreApplication::processEvents(); }
void TMainForm::MessageBeep(TBeep kind) { Services().MessageBeep(kind); }

TAnswer TMainForm::AskYesNo(const std::string& text) {
  return Services().MessageBox(QString::fromStdString(text), TBeep::Question, TBoxButtons::YesNo);
}

void TMainForm::ShowVictory(const TMatchResult& result) {
  // The victory window gets the result, the board, the registry, the current player's name and the
  // selected level; its modal run processes events like the other dialogs.
  TVictoryForm victory(result, board_, {&*registry_, Label5Text(), SelectedOpponent()}, this);
  Services().ExecModal(victory);
}

}  // namespace gridgoal::ui
