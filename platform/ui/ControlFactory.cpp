/*
 * Builds the Qt widget for one dialog-template control, the framework wrapper object for it, and
 * the links from its signals to the dialog's messages. Create makes the widget by kind, then sizes
 * it from dialog units and sets enabling and focus from the style bits. The radioGroup reference
 * carries radio grouping from one Create call to the next. MakeWrapper picks a CWnd subclass by
 * kind. Connect installs the message filter of ControlEvents and sends WM_COMMAND or WM_NOTIFY to
 * the dialog when the user acts.
 */
#include "platform/ui/ControlFactory.h"

#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CProgressCtrl.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/IconHandle.h"
#include "platform/ui/ListViewWidget.h"
#include "platform/ui/ResourceCatalog.h"
#include "platform/ui/StaticIconWidget.h"
#include "platform/ui/StaticTextWidget.h"
#include "platform/ui/WindowMessages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A control of any other kind ends the current radio group. For example, in radio A, radio B,
// checkbox, radio C, C starts a new group even without WS_GROUP.
QWidget* MakeWidget(const ControlTemplate& control, QWidget* dialog, QButtonGroup*& radioGroup)
{
    const QString text = QString::fromUtf8(control.text ? control.text : "");
    if (control.kind != ControlKind::RadioButton) {
        radioGroup = nullptr;
    }
    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: {
        auto* button = new QPushButton(text, dialog);
        // Enter is the dialog's business (DialogWidget), not Qt's default-button logic.
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    }
    case ControlKind::RadioButton: {
        auto* button = new QRadioButton(text, dialog);
        // A radio starts a new group when none is open or when it carries WS_GROUP. For example,
        // A, B, C(WS_GROUP) gives the groups {A, B} and {C}.
        if (!radioGroup || (control.style & WS_GROUP)) {
            radioGroup = new QButtonGroup(dialog);
        }
        radioGroup->addButton(button);
        return button;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(text, dialog);
    case ControlKind::GroupBox: {
        auto* box = new QGroupBox(text, dialog);
        // A frame drawn behind its neighbours; clicks go through it to them.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        return box;
    }
    case ControlKind::StaticText: {
        // Without SS_NOPREFIX, the ampersands that mark mnemonics are removed from the shown text.
        const QString shown = (control.style & SS_NOPREFIX) ? text : ControlFactory::StripPrefix(control.text);
        auto* label = new StaticTextWidget(shown, dialog);
        label->setTextFormat(Qt::PlainText);
        const DWORD alignment = control.style & 0x3u;
        // SS_CENTER and SS_RIGHT pick centre or right; any other value of those bits means left.
        const Qt::Alignment horizontal = alignment == SS_CENTER ? Qt::AlignHCenter
            : alignment == SS_RIGHT                             ? Qt::AlignRight
                                                                : Qt::AlignLeft;
        label->setAlignment(horizontal | ((control.style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
        label->setWordWrap(true);
        return label;
    }
    case ControlKind::StaticIcon: {
        // The text names the icon resource by number, as a template's icon control does.
        return new StaticIconWidget(ResourceCatalog::LoadIcon(static_cast<UINT>(text.toUInt())), dialog);
    }
    case ControlKind::StaticBlackRect: {
        auto* frame = new QFrame(dialog);
        frame->setAutoFillBackground(true);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, Qt::black);
        frame->setPalette(palette);
        return frame;
    }
    case ControlKind::StaticBlackFrame: {
        auto* frame = new QFrame(dialog);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        frame->setPalette(palette);
        return frame;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(text, dialog);
        edit->setFrame((control.style & WS_BORDER) != 0);
        edit->setAlignment((control.style & ES_CENTER) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
        return edit;
    }
    case ControlKind::DropDownList: {
        auto* combo = new QComboBox(dialog);
        combo->setEditable(false);
        return combo;
    }
    case ControlKind::ListView: {
        auto* list = new ListViewWidget(dialog);
        list->setSelectionMode((control.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                               : QAbstractItemView::ExtendedSelection);
        list->setFrameShape((control.style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
        return list;
    }
    case ControlKind::ProgressBar:
        return CProgressCtrl::MakeWidget(dialog);
    }
    // Reached for any kind the switch does not list, since the switch has no default.
    return new QWidget(dialog);
}

} // namespace

QWidget* ControlFactory::Create(const ControlTemplate& control, QWidget* dialog, const DialogUnits& units,
                                QButtonGroup*& radioGroup)
{
    QWidget* widget = MakeWidget(control, dialog, radioGroup);
    // Keeps the template text as written, with any ampersands, unlike the text a static label
    // shows.
    widget->setProperty("windowText", QString::fromUtf8(control.text ? control.text : ""));
    const RECT rect = units.ToPixels(control.x, control.y, control.cx, control.cy);
    int height = rect.bottom - rect.top;
    if (control.kind == ControlKind::DropDownList) {
        // The template's height includes the dropped list; the closed box is as high as its font needs.
        height = std::min(height, widget->sizeHint().height());
    }
    int width = rect.right - rect.left;
    // For example, a 14-pixel label with a 16-pixel font height gives 14 < 32, so the label is one
    // line and only ever widens to fit its text.
    if (control.kind == ControlKind::StaticText && height < 2 * widget->fontMetrics().height()) {
        // Templates were laid out for a narrower font: a one-line label grows to its text
        // instead of wrapping its end out of sight.
        auto* label = static_cast<QLabel*>(widget);
        label->setWordWrap(false);
        width = std::max(width, label->sizeHint().width());
    }
    widget->setGeometry(rect.left, rect.top, width, height);
    widget->setEnabled(!(control.style & WS_DISABLED));
    // WS_TABSTOP lets Tab and clicks give focus; without it, only clicks can.
    widget->setFocusPolicy((control.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    // Statics, group boxes and progress bars never take focus, whatever their style says.
    if (control.kind == ControlKind::StaticText || control.kind == ControlKind::StaticIcon ||
        control.kind == ControlKind::StaticBlackRect || control.kind == ControlKind::StaticBlackFrame ||
        control.kind == ControlKind::GroupBox || control.kind == ControlKind::ProgressBar) {
        widget->setFocusPolicy(Qt::NoFocus);
    }
    if (control.kind == ControlKind::GroupBox) {
        widget->lower();
    }
    return widget;
}

std::unique_ptr<CWnd> ControlFactory::MakeWrapper(ControlKind kind)
{
    switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton:
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
    case ControlKind::GroupBox:
        // Group boxes get the button wrapper too, like every button kind.
        return std::make_unique<CButton>();
    case ControlKind::StaticText:
    case ControlKind::StaticIcon:
    case ControlKind::StaticBlackRect:
    case ControlKind::StaticBlackFrame:
        return std::make_unique<CStatic>();
    case ControlKind::Edit:
        return std::make_unique<CEdit>();
    case ControlKind::DropDownList:
        return std::make_unique<CComboBox>();
    case ControlKind::ListView:
        return std::make_unique<CListCtrl>();
    case ControlKind::ProgressBar:
        return std::make_unique<CProgressCtrl>();
    }
    return std::make_unique<CWnd>();
}

void ControlFactory::Connect(QWidget* widget, ControlKind kind, HWND dialog, HWND control, int id)
{
    ControlEvents::Install(widget);
    const LPARAM from = reinterpret_cast<LPARAM>(control);
    // WM_COMMAND has room for a 16-bit id only, so larger ids are cut here; WM_NOTIFY below gets
    // the whole id.
    const WORD word = static_cast<WORD>(id);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // Covers push buttons, radio buttons and checkboxes, since all of them are
        // QAbstractButton.
        QObject::connect(button, &QAbstractButton::clicked, [dialog, word, from] {
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(word, BN_CLICKED), from);
        });
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // Qt emits textChanged for changes made in code as well, so EN_CHANGE also follows
        // setText.
        QObject::connect(edit, &QLineEdit::textChanged,
                         [dialog, word, from] { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(word, EN_CHANGE), from); });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // activated is emitted only when the user picks an entry, so selection changes made in
        // code send no CBN_SELCHANGE.
        QObject::connect(combo, &QComboBox::activated, [dialog, word, from] {
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(word, CBN_SELCHANGE), from);
        });
    } else if (kind == ControlKind::ListView) {
        static_cast<ListViewWidget*>(widget)->SetClickCallback(
            [dialog, control, id](UINT code, int row, int column, QPoint position) {
                // The record lives on the callback's stack, so the dialog may read it only during
                // the send.
                NMITEMACTIVATE notice{};
                notice.hdr = {control, static_cast<UINT_PTR>(id), code};
                notice.iItem = row;
                notice.iSubItem = column;
                notice.ptAction = {position.x(), position.y()};
                SendMessageA(dialog, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&notice));
            });
    }
}

QString ControlFactory::StripPrefix(const char* text)
{
    QString result;
    const QString source = QString::fromUtf8(text ? text : "");
    // "&&" becomes "&", "&File" becomes "File", and a last "&" with nothing after it is kept. For
    // example, "Save && &Exit" becomes "Save & Exit".
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i] == u'&' && i + 1 < source.size()) {
            ++i;
        }
        result.append(source[i]);
    }
    return result;
}
