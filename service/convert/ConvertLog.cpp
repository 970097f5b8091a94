/*
 * Defines the convert stage's log category, with warnings as its default threshold.
 */
#include "ConvertLog.h"

Q_LOGGING_CATEGORY(lcConvert, "larkmoor.service.convert", QtWarningMsg)
