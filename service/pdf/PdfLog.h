#pragma once

#include <QLoggingCategory>

// The pdf stage's log, "larkmoor.service.pdf": why the PDF being written
// could not be stored.
// Its debug and info lines are off unless QT_LOGGING_RULES turns them on
// ("larkmoor.*=true"); its warnings always show.
Q_DECLARE_LOGGING_CATEGORY(lcPdf)
