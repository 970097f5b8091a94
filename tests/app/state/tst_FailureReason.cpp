/*
 * Fixes the sentence a user reads for each kind of failure. For uploads, the state of the source
 * file is weighed first, then the stored exception, then whether the service runs on this machine;
 * for an unwritten PDF, the file error decides. The tables keep the expected texts in full, so any
 * change of wording has to be made here as well.
 */
#include "FailureReason.h"
#include "UploadFailure.h"

#include <QFile>
#include <QTest>

#include <stdexcept>
#include <system_error>

// QFETCH and addColumn store values in QVariant, which needs both types registered with the
// meta-type system.
Q_DECLARE_METATYPE(SourceHandle::Kind)
Q_DECLARE_METATYPE(std::exception_ptr)

class TestFailureReason : public QObject {
    Q_OBJECT

private slots:
    void forUpload_data()
    {
        QTest::addColumn<SourceHandle::Kind>("source");
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("reason");
        // Exceptions are kept as exception_ptr, so a table row can carry one of any type without
        // throwing it here.
        const auto timeout = std::make_exception_ptr(
            std::system_error(std::make_error_code(std::errc::timed_out), "no answer in time"));
        const auto broken = std::make_exception_ptr(std::runtime_error("Connection refused"));
        const QString notFound = "The file could not be found. It may have been moved, renamed or deleted.";
        const QString unreadable = "The file could not be read. Check that you are allowed to open it, then try again.";
        const QString late = "The conversion service did not answer in time. Please try again in a moment.";
        const QString lost = "The connection to the conversion service was lost. Please try again in a moment.";
        // The row pairs a missing source with a connection error to show that the source wins:
        // advice about the connection would not help when the file is gone.
        QTest::addRow("a missing file, whatever the upload said") << SourceHandle::Kind::missing << broken << notFound;
        QTest::addRow("a file that cannot be opened") << SourceHandle::Kind::unreadable << broken << unreadable;
        QTest::addRow("the answer came too late") << SourceHandle::Kind::regular << timeout << late;
        QTest::addRow("the connection failed") << SourceHandle::Kind::regular << broken << lost;
        // The same exception type as the timeout but another code. Only timed_out gives the "did
        // not answer in time" text, so the code has to be examined and not just the type.
        QTest::addRow("another system error is the connection")
            << SourceHandle::Kind::regular
            << std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::connection_reset), "reset"))
            << lost;
    }
    void forUpload()
    {
        QFETCH(SourceHandle::Kind, source);
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, reason);
        QCOMPARE(FailureReason::forUpload(source, error), reason);
    }

    // The third argument tells whether the service runs on this computer. The same connectionLost
    // failure reads as a stopped converter when it is true and as a lost connection when it is
    // false.
    void theServiceOnThisMachineStoppedRatherThanLostItsConnection_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("reason");
        const auto refused = std::make_exception_ptr(UploadFailure(UploadFailure::Cause::serviceRefused, "refused"));
        const auto broken = std::make_exception_ptr(UploadFailure(UploadFailure::Cause::connectionLost, "closed"));
        const auto gone = std::make_exception_ptr(UploadFailure(UploadFailure::Cause::sourceMissing, "gone"));
        const QString stopped =
            "The converter on this computer stopped while it worked on this file. Please try again in a moment.";
        const QString lost = "The connection to the conversion service was lost. Please try again in a moment.";
        QTest::addRow("refused, on this machine") << refused << true << stopped;
        QTest::addRow("broken, on this machine") << broken << true << stopped;
        QTest::addRow("broken, elsewhere") << broken << false << lost;
        // The source was regular when it was opened and vanished later, so the cause inside the
        // exception decides, even with local set to true.
        QTest::addRow("a file gone by its turn")
            << gone << true << "The file could not be found. It may have been moved, renamed or deleted.";
    }
    void theServiceOnThisMachineStoppedRatherThanLostItsConnection()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(bool, local);
        QFETCH(QString, reason);
        QCOMPARE(FailureReason::forUpload(SourceHandle::Kind::regular, error, local), reason);
    }

    void unwrittenPdf_data()
    {
        QTest::addColumn<QFileDevice::FileError>("error");
        QTest::addColumn<QString>("reason");
        // ResourceError is read as a full disk and gets advice the user can act on; WriteError
        // gets the general sentence.
        QTest::addRow("no space left")
            << QFileDevice::ResourceError
            << "Your disk is full, so the arced PDF could not be saved. Free some space and try again.";
        QTest::addRow("any other write error")
            << QFileDevice::WriteError << "The arced PDF could not be saved on this computer.";
    }
    void unwrittenPdf()
    {
        QFETCH(QFileDevice::FileError, error);
        QFETCH(QString, reason);
        QCOMPARE(FailureReason::unwrittenPdf(error), reason);
    }

    void aWriteThatFindsNoSpaceIsTheDiskFull()
    {
        // /dev/full answers every write as a full disk does.
        QFile full(QStringLiteral("/dev/full"));
        // Unbuffered sends the write to the device within the call. With a buffer, write() would
        // report the 12 bytes as accepted and the error would only appear at a later flush.
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("no /dev/full here");
        QCOMPARE(full.write("an arced PDF"), qint64(-1));
        // Ties the table above to a real error: the value Qt reports for a full device must be the
        // one that selects the disk-full text.
        QCOMPARE(FailureReason::unwrittenPdf(full.error()),
                 QStringLiteral("Your disk is full, so the arced PDF could not be saved. Free some space and try again."));
    }
};

QTEST_GUILESS_MAIN(TestFailureReason)
#include "tst_FailureReason.moc"
