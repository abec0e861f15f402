// The program's start-up: what runs before the first window, the windows, the
// message loop and the end of the process.
#pragma once

#include <functional>

class TMainWindow;

// Sends Qt WebEngine's requests through the proxy named in http_proxy, as the
// page fetcher's are; without it, through the system's proxy settings.
// REQUIRES: a QApplication exists.
void UseProxyFromEnvironment();

// Loads Qt's own Chinese translation (qtbase_zh_CN from Qt's translations
// folder) into the application, so that Qt's dialogs and standard buttons
// (Save, Cancel, Yes, No, OK) read in Chinese. Returns false, telling
// standard error, when it is not installed: they then read in English.
// REQUIRES: a QApplication exists.
bool LoadQtChinese();

// Makes TSystem::ShowHint show a modal box captioned "提示" with the text,
// one OK button and no icon.
void InstallHintPresenter();

// Runs the program. While another window owns the window's name on the
// session bus, hands it the kept search that --kept names and returns 0 at
// once (when that window fails to take it, says so on standard error and
// goes on). Otherwise: libcurl's global set-up, the application titled
// "Korvanta", Qt's Chinese, the hint presenter and the proxy, the main window
// TMainWindow at the size and place it had when last closed, the
// recovery of the saved list in the user's data folder
// (AppDataLocation), 我的搜索 (opening the kept search that --kept names),
// the window's bus name served (when this program owns it), then the message
// loop until the main window is closed.
// Then destroys the window, which stops and joins every thread it owns
// (searches fetching or waiting to hand over among them), and returns the
// loop's result. afterCreate, when given, runs with the main window just
// before the message loop starts.
int RunKorvanta(int argc, char** argv,
                const std::function<void(TMainWindow& form)>& afterCreate = nullptr);
