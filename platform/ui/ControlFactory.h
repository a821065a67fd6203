// Makes the widget of one template control and the framework's own CWnd for it, and connects
// the widget's signals to the messages its dialog receives (platform-internal).
// User-interface thread only.
#pragma once

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/DialogUnits.h"

#include <memory>

class CWnd;
class QButtonGroup;
class QString;
class QWidget;

class ControlFactory {
public:
    // `radioGroup` carries the current group of radio buttons from one control to the next.
    static QWidget* Create(const ControlTemplate& control, QWidget* dialog, const DialogUnits& units,
                           QButtonGroup*& radioGroup);
    static std::unique_ptr<CWnd> MakeWrapper(ControlKind kind);
    static void Connect(QWidget* widget, ControlKind kind, HWND dialog, HWND control, int id);
    // The text shown for a caption: "&&" becomes "&", a single "&" marks a mnemonic and goes.
    static QString StripPrefix(const char* text);
};
