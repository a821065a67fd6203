// Keys that act as commands of a window: pressed anywhere in it, a key sends the window
// WM_COMMAND with BN_CLICKED for the command's id, as a click of the control with that id does
// (lParam is that control's handle when there is one). A command whose control is disabled or
// hidden is not sent, as that control could not be clicked. User-interface thread only.
#pragma once

#include "platform/ui/UiTypes.h"

#include <span>

enum class CommandKey {
    Delete,
    Insert,
    Up,
    Down,
    LetterA,
    LetterO,
    F1,
};

enum class KeyModifier {
    None,
    Control,
};

struct KeyCommand {
    CommandKey key;
    KeyModifier modifier;
    int commandId;
};

class CWnd;

// Installs `commands` for `window` and the controls it holds now; the table must outlive the
// window.
void InstallKeyCommands(CWnd& window, std::span<const KeyCommand> commands);
