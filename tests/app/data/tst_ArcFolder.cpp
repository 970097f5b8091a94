/*
 * Exercises ArcFolder on real folders that are thrown away after each test, and judges it mainly
 * by what is left on disk. Content goes in through received(), which has ArcFolder make a
 * temporary file, and then through store(), which waits for the coroutine to finish; files() and
 * contentsOf() read the result back. A stored PDF carries a ".pending" mark until settle() or a
 * clean-up that knows the PDF takes it away. ArcFolder also holds claims for the length of the
 * process, reachable without an instance, so tests that store a PDF end by calling remove() on it.
 */
#include "ArcFolder.h"
#include "SmallFilesystem.h"

#include <QBuffer>
#include <QCoroTask>
#include <QImage>
#include <QSet>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for its
// namesake, which then runs once per row. A failing QVERIFY or QCOMPARE returns from the slot at
// once, so statements after it do not run.
class TestArcFolder : public QObject {
    Q_OBJECT

private slots:
    // The expected names are always a single path component. Dots inside "doc_1-v2.final" stay as
    // they are, while in the rows that begin with a dot each dot becomes %2E and each slash %2F.
    void fileNames_data()
    {
        QTest::addColumn<QString>("documentId");
        QTest::addColumn<QString>("fileName");
        QTest::addRow("plain id") << "abc123" << "abc123.pdf";
        QTest::addRow("dashes, underscores and dots") << "doc_1-v2.final" << "doc_1-v2.final.pdf";
        QTest::addRow("unknown") << "unknown" << "unknown.pdf";
        QTest::addRow("a parent step") << "../../escape" << "%2E%2E%2F%2E%2E%2Fescape.pdf";
        QTest::addRow("a dot alone") << "." << "%2E.pdf";
        QTest::addRow("two dots alone") << ".." << "%2E%2E.pdf";
        QTest::addRow("an absolute path") << "/etc/passwd" << "%2Fetc%2Fpasswd.pdf";
        QTest::addRow("a backslash") << "a\\b" << "a%5Cb.pdf";
        // The percent sign is itself encoded, as %25. Otherwise the id "a%2Fb" would get the same
        // file name as the id "a/b", whose slash turns into %2F.
        QTest::addRow("a percent sign") << "a%2Fb" << "a%252Fb.pdf";
        // Escapes are per UTF-8 byte, not per character: é is the two bytes C3 A9.
        QTest::addRow("non-ASCII letters") << QString::fromUtf8("é") << "%C3%A9.pdf";
    }
    void fileNames()
    {
        QFETCH(QString, documentId);
        QFETCH(QString, fileName);
        QCOMPARE(ArcFolder::fileNameFor(documentId), fileName);
    }

    void previewPaths_data()
    {
        QTest::addColumn<QString>("pdfPath");
        QTest::addColumn<QString>("arced");
        QTest::addColumn<QString>("original");
        QTest::addRow("plain name") << "/s/arcs/abc.pdf" << "/s/arcs/abc.arced.png" << "/s/arcs/abc.original.png";
        // The name is already encoded here and must pass through unchanged; encoding it again
        // would give %252E.
        QTest::addRow("encoded name") << "/s/arcs/%2E%2E.pdf" << "/s/arcs/%2E%2E.arced.png"
                                      << "/s/arcs/%2E%2E.original.png";
        // A null and an empty QString compare equal, so these two rows accept either as the answer
        // for a path without the .pdf ending.
        QTest::addRow("not a PDF's path") << "/s/arcs/abc.txt" << "" << "";
        QTest::addRow("no path") << "" << "" << "";
    }
    void previewPaths()
    {
        QFETCH(QString, pdfPath);
        QFETCH(QString, arced);
        QFETCH(QString, original);
        QCOMPARE(ArcFolder::previewPathFor(pdfPath, ArcFolder::Preview::arced), arced);
        QCOMPARE(ArcFolder::previewPathFor(pdfPath, ArcFolder::Preview::original), original);
    }

    void storeWritesInsideTheArcsFolder_data()
    {
        QTest::addColumn<QString>("documentId");
        QTest::addRow("plain id") << "abc123";
        QTest::addRow("a parent step") << "../outside";
        QTest::addRow("an absolute path") << "/tmp/owned";
    }
    void storeWritesInsideTheArcsFolder()
    {
        QFETCH(QString, documentId);
        QTemporaryDir support;
        const ArcFolder arcs(support.path());
        const ArcFolder::Placed placed = store(arcs, documentId, "%PDF-1.7 body", "hash");
        QVERIFY(placed.path);
        QCOMPARE(placed.refusal, ArcFolder::Refusal::none);
        // Catches an id that escapes to anywhere at all: "/tmp/owned" taken literally would land
        // outside support, where the listing below could not see it.
        QCOMPARE(QFileInfo(*placed.path).absolutePath(), QDir(support.path()).filePath(QStringLiteral("arcs")));
        QCOMPARE(contentsOf(*placed.path), QByteArray("%PDF-1.7 body"));
        // Catches an escape by one level: "../outside" taken literally from arcs would appear here
        // beside it.
        QCOMPARE(QDir(support.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"arcs"});
        // Only the PDF and its pending mark: the temporary file is gone.
        QCOMPARE(files(support.path()),
                 (QStringList{ArcFolder::fileNameFor(documentId), ArcFolder::fileNameFor(documentId) + ".pending"}));
        // settle() takes away the pending mark and leaves the PDF, as the listing after it shows.
        QCoro::waitFor(arcs.settle(documentId));
        QCOMPARE(files(support.path()), QStringList{ArcFolder::fileNameFor(documentId)});
        QCoro::waitFor(ArcFolder::remove({*placed.path}));
    }

    // Both stores pass the same id and the same hash, which makes them one document even though
    // the bytes differ. The new content is shorter on purpose: written over the old without
    // truncating, it would read "new, longer content".
    void storeReplacesAnOlderFileOfTheSameDocument()
    {
        QTemporaryDir support;
        const ArcFolder arcs(support.path());
        QVERIFY(store(arcs, QStringLiteral("doc"), "old, longer content", "same").path);
        const ArcFolder::Placed placed = store(arcs, QStringLiteral("doc"), "new", "same");
        QVERIFY(placed.path);
        QCOMPARE(contentsOf(*placed.path), QByteArray("new"));
        QCoro::waitFor(ArcFolder::remove({*placed.path}));
    }

    void anotherDocumentsPdfIsNeverReplaced_data()
    {
        QTest::addColumn<bool>("earlierRun");
        QTest::addRow("held in this run") << false;
        QTest::addRow("held by the library from an earlier run") << true;
    }
    // The second store uses the same id with another hash and must be refused. The two rows differ
    // in where the knowledge of the first document comes from: the claim left by the first store,
    // or the holder's hash passed in by the caller.
    void anotherDocumentsPdfIsNeverReplaced()
    {
        QFETCH(bool, earlierRun);
        QTemporaryDir support;
        const ArcFolder arcs(support.path());
        const ArcFolder::Placed first = store(arcs, QStringLiteral("same-id"), "first document", "hash-1");
        QVERIFY(first.path);
        if (earlierRun) {
            // A new run knows nothing of the first store but what the library says.
            forgetClaims(*first.path, "first document");
        }
        // In the row for this run no holder is given, so the refusal can rest on nothing but the
        // first store's claim. In the other row that claim has been dropped and "hash-1" has to be
        // enough.
        const std::optional<QString> holder =
            earlierRun ? std::optional<QString>(QStringLiteral("hash-1")) : std::nullopt;
        // The store() helper is not used here because it always passes no holder and does not give
        // back the path of the received file, which is needed below.
        const QString second = received(arcs, "second document");
        const ArcFolder::Placed refused =
            QCoro::waitFor(arcs.store(QStringLiteral("same-id"), second, QStringLiteral("hash-2"), holder));
        QCOMPARE(refused, (ArcFolder::Placed{std::nullopt, ArcFolder::Refusal::idTaken}));
        QCOMPARE(contentsOf(*first.path), QByteArray("first document"));
        // store() uses up the received file even when it refuses it, so the caller has nothing
        // left to delete.
        QVERIFY(!QFile::exists(second));
        QCoro::waitFor(ArcFolder::remove({*first.path}));
    }

    void storeFailsQuietly_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("documentId");
        QTest::addRow("arcs is a file") << "file" << "doc";
        QTest::addRow("arcs is read-only") << "read-only" << "doc";
        // Common file systems limit a name to 255 bytes, so 300 letters plus ".pdf" cannot be
        // created. The blocker is empty because the arcs folder itself is usable in this row.
        QTest::addRow("a name too long for the file system") << "" << QString(300, QLatin1Char('a'));
    }
    void storeFailsQuietly()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, documentId);
        QTemporaryDir support;
        QTemporaryDir elsewhere;
        const QString arcsPath = QDir(support.path()).filePath(QStringLiteral("arcs"));
        // The received file comes from a working folder; only its destination is blocked.
        const QString incoming = received(ArcFolder(elsewhere.path()), "pdf");
        if (blocker == QLatin1String("file")) {
            QFile file(arcsPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (blocker == QLatin1String("read-only")) {
            QVERIFY(QDir().mkpath(arcsPath));
            // Read and execute without write lets the folder be listed and entered, but no file
            // can be created in it.
            QFile::setPermissions(arcsPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            // Root is not held back by permission bits, so the folder would not be blocked and the
            // row would prove nothing.
            QFile probe(QDir(arcsPath).filePath(QStringLiteral("probe")));
            if (probe.open(QIODevice::WriteOnly))
                QSKIP("running as a user who writes everywhere");
        }
        // The temporary ArcFolder lives until the end of the whole expression, and waitFor()
        // returns before that, so the coroutine does not outlive the object it was started on.
        const ArcFolder::Placed placed = QCoro::waitFor(
            ArcFolder(support.path()).store(documentId, incoming, QStringLiteral("hash"), std::nullopt));
        QCOMPARE(placed, (ArcFolder::Placed{std::nullopt, ArcFolder::Refusal::unwritable}));
        QVERIFY(!QFile::exists(incoming));
        // Deleting a file needs write permission on its folder, so this is given back for
        // QTemporaryDir to clear whatever arcs holds.
        if (blocker == QLatin1String("read-only"))
            QFile::setPermissions(arcsPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void filesArePrivateWhateverTheUmask_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addRow("arcs made now") << false;
        QTest::addRow("arcs made open to all before") << true;
    }
    void filesArePrivateWhateverTheUmask()
    {
        QFETCH(bool, existing);
        QTemporaryDir support;
        const QString arcsPath = QDir(support.path()).filePath(QStringLiteral("arcs"));
        // With a umask of 0 no bits are stripped from the mode a file is created with, so any file
        // left to default permissions would show up as open to others.
        const mode_t before = ::umask(0);
        if (existing) {
            QVERIFY(QDir().mkpath(arcsPath));
            QVERIFY(QFile::setPermissions(arcsPath, QFileDevice::Permissions(0x7777)));
        }
        const ArcFolder arcs(support.path());
        const ArcFolder::Placed placed = store(arcs, QStringLiteral("private"), "%PDF", "hash");
        const bool previewStored = QCoro::waitFor(arcs.storePreview(QStringLiteral("private"),
                                                                    ArcFolder::Preview::arced, picture(Qt::red)));
        ::umask(before);
        // The umask belongs to the whole process and a failing check returns at once, so it is put
        // back before these results are looked at.
        QVERIFY(placed.path);
        QVERIFY(previewStored);
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // Qt keeps owner, user, group and other in one hex digit each, from left to right. The
        // mask 0x7077 leaves out the user digit, which on Unix repeats the rights of whoever runs
        // the test. What remains must be 0x7000 for the folder and 0x6000 for files, so any group
        // or other bit fails. In the second row arcs began as 0x7777 and must have been narrowed.
        QCOMPARE(QFileInfo(arcsPath).permissions() & 0x7077, owner | QFileDevice::ExeOwner);
        QCOMPARE(QFileInfo(*placed.path).permissions() & 0x7077, owner);
        QCOMPARE(QFileInfo(*placed.path + ".pending").permissions() & 0x7077, owner);
        QCOMPARE(QFileInfo(ArcFolder::previewPathFor(*placed.path, ArcFolder::Preview::arced)).permissions() & 0x7077,
                 owner);
        QCoro::waitFor(ArcFolder::remove({*placed.path}));
    }

    void previewsAreKeptAsPictures()
    {
        QTemporaryDir support;
        const ArcFolder arcs(support.path());
        const ArcFolder::Placed placed = store(arcs, QStringLiteral("kept"), "%PDF", "hash");
        QVERIFY(placed.path);
        QVERIFY(QCoro::waitFor(arcs.storePreview(QStringLiteral("kept"), ArcFolder::Preview::original,
                                                 picture(Qt::blue))));
        // Bytes that do not decode as a picture are refused, and the check further down makes sure
        // that no file was left for them.
        QVERIFY(!QCoro::waitFor(arcs.storePreview(QStringLiteral("kept"), ArcFolder::Preview::arced,
                                                  "<html>not a picture</html>")));
        const QImage stored(ArcFolder::previewPathFor(*placed.path, ArcFolder::Preview::original));
        QCOMPARE(stored.size(), QSize(30, 40));
        QCOMPARE(stored.pixelColor(10, 10), QColor(Qt::blue));
        QVERIFY(!QFile::exists(ArcFolder::previewPathFor(*placed.path, ArcFolder::Preview::arced)));

        // Deleting the PDF deletes its previews with it.
        QCoro::waitFor(ArcFolder::remove({*placed.path}));
        // settle() was never called here, so an empty folder shows that remove() takes the pending
        // mark along too.
        QCOMPARE(files(support.path()), QStringList());
    }

    void previewOnAFullDiskFailsAndKeepsTheOldOne()
    {
        SmallFilesystem disk(128 * 1024);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.reason()));
        const ArcFolder arcs(disk.path());
        QVERIFY(QCoro::waitFor(arcs.storePreview(QStringLiteral("doc"), ArcFolder::Preview::arced, picture(Qt::red))));
        // The disk is filled only after the first preview is stored; that one must succeed, so
        // that there is an old one to lose.
        disk.fill();
        // A flat colour shrinks to very little as PNG and might still fit. The varied pixels
        // compress far worse, and they overwrite the green fill completely.
        const QByteArray large = picture(Qt::green, QSize(600, 800), true);
        QVERIFY(!QCoro::waitFor(arcs.storePreview(QStringLiteral("doc"), ArcFolder::Preview::arced, large)));
        // No PDF was stored in this test; the preview's path is worked out from the PDF's path as
        // text.
        const QString path = ArcFolder::previewPathFor(QDir(disk.path()).filePath("arcs/doc.pdf"),
                                                       ArcFolder::Preview::arced);
        QCOMPARE(QImage(path).pixelColor(5, 5), QColor(Qt::red));
    }

    // A clean-up may delete something only if several signs agree: it is older than the cut-off,
    // it does not belong to this run, and, for a PDF, it has a pending mark and is not among the
    // recorded paths. Each file below fails a different one of these, or none.
    void cleanUpAfterAnInterruptedRun()
    {
        QTemporaryDir support;
        const ArcFolder arcs(support.path());
        const QString folder = QDir(support.path()).filePath(QStringLiteral("arcs"));
        // Left by an earlier run: a PDF ended before its entry, with a
        // preview; one whose entry was written; one from before marks
        // existed; and a half-received file.
        const QString orphan = writeOld(folder, "orphan.pdf");
        writeOld(folder, "orphan.pdf.pending");
        const QString orphanPreview = writeOld(folder, "orphan.arced.png");
        const QString recorded = writeOld(folder, "recorded.pdf");
        writeOld(folder, "recorded.pdf.pending");
        const QString unmarked = writeOld(folder, "unmarked.pdf");
        const QString partial = writeOld(folder, ".incoming-ab12CD.part");
        // This run's conversions under way: one stored and waiting for its
        // entry, one still arriving.
        const ArcFolder::Placed inFlight = store(arcs, QStringLiteral("in-flight"), "%PDF", "hash");
        QVERIFY(inFlight.path);
        // The mark is aged past the cut-off so that age cannot be what spares this PDF; the claim
        // from the store above has to do it. The arriving file below is aged for the same reason.
        setOld(*inFlight.path + ".pending");
        const QString arriving = received(arcs, "%PDF half");
        setOld(arriving);
        // Made after the clean-up began.
        const QString fresh = QDir(folder).filePath(QStringLiteral("fresh.pdf"));
        // Written directly, so this run has no claim on it. Its recent time is all that protects
        // it.
        writeFile(fresh, "%PDF");
        writeFile(fresh + ".pending", "");

        // The cut-off is 60 seconds ago: aged files, at 3600 seconds, fall before it, and the
        // fresh ones after it.
        const QStringList removed =
            QCoro::waitFor(arcs.cleanUp({recorded}, QDateTime::currentDateTime().addSecs(-60)));
        // Compared as sets because the order of removal does not matter. The marks of the orphan
        // and of the recorded PDF disappear as well, but are not reported.
        QCOMPARE(QSet<QString>(removed.cbegin(), removed.cend()), (QSet<QString>{orphan, orphanPreview, partial}));
        QCOMPARE(files(support.path()),
                 (QStringList{QFileInfo(arriving).fileName(), "fresh.pdf", "fresh.pdf.pending",
                              "in-flight.pdf", "in-flight.pdf.pending", "recorded.pdf", "unmarked.pdf"}));
        QVERIFY(QFile::exists(unmarked));
        ArcFolder::discard(arriving);
        QCoro::waitFor(ArcFolder::remove({*inFlight.path}));
    }

private:
    // Gives empty bytes when the file cannot be opened, so a missing file fails any comparison
    // with real content.
    static QByteArray contentsOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeFile(const QString& path, const QByteArray& content)
    {
        // The clean-up test writes its old files before anything has been stored, so arcs may not
        // exist yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // The helpers stop the whole run with qFatal, because a QVERIFY in here would return from
        // the helper alone and let the test carry on.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
    }

    /// Marks path as last changed an hour ago.
    static void setOld(const QString& path)
    {
        QFile file(path);
        // ReadWrite keeps the content, whereas WriteOnly by itself would truncate the file. The
        // time can be set only while the file is open.
        if (!file.open(QIODevice::ReadWrite)
            || !file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime))
            qFatal("cannot age %s", qPrintable(path));
    }

    static QString writeOld(const QString& folder, const char* name)
    {
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        // Writing comes before ageing, since a write sets the modification time to now. Previews
        // and marks get this same PDF-like content, so the clean-up test tells files apart by name
        // and not by content.
        writeFile(path, "%PDF old");
        setOld(path);
        return path;
    }

    /// The files of arcs/ under support, hidden ones included, by name.
    static QStringList files(const QString& support)
    {
        return QDir(QDir(support).filePath(QStringLiteral("arcs")))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    /// A received PDF: a temporary file of arcs holding content.
    static QString received(const ArcFolder& arcs, const QByteArray& content)
    {
        // The file is flushed and its object is gone on return, yet the file stays on disk.
        // Whoever gets the path must pass it on to ArcFolder's store() or discard().
        auto file = arcs.createIncoming();
        if (!file || file->write(content) != content.size() || !file->flush())
            qFatal("cannot receive into arcs");
        return file->fileName();
    }

    static ArcFolder::Placed store(const ArcFolder& arcs, const QString& documentId, const QByteArray& content,
                                   const char* hash)
    {
        // No holder is passed, as if the library had no entry for this id, which leaves only this
        // run's claims to cause a refusal.
        return QCoro::waitFor(arcs.store(documentId, received(arcs, content), QString::fromLatin1(hash), std::nullopt));
    }

    /// As a new run would find it: the file on disk, no claim of this run.
    static void forgetClaims(const QString& pdfPath, const QByteArray& content)
    {
        // remove() drops the claim but deletes the file with it, so the PDF is written again
        // afterwards. Its pending mark is not put back.
        QCoro::waitFor(ArcFolder::remove({pdfPath}));
        writeFile(pdfPath, content);
    }

    // Gives the bytes of a PNG, which is lossless, so a test can compare pixel colours exactly
    // after a round trip. The default size is the one previewsAreKeptAsPictures() expects back.
    static QByteArray picture(const QColor& colour, QSize size = {30, 40}, bool noisy = false)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        if (noisy) {
            for (int y = 0; y < size.height(); ++y) {
                // The pattern depends on the position alone, so each run gives the same picture.
                // At x = 5, y = 3 it gives red 35 + 39 = 74, green 15 and blue 5 + 9 = 14.
                for (int x = 0; x < size.width(); ++x)
                    image.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 256, (x + y * 3) % 256));
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
};

// Sets up a QCoreApplication, whose event loop support waitFor() relies on, without needing a
// display; QImage works without one. The .moc include below is needed because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestArcFolder)
#include "tst_ArcFolder.moc"
