#include "platform/Clock.h"

DateTimeValue SystemClock::now() const { return DateTimeUtil::fromQDateTime(QDateTime::currentDateTime()); }
