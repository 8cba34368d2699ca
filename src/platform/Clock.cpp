#include "Clock.h"

TDateTime SystemClock::now() const { return DateTimeUtil::fromQDateTime(QDateTime::currentDateTime()); }
