// The transition defaults: the dialog that edits them and the refresh of the items' own values.
#include "src/ui/main/CMainDlg.h"

#include "platform/ui/MessageBox.h"
#include "src/media/list/TransitionDefaults.h"
#include "src/ui/dialogs/CTransitionDlg.h"

#include <cstdlib>

namespace {

// The effect item `index` gets when the defaults are applied again. Random draws anew only
// when the mode was something else before: items already random keep what they have.
int RefreshedEffect(int newMode, int previousMode, int index, int fixedEffect, int currentEffect)
{
    switch (newMode) {
    case static_cast<int>(TransitionMode::Random):
        return previousMode != newMode ? std::rand() % kTransitionEffectCount : currentEffect;
    case static_cast<int>(TransitionMode::Sequence):
    case static_cast<int>(TransitionMode::Same):
        return DefaultTransitionEffect(newMode, index, fixedEffect);
    default:
        return currentEffect;
    }
}

} // namespace

void CMainDlg::OnTransition()
{
    CTransitionDlg dialog(this);
    dialog.m_mode = m_transitionMode;
    dialog.m_seconds = m_transitionSeconds;
    dialog.m_effect = m_transitionFixedEffect;
    if (dialog.DoModal() != IDOK) {
        return;
    }

    const bool secondsChanged = dialog.m_seconds != m_transitionSeconds;
    m_transitionSeconds = dialog.m_seconds;
    const bool changed = dialog.m_mode != m_transitionMode ||
        (dialog.m_mode == static_cast<int>(TransitionMode::Same) && dialog.m_effect != m_transitionFixedEffect) ||
        secondsChanged;
    if (!m_items.Empty() && changed &&
        MessageBox("The default parameters have been changed. Do you want to refresh the items of the photo list now?",
                   "Refresh photo list", MB_YESNO) == IDYES) {
        for (int i = 0; i < m_items.Count(); ++i) {
            MediaItem& item = m_items[i];
            item.transitionEffect =
                RefreshedEffect(dialog.m_mode, m_transitionMode, i, dialog.m_effect, item.transitionEffect);
            item.transitionDuration = DefaultTransitionDuration(m_transitionSeconds);
        }
    }
    m_transitionFixedEffect = dialog.m_effect;
    m_transitionMode = dialog.m_mode;
    RefreshItemList();
}
