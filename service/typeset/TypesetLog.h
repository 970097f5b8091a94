#pragma once

#include <QLoggingCategory>

// The typeset stage's log, "larkmoor.service.typeset": what the typesetter
// could not do (a reading typeface that would not load).
// Its debug and info lines are off unless QT_LOGGING_RULES turns them on
// ("larkmoor.*=true"); its warnings always show.
Q_DECLARE_LOGGING_CATEGORY(lcTypeset)
