#pragma once

#include <QLoggingCategory>

// The http stage's log, "larkmoor.service.http": what a request could not do
// and why (an upload that could not be stored, an answer that could not be
// sent).
// Its debug and info lines are off unless QT_LOGGING_RULES turns them on
// ("larkmoor.*=true"); its warnings always show.
Q_DECLARE_LOGGING_CATEGORY(lcHttp)
