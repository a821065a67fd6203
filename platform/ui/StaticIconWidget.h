// The widget of a static icon control (platform-internal): the icon at the system's icon size
// (32 by 32 logical pixels) in the control's top left corner, painted at paint time so a vector
// icon is sharp at every scale. The icon is shared and outlives the widget.
// User-interface thread only.
#pragma once

#include "platform/ui/UiTypes.h"

#include <QWidget>

class StaticIconWidget : public QWidget {
public:
    StaticIconWidget(HICON icon, QWidget* parent);

    HICON Icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HICON m_icon;
};
