/*
 * Gathers the dialog templates, the About string, the hand cursor, the hover sound and the icons
 * from the resource headers into two ResourceTable values, and hands both to ResourceCatalog.
 * InstallProgramResources does the installing through a function-local static, so the catalog
 * receives each table only on the first call.
 */
#include "src/res/ProgramResources.h"

#include "platform/ui/ResourceCatalog.h"
#include "src/res/AboutDialogTemplate.h"
#include "src/res/ButtonIcons.h"
#include "src/res/HandCursor.h"
#include "src/res/HoverSound.h"
#include "src/res/ItemPropertyTemplate.h"
#include "src/res/MainDialogTemplate.h"
#include "src/res/OutputOptionsTemplate.h"
#include "src/res/ProgramIcon.h"
#include "src/res/ResourceIds.h"
#include "src/res/TransitionTemplate.h"

namespace {

constexpr const DialogTemplate* kDialogs[] = {
    &kMainDialogTemplate, &kAboutDialogTemplate, &kOutputOptionsTemplate, &kTransitionTemplate, &kItemPropertyTemplate,
};

constexpr StringResource kStrings[] = {
    {IDS_ABOUTBOX, "&About Tessaro"},
};

constexpr CursorResource kCursors[] = {
    {IDC_HAND_CURSOR, 32, kHandCursorRows, kHandCursorPalette, kHandCursorHotSpotX, kHandCursorHotSpotY},
};

constexpr SoundResource kSounds[] = {
    {IDW_HOVER_SOUND, kHoverSoundWave},
};

// The empty braces leave the table's third list empty; kProgramIconTable puts the program icon in
// the fifth slot, where this table holds kButtonIcons.
constexpr ResourceTable kProgramResources{kDialogs, kStrings, {}, kCursors, kButtonIcons, kSounds};
// The program icon has a table of its own, as a table holds one list of vector icons.
constexpr ResourceTable kProgramIconTable{{}, {}, {}, {}, kProgramIcons, {}};

} // namespace

void InstallProgramResources()
{
    // C++ runs a local static's initialiser once, even with concurrent callers; if Install throws,
    // the static stays uninitialised and the next call tries again.
    static const bool installed = [] {
        ResourceCatalog::Install(kProgramResources);
        ResourceCatalog::Install(kProgramIconTable);
        return true;
    }();
    (void)installed;
}
