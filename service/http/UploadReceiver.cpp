/*
 * Takes a multipart upload apart as it streams in, fields to memory and the document to disk.
 * beginPart checks each part and sets m_part and m_inFile, which tell receive where the bytes that
 * follow belong; finish comes after the last part. Each step returns false once something is
 * wrong, and the first failure is the one kept for the answer.
 */
#include "UploadReceiver.h"

#include "HttpLog.h"
#include "ReadingRules.h"

#include <QRegularExpression>

namespace {

// Counts the file and unknown fields too; the 17th part is refused.
constexpr int kMaxParts = 16;
constexpr size_t kMaxFieldBytes = 256;
const std::string kFilePart = ReadingRules::kFileField;

// The extension for use in a message, or empty unless it is 1 to 10 characters from a-z and 0-9,
// so that odd client text is not echoed back.
QString extensionLabel(const QString& fileName)
{
    const QString ext = AcceptedKinds::extensionOf(fileName);
    thread_local const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,10}$"));
    return plain.match(ext).hasMatch() ? ext : QString();
}

} // namespace

UploadReceiver::UploadReceiver(const DataDirectory& directory, std::int64_t maxFileBytes)
    : m_directory(directory), m_maxFileBytes(maxFileBytes)
{
}

UploadReceiver::~UploadReceiver()
{
    m_file.close();
    if (!m_id.isEmpty())
        QFile::remove(uploadPath());
}

// Keeps only the first failure, since later ones tend to follow from it. Returns false so that
// callers can return it directly.
bool UploadReceiver::fail(int status, const QString& message)
{
    if (!m_failure)
        m_failure.emplace(status, message);
    m_file.close();
    return false;
}

bool UploadReceiver::failStoring()
{
    // Logged before fail() closes the file, because closing can reset the error text.
    qCWarning(lcHttp) << "an upload could not be stored in the data folder:" << m_file.errorString();
    return fail(500, QStringLiteral("The service could not store the file. Please try again in a moment."));
}

bool UploadReceiver::isPlainFileName(const std::string& fileName)
{
    if (fileName.empty() || fileName.size() > 255 || fileName == "." || fileName == "..")
        return false;
    // Unsigned, because as signed chars the bytes of non-ASCII letters would be negative and count
    // as control characters.
    for (const unsigned char c : fileName) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    }
    // Invalid UTF-8 turns into replacement characters, so it does not come back as the same bytes
    // and is refused.
    return QString::fromUtf8(fileName).toUtf8() == QByteArray::fromStdString(fileName);
}

bool UploadReceiver::beginPart(const std::string& name, const std::string& fileName)
{
    if (++m_parts > kMaxParts)
        return fail(400, QStringLiteral("The upload holds more parts than a document and its settings."));
    m_part = name;
    m_inFile = false;
    if (name != kFilePart) {
        // Two values for one setting would otherwise run together ("16" and "16" became 1616).
        if (!m_fieldNames.insert(name).second)
            return fail(400, QStringLiteral("A setting was sent more than once. Please send each setting once."));
        return true;
    }
    if (!m_id.isEmpty())
        return fail(400, QStringLiteral("Please send one file at a time."));
    if (fileName.empty())
        return fail(400, QStringLiteral("No file arrived. Please choose a file to arc."));
    if (!isPlainFileName(fileName))
        return fail(400, QStringLiteral("The file name contains a folder path or characters that cannot be used. "
                                        "Please rename the file and try again."));
    const QString label = QString::fromStdString(fileName);
    const auto kind = AcceptedKinds::kindOf(label);
    if (!kind) {
        const QString ext = extensionLabel(label);
        const QString which = ext.isEmpty() ? QStringLiteral("This kind of file")
                                            : QStringLiteral("A .%1 file").arg(ext);
        return fail(415, QStringLiteral("%1 cannot be arced. Larkmoor reads PDFs, pictures of pages (PNG, JPEG, "
                                        "TIFF), Word (DOCX), OpenDocument (ODT) and EPUB documents, and text, "
                                        "Markdown and HTML files.")
                             .arg(which));
    }
    // Made only after the name and kind have passed, so a part refused earlier leaves hasFile()
    // false.
    m_id = DataDirectory::newId();
    m_fileName = label;
    m_kind = kind;
    m_file.setFileName(uploadPath());
    // NewOnly fails if the file exists, so another upload is not overwritten.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failStoring();
    m_inFile = true;
    return true;
}

bool UploadReceiver::receive(const char* data, size_t size)
{
    if (m_inFile) {
        // Counted before writing: a file of exactly the limit passes, and a piece that crosses it
        // is not written.
        m_fileBytes += static_cast<std::int64_t>(size);
        if (m_fileBytes > m_maxFileBytes) {
            return fail(413, tooLargeMessage(static_cast<int>(m_maxFileBytes / (1024 * 1024))));
        }
        if (m_file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size))
            return failStoring();
        return true;
    }
    // A value may come in several pieces; the limit holds for their sum, so 250 bytes and then 7
    // are refused.
    std::string& value = m_fields[m_part];
    if (value.size() + size > kMaxFieldBytes)
        return fail(400, QStringLiteral("A setting sent with the file is too long."));
    value.append(data, size);
    return true;
}

bool UploadReceiver::finish()
{
    // QFile buffers writes, so a full disk may show only here.
    if (m_file.isOpen() && !m_file.flush())
        return failStoring();
    m_file.close();
    return !m_failure;
}

QString UploadReceiver::tooLargeMessage(int maxMegabytes)
{
    return QStringLiteral("This file is larger than the %1 MB the service accepts. Please split it or make it smaller.")
        .arg(maxMegabytes);
}
