// A window that reaches into the main window.
#include <QDialog>
#include "players/ui/wrong_form.h"
#include "game/ui/main_form.h"
