/*
 * Turns dropped paths into one flat list of files, opening folders recursively on the calling
 * thread. of() takes the paths in order and hands each folder to walk(), which adds to the same
 * entries and counters; notice() later puts those counters into words. The limit is shared by all
 * folders of the drop, while files dropped one by one do not count towards it.
 */
#include "DropContents.h"

#include <QDir>
#include <QFileInfo>

namespace {

/// Deeper than any folder of worksheets; a bound for the pathological.
constexpr int kDeepest = 32;

} // namespace

DropContents DropContents::of(const QStringList& paths, const std::function<bool(const QString&)>& accepted, int limit)
{
    DropContents contents;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // A path that does not exist is no folder either, so it becomes an entry too. Its name is
        // what follows the last slash; without a slash lastIndexOf() gives -1, and the whole path
        // is the name.
        if (path.isEmpty() || !info.isDir()) {
            contents.m_entries.append({path, path.mid(path.lastIndexOf(QLatin1Char('/')) + 1), false});
            continue;
        }
        contents.m_folders << info.fileName();
        contents.walk(info.absoluteFilePath(), accepted, limit, 0);
    }
    return contents;
}

void DropContents::walk(const QString& folder, const std::function<bool(const QString&)>& accepted, int limit,
                        int depth)
{
    // In the order a file manager lists them: by name, folders first.
    const QFileInfoList children = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase | QDir::LocaleAware | QDir::DirsFirst);
    for (const QFileInfo& child : children) {
        const bool hidden = child.fileName().startsWith(QLatin1Char('.'));
        if (child.isDir()) {
            // A linked folder may lead back up the tree; a hidden one holds no one's worksheets.
            if (!hidden && !child.isSymLink() && depth < kDeepest)
                walk(child.absoluteFilePath(), accepted, limit, depth + 1);
            continue;
        }
        // Tested before the limit, so that m_leftOut counts only documents that would otherwise
        // have been taken.
        if (hidden || !child.isFile() || !accepted(child.fileName())) {
            ++m_skipped;
            continue;
        }
        // The walk goes on past the limit to get a full count: with a limit of 500 and 520
        // documents, 500 are taken and 20 left out.
        if (m_taken >= limit) {
            ++m_leftOut;
            continue;
        }
        ++m_taken;
        m_entries.append({child.absoluteFilePath(), child.fileName(), true});
    }
}

std::optional<QString> DropContents::notice() const
{
    if (m_folders.isEmpty())
        return std::nullopt;
    const QString where = m_folders.size() == 1 ? m_folders.constFirst() : QStringLiteral("those folders");
    QStringList sentences;
    if (m_taken == 0)
        sentences << QStringLiteral("Larkmoor found no documents it can read in %1.").arg(where);
    if (m_leftOut > 0) {
        // Both places marked %1 are filled by the one m_taken.
        sentences << QStringLiteral("Larkmoor takes up to %1 documents from folders at a time: the first %1 of %2 "
                                    "were added, %3 were left out.")
                         .arg(m_taken)
                         .arg(where)
                         .arg(m_leftOut);
    }
    if (m_skipped > 0) {
        sentences << (m_skipped == 1 ? QStringLiteral("1 file in %1 was skipped: a hidden file or a kind Larkmoor "
                                                      "can't read.")
                                           .arg(where)
                                     : QStringLiteral("%1 files in %2 were skipped: hidden files or kinds Larkmoor "
                                                      "can't read.")
                                           .arg(m_skipped)
                                           .arg(where));
    }
    // Folders whose files were all taken need no message.
    if (sentences.isEmpty())
        return std::nullopt;
    return sentences.join(QLatin1Char(' '));
}
