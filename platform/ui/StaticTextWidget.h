// The widget of a static text control (platform-internal). It paints the way the original
// window system lets a static's owner colour it: WM_ERASEBKGND to the control first (a
// nonzero answer means the control filled its background itself), then WM_CTLCOLORSTATIC to
// the dialog, which may hand it on to the control; a brush in the answer means the text is
// drawn in the context's text colour over that background, no brush means the usual look.
// User-interface thread only.
#pragma once

#include <QLabel>

class StaticTextWidget : public QLabel {
public:
    explicit StaticTextWidget(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
