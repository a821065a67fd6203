/*
 * Acts on the QLineEdit behind the window and does nothing when the widget is anything else.
 */
#include "platform/ui/CEdit.h"

#include <QLineEdit>

void CEdit::SetLimitText(UINT limit)
{
    if (auto* edit = qobject_cast<QLineEdit*>(Widget())) {
        // A limit of 0 means 32767 characters; larger limits are capped at the int maximum.
        edit->setMaxLength(limit == 0 ? 32767 : static_cast<int>(std::min<UINT>(limit, 0x7FFFFFFF)));
    }
}

void CEdit::SetSel(int start, int end)
{
    auto* edit = qobject_cast<QLineEdit*>(Widget());
    if (!edit) {
        return;
    }
    // SetSel(0,-1) selects all, a negative start clears the selection, and end -1 means the end:
    // SetSel(2,-1) on "hello" selects 3 characters.
    if (start == 0 && end == -1) {
        edit->selectAll();
    } else if (start < 0) {
        edit->deselect();
    } else {
        edit->setSelection(start, (end < 0 ? static_cast<int>(edit->text().size()) : end) - start);
    }
}
