// A core file that breaks both rules: it uses an area above it and Qt.
#pragma once
#include <QString>
#include "game/board.h"
#include "players/registry.h"
