/*
 * Implements the DDX_ and DDV_ calls that a dialog's DoDataExchange makes in sequence on one
 * CDataExchange. Each DDX_ call first checks Failed, records its control id through PrepareCtrl,
 * then either writes the member into the control (load) or reads the control's text and parses it
 * into the member (save). A bad entry goes through Complain, which shows a message box and then
 * calls Fail to set the failed flag and focus the last prepared control. Every later call in the
 * same pass returns at once. A DDV_ call therefore has to follow the DDX_ call for its own
 * control, or focus lands on the wrong control.
 */
#include "platform/ui/CDataExchange.h"

#include "platform/ui/MessageBox.h"

#include <QComboBox>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Strips only spaces and tabs from both ends, so " 42\t" gives "42"; empty or all-blank text gives
// an empty string.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool ParseInteger(const std::string& text, int& value)
{
    std::string digits = Trimmed(text);
    // std::from_chars does not accept a leading '+', so one is removed first: "+7" parses as 7,
    // but "++7" still fails.
    if (!digits.empty() && digits[0] == '+') {
        digits.erase(0, 1);
    }
    if (digits.empty()) {
        return false;
    }
    int parsed = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    // All of the trimmed text must be consumed, so "12abc" fails on the end check; a value outside
    // int, such as "99999999999", fails on the error code.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return false;
    }
    // The member is written only on success, so a failed entry leaves it with its previous value.
    value = parsed;
    return true;
}

bool ParseNumber(const std::string& text, double& value)
{
    std::string digits = Trimmed(text);
    if (!digits.empty() && digits[0] == '+') {
        digits.erase(0, 1);
    }
    if (digits.empty()) {
        return false;
    }
    double parsed = 0;
    // Same steps as ParseInteger; exponent forms such as "1.5e3" are accepted.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return false;
    }
    value = parsed;
    return true;
}

// Gives an empty string when the dialog has no control with this id.
std::string ControlText(CDataExchange* exchange, int id)
{
    std::string text;
    if (CWnd* control = exchange->m_pDlgWnd->GetDlgItem(id)) {
        control->GetWindowText(text);
    }
    return text;
}

// The message is shown before Fail, and Fail then moves the focus to the control named by the last
// PrepareCtrl.
void Complain(CDataExchange* exchange, const std::string& message)
{
    AfxMessageBox(message.c_str(), MB_ICONEXCLAMATION);
    exchange->Fail();
}

} // namespace

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
{
}

void CDataExchange::PrepareCtrl(int id)
{
    m_lastControl = id;
}

// m_lastControl starts at 0, so a Fail before any PrepareCtrl looks up control id 0.
void CDataExchange::Fail()
{
    m_failed = true;
    if (CWnd* control = m_pDlgWnd->GetDlgItem(m_lastControl)) {
        control->SetFocus();
    }
}

void DDX_Text(CDataExchange* exchange, int id, int& value)
{
    if (exchange->Failed()) {
        return;
    }
    exchange->PrepareCtrl(id);
    if (!exchange->m_bSaveAndValidate) {
        exchange->m_pDlgWnd->SetDlgItemTextA(id, std::to_string(value).c_str());
        return;
    }
    // On a parse failure the member keeps its old value, and the rest of the pass is skipped.
    if (!ParseInteger(ControlText(exchange, id), value)) {
        Complain(exchange, "Please enter an integer.");
    }
}

void DDX_Text(CDataExchange* exchange, int id, double& value)
{
    if (exchange->Failed()) {
        return;
    }
    exchange->PrepareCtrl(id);
    if (!exchange->m_bSaveAndValidate) {
        char text[64];
        // General format with 15 significant digits, so 0.1 shows as "0.1" and 1e20 as "1e+20".
        // The end pointer passed is one short of the array, which keeps a byte free for the
        // terminator.
        const auto result = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, 15);
        *result.ptr = '\0';
        exchange->m_pDlgWnd->SetDlgItemTextA(id, text);
        return;
    }
    if (!ParseNumber(ControlText(exchange, id), value)) {
        Complain(exchange, "Please enter a number.");
    }
}

void DDX_Text(CDataExchange* exchange, int id, std::string& value)
{
    if (exchange->Failed()) {
        return;
    }
    exchange->PrepareCtrl(id);
    if (!exchange->m_bSaveAndValidate) {
        exchange->m_pDlgWnd->SetDlgItemTextA(id, value.c_str());
        return;
    }
    // A string exchange takes the control's text as it is and never fails the pass.
    value = ControlText(exchange, id);
}

void DDX_Text(CDataExchange* exchange, int id, LPSTR buffer, int size)
{
    // A null buffer or a size of zero or less skips the exchange without recording the control.
    if (exchange->Failed() || !buffer || size <= 0) {
        return;
    }
    exchange->PrepareCtrl(id);
    if (!exchange->m_bSaveAndValidate) {
        exchange->m_pDlgWnd->SetDlgItemTextA(id, buffer);
        return;
    }
    const std::string text = ControlText(exchange, id);
    // The size counts the terminator. With size 8, up to 7 characters are copied; an 8-character
    // text is refused with "no more than 7".
    if (static_cast<int>(text.size()) >= size) {
        Complain(exchange, "Please enter no more than " + std::to_string(size - 1) + " characters.");
        return;
    }
    // Copies the terminator too; the check above guarantees it fits.
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control)
{
    // Binds only while the object has no handle, so later UpdateData passes do not subclass again.
    // This call ignores both the direction and the failed flag.
    if (!control.m_hWnd) {
        control.SubclassDlgItem(static_cast<UINT>(id), exchange->m_pDlgWnd);
    }
}

void DDX_CBIndex(CDataExchange* exchange, int id, int& index)
{
    if (exchange->Failed()) {
        return;
    }
    exchange->PrepareCtrl(id);
    CWnd* control = exchange->m_pDlgWnd->GetDlgItem(id);
    // The control's object may be a program class; the widget is what holds the selection.
    auto* combo = control ? qobject_cast<QComboBox*>(control->Widget()) : nullptr;
    if (!combo) {
        return;
    }
    if (exchange->m_bSaveAndValidate) {
        // The combo box reports -1 when nothing is selected, and that is stored as it is.
        index = combo->currentIndex();
    } else {
        // An index outside the list clears the selection instead of failing the pass: with 3
        // items, index 3 or -2 gives -1.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    }
}

void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum)
{
    // Validates only when saving, and not after an earlier failure. This keeps a bad parse from
    // raising a second message.
    if (!exchange->m_bSaveAndValidate || exchange->Failed()) {
        return;
    }
    // Bounds are inclusive: with 1 and 10, the values 1 and 10 pass, while 0 and 11 fail.
    if (value < minimum || value > maximum) {
        Complain(exchange,
                 "Please enter an integer between " + std::to_string(minimum) + " and " + std::to_string(maximum) +
                     ".");
    }
}
