// The widget of a static text control (platform-internal). It paints the way the original
// window system lets a static's owner colour it: WM_ERASEBKGND to the control first (a
// nonzero answer means the control filled its background itself), then WM_CTLCOLORSTATIC to
// the dialog, which may hand it on to the control; a brush in the answer means the text is
// drawn in the context's text colour over that background, no brush means the usual look.
// With SS_PATHELLIPSIS a text wider than the control is shown on one line with its middle
// elided, and whole as the tooltip. User-interface thread only.
#pragma once

#include "platform/ui/UiTypes.h"

#include <QLabel>

class StaticTextWidget : public QLabel {
public:
    explicit StaticTextWidget(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text as it fits: elided in the middle when the style asks for it.
    QString FittedText(DWORD style);
};
