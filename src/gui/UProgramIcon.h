// The program's icon, shown as the window icon.
#pragma once

#include <QIcon>

// Returns the icon "korvanta" of the desktop's icon theme when one is
// installed, else the copy built into the program.
// REQUIRES: a QGuiApplication exists.
QIcon ProgramIcon();
