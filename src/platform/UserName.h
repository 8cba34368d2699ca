#pragma once

#include <QString>

// The login name of the real user id; empty when the system knows none.
QString loginName();
