/*
 * A painter is made only while DialogWidget is painting this window's widget; otherwise the DC has
 * none.
 */
#include "platform/ui/CPaintDC.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/DialogWidget.h"

#include <QPainter>

CPaintDC::CPaintDC(CWnd* window)
{
    QWidget* widget = window ? window->Widget() : nullptr;
    if (widget && widget == DialogWidget::CurrentlyPainting()) {
        m_ownedPainter = std::make_unique<QPainter>(widget);
        SetPainter(m_ownedPainter.get());
    }
}

CPaintDC::~CPaintDC()
{
    // Clears the painter before the owned QPainter member is destroyed.
    SetPainter(nullptr);
}
