// Files named on the program's command line (what a file manager's "Open with" passes) reach
// the main window as one drop, after its first show, so they are added exactly as files
// dropped on it: same checks, same messages, same order. As the user started the program from
// a terminal or a launcher, each named file the window did not add is also told on standard
// error in one line. Call on the user-interface thread.
#pragma once

#include "platform/ui/UiTypes.h"

#include <string>
#include <vector>

class CWnd;

// Keeps the files for the main window; relative paths are taken from the current folder.
void SetCommandLineFiles(const std::vector<std::string>& files);
// Queues the kept files as a drop on `window` when it accepts drops, once; nothing otherwise.
void DropCommandLineFiles(CWnd& window);
// Whether `drop` holds the files of the command line.
bool IsCommandLineDrop(HDROP drop);
// "<program>: <path>: <reason>" on standard error, the path on one line with its control
// characters and undecodable bytes as \xHH.
void ReportCommandLineFileNotAdded(const std::string& path, const std::string& reason);
