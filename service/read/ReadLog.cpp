/*
 * Defines the read stage's log category, silent below warning level by default.
 */
#include "ReadLog.h"

Q_LOGGING_CATEGORY(lcRead, "larkmoor.service.read", QtWarningMsg)
