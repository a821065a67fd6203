/*
 * Maps each CComboBox call onto the QComboBox that backs the window, found by casting its widget.
 * When the widget is not a QComboBox, each call does nothing and returns CB_ERR, an empty string
 * or nothing.
 */
#include "platform/ui/CComboBox.h"

#include <QComboBox>

namespace {

QComboBox* ComboOf(const CWnd& window)
{
    return qobject_cast<QComboBox*>(window.Widget());
}

} // namespace

int CComboBox::AddString(LPCSTR text)
{
    QComboBox* combo = ComboOf(*this);
    if (!combo) {
        return CB_ERR;
    }
    // Adding to an empty list must not select the new item: the selection stays none.
    const int selected = combo->currentIndex();
    combo->addItem(QString::fromUtf8(text ? text : ""));
    if (selected < 0) {
        combo->setCurrentIndex(-1);
    }
    // Items are appended unsorted, so the new item's index is count - 1: the third item added
    // returns 2.
    return combo->count() - 1;
}

void CComboBox::ResetContent()
{
    if (QComboBox* combo = ComboOf(*this)) {
        combo->clear();
    }
}

int CComboBox::SetCurSel(int index)
{
    QComboBox* combo = ComboOf(*this);
    if (!combo) {
        return CB_ERR;
    }
    // An out-of-range index also clears the selection, so SetCurSel(-1) leaves nothing selected
    // and returns CB_ERR.
    if (index < 0 || index >= combo->count()) {
        combo->setCurrentIndex(-1);
        return CB_ERR;
    }
    combo->setCurrentIndex(index);
    return index;
}

int CComboBox::GetCurSel() const
{
    QComboBox* combo = ComboOf(*this);
    return combo ? combo->currentIndex() : CB_ERR;
}

int CComboBox::GetCount() const
{
    QComboBox* combo = ComboOf(*this);
    return combo ? combo->count() : CB_ERR;
}

std::string CComboBox::GetItemText(int index) const
{
    QComboBox* combo = ComboOf(*this);
    if (!combo || index < 0 || index >= combo->count()) {
        return {};
    }
    return combo->itemText(index).toStdString();
}
