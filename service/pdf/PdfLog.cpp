/*
 * Defines the log category, with warnings as its default threshold.
 */
#include "PdfLog.h"

Q_LOGGING_CATEGORY(lcPdf, "larkmoor.service.pdf", QtWarningMsg)
