#pragma once

#include "ConversionBudget.h"
#include "FuzzInput.h"
#include "PdfDocuments.h"
#include "ServiceFailure.h"

#include <libxml/parser.h>

#include <QImageReader>

#include <clocale>

/// The process as the service's main() prepares it, once.
inline void startLikeTheService()
{
    static const bool started = [] {
        FuzzInput::start(true);
        std::setlocale(LC_NUMERIC, "C");
        PdfDocuments::sendDiagnosticsToLog();
        xmlInitParser();
        QImageReader::setAllocationLimit(256);
        return true;
    }();
    (void)started;
}

/// Runs one reading under a conversion's budget, as a worker of the service
/// does. A ServiceFailure is the clean refusal the service answers with;
/// anything else (a crash, a sanitizer's report, another exception, which
/// the service would answer with a 500) is a finding.
template<typename Read>
void readAsTheServiceDoes(Read&& read)
{
    startLikeTheService();
    try {
        const ConversionBudget::Scope budget;
        read();
    } catch (const ServiceFailure&) {
    }
}
