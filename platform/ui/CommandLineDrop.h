// Files named on the program's command line (what a file manager's "Open with" passes) reach
// the main window as one drop, after its first show, so they are added exactly as files
// dropped on it: same checks, same messages, same order. Call on the user-interface thread.
#pragma once

#include <string>
#include <vector>

class CWnd;

// Keeps the files for the main window; relative paths are taken from the current folder.
void SetCommandLineFiles(const std::vector<std::string>& files);
// Queues the kept files as a drop on `window` when it accepts drops, once; nothing otherwise.
void DropCommandLineFiles(CWnd& window);
