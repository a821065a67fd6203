#include "res/ProgramResources.h"

#include "res/MainDialogTemplate.h"
#include "res/OutputOptionsTemplate.h"
#include "res/ProgramIcon.h"
#include "res/ResourceIds.h"
#include "ui/ResourceCatalog.h"

namespace {

constexpr const DialogTemplate* kDialogs[] = {
    &kMainDialogTemplate,
    &kOutputOptionsTemplate,
};

constexpr StringResource kStrings[] = {
    {IDS_ABOUTBOX, "&About Tessaro"},
};

constexpr IconResource kIcons[] = {
    {IDR_MAINFRAME, 32, kProgramIconRows, kProgramIconPalette},
};

constexpr ResourceTable kProgramResources{kDialogs, kStrings, kIcons};

} // namespace

void InstallProgramResources()
{
    static const bool installed = [] {
        ResourceCatalog::Install(kProgramResources);
        return true;
    }();
    (void)installed;
}
