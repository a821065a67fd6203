/*
 * Ties the stop signals' wake descriptor to the Qt event loop and turns each wake-up with a
 * received signal into a posted window message.
 */
#include "platform/ui/StopSignalNotifier.h"

#include "platform/system/StopSignals.h"
#include "platform/ui/WindowMessages.h"

#include <QSocketNotifier>

struct StopSignalNotifier::Watch {
    QSocketNotifier notifier;

    explicit Watch(int descriptor) : notifier(descriptor, QSocketNotifier::Read) { }
};

StopSignalNotifier::StopSignalNotifier(HWND window, UINT message)
{
    const int descriptor = StopSignals::WakeDescriptor();
    // Without a wake descriptor no watch is made, so nothing is ever posted.
    if (descriptor < 0) {
        return;
    }
    m_watch = std::make_unique<Watch>(descriptor);
    QObject::connect(&m_watch->notifier, &QSocketNotifier::activated, [window, message] {
        // Drained first, so the descriptor stops reading as ready and does not fire again for the
        // same wake.
        StopSignals::DrainWake();
        if (const int signal = StopSignals::Received(); signal != 0) {
            PostMessageA(window, message, static_cast<WPARAM>(signal), 0);
        }
    });
}

StopSignalNotifier::~StopSignalNotifier() = default;
