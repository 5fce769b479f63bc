// What the program asks and tells the user with: the kinds of message box,
// each with the system beep that comes before it, and the buttons that
// answer them. The core names them; the windows show them.
#pragma once

namespace gridgoal {

// MB_ICONHAND (error), MB_ICONEXCLAMATION (warning), MB_ICONQUESTION
// (confirmation), MB_ICONASTERISK (information).
enum class TBeep { Hand, Exclamation, Question, Asterisk };
enum class TAnswer { Ok, Yes, No };

}  // namespace gridgoal
