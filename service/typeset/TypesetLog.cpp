/*
 * Defines the typesetter's logging category, enabled from warnings upwards by default.
 */
#include "TypesetLog.h"

Q_LOGGING_CATEGORY(lcTypeset, "larkmoor.service.typeset", QtWarningMsg)
