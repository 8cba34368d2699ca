#include "platform/Clock.h"

#include <QThread>

DateTimeValue SystemClock::now() const { return DateTimeUtil::fromQDateTime(QDateTime::currentDateTime()); }

void SystemClock::sleep(int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); }
