// The main window: the board, the two sides' names and status texts, and the
// menu bar. It holds the controls and hands every event to the match
// controller (TMatch) in the core.
#pragma once

#include <QAction>
#include <QActionGroup>
#include <QColor>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/ui/window_kit.h"
#include "game/board.h"
#include "game/match.h"
#include "game/render.h"

#include "opponents/opponent_thread.h"
#include "players/registry.h"

namespace gridgoal::ui {

// Shows the board's off-screen picture and reports mouse presses.
class TPaintBox : public QWidget {
  Q_OBJECT
 public:
  TPaintBox(const TPixelBuffer& image, QWidget* parent);
  // Image1 as an image over the same pixels (no copy; valid while Image1
  // lives and unchanged).
  QImage Snapshot() const;

 signals:
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  const TPixelBuffer& image_;
};

// The values a menu colour scheme sets; an invalid QColor is a value the
// scheme leaves to the menu system.
struct TColorMap {
  QColor HighlightColor;
  QColor UnusedColor;
  QColor BtnSelectedColor;
  QColor SelectedColor;
};

enum class TMenuLook { Standard, XP };

class TMainForm : public QWidget, private IMatchView, private IResultRecorder {
  Q_OBJECT
 public:
  // The program has one board; tests pass their own, and may give the
  // computer levels a scripted search.
  explicit TMainForm(TBoard& board, TSearchFunction search = RunSearch, QWidget* parent = nullptr);
  ~TMainForm() override;

  TBoard& Board() { return board_; }
  TMatch& Match() { return match_; }
  const TPixelBuffer& Image1() const { return image1_; }
  TOpponents& Opponents() { return *opponents_; }
  // The store the window uses ($GRIDGOAL_REGISTRY or the user's own).
  const TRegistry& Registry() const { return *registry_; }
  // Tests may count the match starts and times instead of storing them.
  void SetResultRecorder(IResultRecorder* recorder) { match_.SetRecorder(recorder); }

  // Set when creation found a fault that ends the program (an unusable
  // store, or a damaged list of players after its repair): the window is
  // not shown and the program ends.
  bool ShouldEnd() const { return shouldEnd_; }

  TMenuLook MenuLook() const { return menuLook_; }
  const TColorMap& CurrentColorMap() const { return *colorMap_; }
  bool MenuAnimation() const;

  // Controls, by their designer names.
  QMenuBar* ActionMainMenuBar1;
  QWidget* Bevel1;
  QWidget* Bevel2;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  TFitLabel* Label5;  // the current player: grows between its neighbours
  QLabel* Label6;
  TPaintBox* PaintBox1;
  QTimer* Timer1;
  QList<QIcon> ImageList1;
  TColorMap StandardColorMap1;
  TColorMap XPColorMap1;
  TColorMap CalmColorMap1;

  // Commands.
  QAction *New1, *Undo1, *Force1, *Opponent1, *Human1, *Blind1, *Beginner1, *Medium1,
      *Advanced1, *HighScores1, *FileExit1, *Rename1, *Delete1, *ChangePassword1, *Backup1,
      *HighScore1, *SelectPlayer1, *StandardStyle1, *XPStyle1, *CalmStyle1, *HelpTopics1,
      *AboutGridgoal1;
  QMenu *GameMenu, *OpponentMenu, *PlayerMenu, *StyleMenu, *HelpMenu;

  // Handlers.
  void PaintBox1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void New1Execute();
  void Undo1Execute();
  void Force1Execute();
  void Human1Execute();
  void Blind1Execute();
  void Beginner1Execute();
  void Medium1Execute();
  void StandardStyle1Execute();
  void XPStyle1Execute();
  void CalmStyle1Execute();
  void Timer1Timer();
  void Rename1Execute();
  void Delete1Execute();
  void ChangePassword1Execute();
  void SelectPlayer1Execute();
  void HelpTopics1Execute();
  void AboutGridgoal1Execute();
  void HighScores1Execute();
  void HighScore1Execute();
  // Backup: the save dialog, then Backup1Accept with the name chosen.
  void Backup1Execute();
  void Backup1Accept(const QString& fileName);

  // Side 2's opponent as the radio group selects it.
  TOpponentKind SelectedOpponent() override;
  TStyle SelectedStyle() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void CreateActions();
  void CreateMenus();
  void FormCreate();
  // The start-up check of the player list; false on a fault to report
  // once the opponents exist.
  bool CheckPlayerStore();
  void FormActivate();
  // The login, modal; a successful one names the current player.
  void ShowLogin();
  void ApplyStyle(TMenuLook look, const TColorMap& map, bool animate, TStyle style);

  // IMatchView
  void SetLabel3(const std::string& text) override;
  void SetLabel6(const std::string& text) override;
  std::string Label5Text() override;
  void EnableAction(TAction action, bool enabled) override;
  void StartClock() override;
  void StopClock() override;
  void ShowBoard() override;
  void Sleep(int ms) override;
  void ProcessMessages() override;
  void MessageBeep(TBeep kind) override;
  TAnswer AskYesNo(const std::string& text) override;
  void ShowVictory(const TMatchResult& result) override;

  // IResultRecorder: the current player's profile.
  void RecordMatchStart(TOpponentKind level) override;
  bool RecordPlayingTime(int32_t seconds) override;

  TBoard& board_;
  TSearchFunction search_;
  TPixelBuffer image1_;
  TMatch match_;
  TMenuLook menuLook_ = TMenuLook::XP;
  bool menuAnimation_ = true;
  const TColorMap* colorMap_ = nullptr;
  bool firstActivation_ = true;
  QString lastBackupName_;  // offered again at the next backup of the run
  bool shouldEnd_ = false;
  std::optional<TRegistry> registry_;
  std::unique_ptr<IMatchHost> host_;
  std::unique_ptr<TOpponents> opponents_;
};

}  // namespace gridgoal::ui
