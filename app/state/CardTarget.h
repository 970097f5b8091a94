#pragma once

#include "Conversion.h"
#include "QueuedFile.h"

#include <optional>

class FileIntake;
class LibraryRepository;

/// @brief What a click on a queued file's card opens: the compare screen of
/// its library entry or the failure screen of the file. A card without a
/// target is not clickable. Judged whenever the cards are built, not at the click.
struct CardTarget {
    /// The library entry whose compare screen opens: a done file's entry that has a PDF.
    std::optional<Conversion> entry;
    /// The failed file whose failure screen opens.
    std::optional<QueuedFile> failed;

    /// The target of file's card, judged against library's entries now; none
    /// while it is processing or when its entry is gone or has no PDF.
    [[nodiscard]] static std::optional<CardTarget> of(const QueuedFile& file, const LibraryRepository& library);

    /// Opens the screen; a failure screen removes the file from intake's queue for "Remove doc".
    void open(FileIntake* intake) const;

    bool operator==(const CardTarget&) const = default;
};
