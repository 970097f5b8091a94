/*
 * Opens a ZIP with libzip, refuses it early for its shape, then hands out entries by name as bytes
 * in memory. The constructor checks the number of entries and all their names, which leaves read
 * to deal with encryption, size and damage. indexOf is the lookup behind contains and read, and
 * require turns a missing entry into a refusal. m_unpacked carries the package's total from one
 * read to the next, so an entry read twice counts twice. resolve touches no archive: it turns a
 * reference into a name that read can look up.
 */
#include "ZipPackage.h"

#include "Cancellation.h"
#include "ConversionLimits.h"
#include "ServiceFailure.h"

#include <zip.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

ServiceFailure damaged()
{
    return ServiceFailure(422, ZipPackage::damagedMessage());
}

/// The refusal of an entry past its cap: the cap of one entry, or what is
/// left of the whole package's.
ServiceFailure tooLarge(bool entryCap)
{
    const QString what = entryCap ? QStringLiteral("holds a part that unpacks to more than %1 MB")
                                        .arg(ConversionLimits::kMaxZipEntryBytes / (1024 * 1024))
                                  : QStringLiteral("unpacks to more than %1 MB")
                                        .arg(ConversionLimits::kMaxZipTotalBytes / (1024 * 1024));
    return ServiceFailure(422, QStringLiteral("This document %1, too much to arc in one go. Please split it into "
                                              "smaller parts.")
                                   .arg(what));
}

/// True for an entry name that would land outside the package if unpacked:
/// an absolute path, a drive, or a climb to a parent folder.
bool leavesPackage(const QString& name)
{
    // Any second character ':' counts as a drive, so "a:b.xml" is refused as well as "C:/b.xml".
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return true;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // Whole parts are compared, so "notes..xml" passes, while "a/../b" is refused even though it
    // would stay inside.
    return name.split(separators).contains(QStringLiteral(".."));
}

struct FileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

} // namespace

ZipPackage::ZipPackage(const QString& path, DocumentKind kind) : m_kind(kind)
{
    int error = 0;
    // Checks that the central directory and the entries' own headers agree.
    m_archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!m_archive) {
        // Three outcomes: no ZIP at all means the wrong kind of file, trouble reading or lack of
        // memory is the service's own failure (500), and anything else, failed consistency checks
        // included, is damage.
        if (error == ZIP_ER_NOZIP)
            throw ServiceFailure(422, notThisKind());
        if (error == ZIP_ER_OPEN || error == ZIP_ER_READ || error == ZIP_ER_MEMORY)
            throw ServiceFailure(500, QStringLiteral("The uploaded file could not be read. Please try again."));
        throw damaged();
    }
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    if (count > ConversionLimits::kMaxZipEntries) {
        // The destructor does not run when a constructor throws, so each refusal after a
        // successful open must discard the archive itself.
        zip_discard(m_archive);
        throw ServiceFailure(422, QStringLiteral("This document holds more than %1 files inside it, too many to read.")
                                      .arg(ConversionLimits::kMaxZipEntries));
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(m_archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (name && leavesPackage(QString::fromUtf8(name))) {
            zip_discard(m_archive);
            throw ServiceFailure(422, outsideMessage());
        }
    }
}

ZipPackage::~ZipPackage()
{
    // Discarding closes the archive without writing anything back to the upload.
    zip_discard(m_archive);
}

std::optional<std::int64_t> ZipPackage::indexOf(const QString& name) const
{
    // Names must match exactly, case included.
    const zip_int64_t index = zip_name_locate(m_archive, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (index < 0)
        return std::nullopt;
    return index;
}

bool ZipPackage::contains(const QString& name) const
{
    return indexOf(name).has_value();
}

std::optional<QByteArray> ZipPackage::read(const QString& name)
{
    const auto index = indexOf(name);
    if (!index)
        return std::nullopt;
    const auto entry = static_cast<zip_uint64_t>(*index);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive, entry, 0, &stat) != 0)
        throw damaged();
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        throw ServiceFailure(422, passwordMessage());
    // The smaller of the two bounds applies, and entryCap remembers which one for the message. If
    // an entry might take 100 and the package 250, then after 200 unpacked only 50 are left: cap
    // is 50 and the refusal speaks of the whole package.
    const std::int64_t left = ConversionLimits::kMaxZipTotalBytes - m_unpacked;
    const bool entryCap = ConversionLimits::kMaxZipEntryBytes <= left;
    const std::int64_t cap = entryCap ? ConversionLimits::kMaxZipEntryBytes : left;
    // The header's size is a first check only: the read below counts what
    // really comes out.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > static_cast<zip_uint64_t>(cap))
        throw tooLarge(entryCap);

    std::unique_ptr<zip_file_t, FileClose> file(zip_fopen_index(m_archive, entry, 0));
    if (!file) {
        // With no file handle to ask, the reason is held by the archive. Encryption can still show
        // up here when the entry's details did not reveal it.
        const int error = zip_error_code_zip(zip_get_error(m_archive));
        if (error == ZIP_ER_NOPASSWD || error == ZIP_ER_WRONGPASSWD || error == ZIP_ER_ENCRNOTSUPP)
            throw ServiceFailure(422, passwordMessage());
        throw damaged();
    }
    QByteArray bytes;
    char chunk[64 * 1024];
    for (;;) {
        Cancellation::check();
        const zip_int64_t got = zip_fread(file.get(), chunk, sizeof chunk);
        if (got < 0)
            throw damaged();
        if (got == 0)
            break;
        // Tested before appending, so bytes never grows past cap. With a cap of 100 and 60 held,
        // 40 more pass and 41 are refused.
        if (bytes.size() + got > cap)
            throw tooLarge(entryCap);
        bytes.append(chunk, static_cast<qsizetype>(got));
    }
    // Reached only by a complete read; one that throws adds nothing to the total.
    m_unpacked += bytes.size();
    return bytes;
}

QByteArray ZipPackage::require(const QString& name)
{
    auto bytes = read(name);
    if (!bytes)
        throw ServiceFailure(422, notThisKind());
    return *std::move(bytes);
}

// From "OEBPS/text/ch1.xhtml", "../images/a%20b.png#x" loses "#x" and is decoded; the folder parts
// OEBPS, text lose "text" to "..", which gives "OEBPS/images/a b.png".
std::optional<QString> ZipPackage::resolve(const QString& from, const QString& reference)
{
    QString target = reference.trimmed();
    // Cut before decoding, so that an escaped "%23" stays a '#' within the name.
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        target.truncate(hash);
    target = QUrl::fromPercentEncoding(target.toUtf8());
    // A bare "#note" is empty by now, and a reference with a scheme, such as a web address, names
    // no entry.
    if (target.isEmpty() || !QUrl(target).isRelative())
        return std::nullopt;
    QStringList parts;
    if (!target.startsWith(QLatin1Char('/'))) {
        parts = from.split(QLatin1Char('/'));
        // Drops from's own file name; an entry at the root leaves no parts.
        parts.removeLast();
    }
    for (const QString& part : target.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (parts.isEmpty())
                return std::nullopt;
            parts.removeLast();
            continue;
        }
        parts << part;
    }
    // A reference such as "." from a root entry ends at the root itself, which is no entry.
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1Char('/'));
}

QString ZipPackage::notThisKind() const
{
    // The constructor already calls this on failure, so it may use only m_kind, which is set
    // before the constructor's body runs.
    return DocumentKinds::mismatchMessage(m_kind, QString());
}

QString ZipPackage::passwordMessage()
{
    return QStringLiteral("This document is protected by a password. Please save a copy without the password and "
                          "try again.");
}

QString ZipPackage::outsideMessage()
{
    return QStringLiteral("This document holds a file whose name points outside the document, so it was not opened.");
}

QString ZipPackage::damagedMessage()
{
    return QStringLiteral("This document could not be opened. It may be damaged.");
}
