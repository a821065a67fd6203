/*
 * Holds the one process-wide NotificationTarget pointer in an atomic; Install's release store
 * pairs with Installed's acquire load.
 */
#include "platform/system/NotificationTarget.h"

#include <atomic>

namespace {

std::atomic<NotificationTarget*> g_installedTarget{nullptr};

} // namespace

NotificationTarget* NotificationTarget::Installed()
{
    return g_installedTarget.load(std::memory_order_acquire);
}

void NotificationTarget::Install(NotificationTarget* target)
{
    g_installedTarget.store(target, std::memory_order_release);
}
