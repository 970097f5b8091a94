#pragma once

#include <QLoggingCategory>

// The read stage's log, "larkmoor.service.read": why a document, or a part
// of it, could not be read (the library's own words).
// Its debug and info lines are off unless QT_LOGGING_RULES turns them on
// ("larkmoor.*=true"); its warnings always show.
Q_DECLARE_LOGGING_CATEGORY(lcRead)
