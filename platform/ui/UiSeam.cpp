/*
 * Holds the process-wide installed seam; Current falls back to one QtUiSeam, built on first use,
 * whenever nothing is installed.
 */
#include "platform/ui/UiSeam.h"

#include "platform/ui/QtUiSeam.h"

namespace {

UiSeam* g_installedSeam = nullptr;

} // namespace

UiSeam::~UiSeam() = default;

UiSeam& UiSeam::Current()
{
    static QtUiSeam realSeam;
    return g_installedSeam ? *g_installedSeam : realSeam;
}

UiSeam* UiSeam::Install(UiSeam* seam)
{
    UiSeam* previous = g_installedSeam;
    g_installedSeam = seam;
    return previous;
}
