#pragma once

#include <QLoggingCategory>

// The convert stage's log, "larkmoor.service.convert": how each conversion
// went and why a preview or a result could not be made.
// Its debug and info lines are off unless QT_LOGGING_RULES turns them on
// ("larkmoor.*=true"); its warnings always show.
Q_DECLARE_LOGGING_CATEGORY(lcConvert)
