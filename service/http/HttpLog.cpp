/*
 * Defines the category; by default, messages below warning level are off.
 */
#include "HttpLog.h"

Q_LOGGING_CATEGORY(lcHttp, "larkmoor.service.http", QtWarningMsg)
