/*
 * Delivers pending paints, timers and posted events, leaving user input queued.
 */
#include "platform/ui/MessagePump.h"

#include <QCoreApplication>
#include <QEventLoop>

void PumpMessagesExceptInput()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
