/*
 * Runs the pending Qt events, user input included, without waiting for more.
 */
#include "platform/ui/qt_event_pump.h"

#include <QCoreApplication>

namespace vantrel {

void QtEventPump::DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace vantrel
