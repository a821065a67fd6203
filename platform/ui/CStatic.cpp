/*
 * Makes a static text child of a dialog as a registered StaticTextWidget, kind StaticText, showing
 * its text literally.
 */
#include "platform/ui/CStatic.h"

#include "platform/ui/FileNameText.h"
#include "platform/ui/StaticTextWidget.h"
#include "platform/ui/WindowRegistry.h"

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    QWidget* parentWidget = parent ? parent->Widget() : nullptr;
    if (m_hWnd || !parentWidget) {
        return FALSE;
    }
    auto* label = new StaticTextWidget(ShownText(text ? text : ""), parentWidget);
    // Plain text format keeps markup-like characters shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    WindowRecord& record = WindowRegistry::Register(label, parent->m_hWnd);
    record.controlId = static_cast<int>(id);
    record.kind = ControlKind::StaticText;
    // SS_NOPREFIX is always added, so later SetWindowTextA calls keep '&' as typed.
    record.style = (style | WS_CHILD | SS_NOPREFIX) & ~WS_VISIBLE;
    record.target = this;
    m_hWnd = record.handle;
    label->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}
