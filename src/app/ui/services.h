// The seams through which the windows block or talk to the user: message
// boxes with their beeps, waits, and modal windows. The program uses the
// real ones; tests replace them to answer boxes, skip waits and record
// windows instead of showing them.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

#include "game/prompts.h"
#include "players/registry.h"

class QDialog;

namespace gridgoal::ui {

enum class TBoxButtons { Ok, YesNo };

// What a save dialog is asked for.
struct TSaveRequest {
  QString Title;
  QString Filter;         // "Label (*.ext)|*.ext|Label (*.*)|*.*"
  QString DefaultSuffix;  // added to a name typed without one
  QString FileName;       // offered in the name field
  // Overwriting an existing file is asked for; hidden files are shown; the
  // file goes into no list of recent documents.
};

struct TUiServices {
  std::function<void(TBeep)> MessageBeep;
  // A modal message box of the given kind; returns the button pressed.
  std::function<TAnswer(const QString& text, TBeep kind, TBoxButtons buttons)> MessageBox;
  // Waits ms milliseconds inside the handler, processing the window's
  // events meanwhile (repaints, clicks, keys and menu commands alike: each
  // handler decides by the state whether it acts). Tests make the time
  // zero and keep the event processing (WaitProcessingEvents(0)).
  std::function<void(int ms)> Sleep;
  // Shows a dialog modally and returns its result.
  std::function<int(QDialog&)> ExecModal;
  // Ends the program after a message that says why (an integrity error, the
  // login's Exit): every window's event loop returns, the windows close in
  // order (the computer's thread is stopped and waited for) and the program
  // exits with `exitCode`. The caller returns normally.
  std::function<void(int exitCode)> EndProgram;
  // The save dialog; the chosen path, or empty when cancelled.
  std::function<QString(const TSaveRequest&)> SaveFileName;
  // Opens a file or page through the desktop; false when nothing opened it.
  std::function<bool(const QUrl&)> OpenUrl;
  // Whether the desktop has a program for this kind of file.
  std::function<bool(const QString& file)> CanOpen;
  // The first start's set-up: the program copied into the programs folder
  // and the player file type registered (tests keep the user's desktop
  // out of it).
  std::function<void(const TRegistry&)> FirstStart;
  // Shows the busy cursor (true) or takes it away again (false): while the
  // program waits for another program's lock on the store beyond a moment.
  std::function<void(bool busy)> ShowBusy;
};

// Has the store tell ShowBusy when one of its operations waits for another
// program's lock beyond a moment (the application object does this).
void ShowBusyWhileTheStoreWaits();

// The real wait: an event loop that a timer ends after ms milliseconds.
void WaitProcessingEvents(int ms);

// The real services, as the program uses them.
TUiServices RealServices();

// The process-wide services, set to the real ones at first use.
TUiServices& Services();
void ResetServices();

// A beep followed by the message box of the same kind, as every message of
// the program is shown.
TAnswer ShowMessage(const QString& text, TBeep kind, TBoxButtons buttons = TBoxButtons::Ok);

}  // namespace gridgoal::ui
