/*
 * Picks a queued file's click target from its status, filling exactly one of the two members,
 * which open() then reads to choose the screen.
 */
#include "CardTarget.h"

#include "LibraryRepository.h"
#include "Navigator.h"

std::optional<CardTarget> CardTarget::of(const QueuedFile& file, const LibraryRepository& library)
{
    switch (file.status) {
    case QueuedFileStatus::processing:
        return std::nullopt;
    case QueuedFileStatus::failed:
        return CardTarget{std::nullopt, file};
    case QueuedFileStatus::done:
        break;
    }
    // Only a done file gets this far, and without a document id there is no entry to look up.
    if (!file.documentId)
        return std::nullopt;
    std::optional<Conversion> entry = library.find(*file.documentId);
    if (!entry || !entry->pdfPath)
        return std::nullopt;
    return CardTarget{std::move(entry), std::nullopt};
}

void CardTarget::open(FileIntake* intake) const
{
    if (failed)
        Navigator::instance().showArcFailed(*failed, intake);
    else if (entry)
        Navigator::instance().showCompare(*entry);
}
