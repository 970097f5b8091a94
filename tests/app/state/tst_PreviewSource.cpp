/*
 * Checks how a preview picture is chosen between files stored on disk and addresses of a local
 * service. The first test covers the rule alone: candidates are tried in order, and within each
 * one a stored file comes before its address. The second follows a PreviewSource object whose
 * search for the stored file finishes later, so it waits until pending() is false before reading
 * the result.
 */
#include "PreviewSource.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Lets Qt Test hold candidates in a data column; the macro has to stand outside any namespace or
// class.
Q_DECLARE_METATYPE(PreviewSource::Candidate)

using Candidates = QList<PreviewSource::Candidate>;

class TestPreviewSource : public QObject {
    Q_OBJECT

    const QUrl m_service{QStringLiteral("http://127.0.0.1:8787")};

private slots:
    void choose_data()
    {
        QTest::addColumn<Candidates>("candidates");
        QTest::addColumn<QUrl>("expected");
        const QString own = QStringLiteral("http://127.0.0.1:8787/p/arced");
        const QString ownOriginal = QStringLiteral("http://127.0.0.1:8787/p/original");
        const QString other = QStringLiteral("http://127.0.0.1:9999/p/arced");
        // A candidate is a file path, whether that file is stored, and an address, in that order.
        QTest::addRow("stored copy before the address")
            << Candidates{{"/s/arcs/a.arced.png", true, own}} << QUrl::fromLocalFile("/s/arcs/a.arced.png");
        QTest::addRow("stored copy even when the address is not allowed")
            << Candidates{{"/s/arcs/a.arced.png", true, other}} << QUrl::fromLocalFile("/s/arcs/a.arced.png");
        QTest::addRow("address while not stored")
            << Candidates{{"/s/arcs/a.arced.png", false, own}} << QUrl(own);
        // This address differs from the service only in its port, and that is enough to refuse it.
        // An empty QUrl stands for no preview.
        QTest::addRow("address not allowed is no preview") << Candidates{{QString(), false, other}} << QUrl();
        QTest::addRow("a local file address is no preview")
            << Candidates{{QString(), false, "file:///etc/passwd"}} << QUrl();
        QTest::addRow("arced not there, the original")
            << Candidates{{QString(), false, QString()}, {QString(), false, ownOriginal}} << QUrl(ownOriginal);
        // The first candidate fails on both counts, so the choice moves on to the second, where
        // the stored file again beats an address that is allowed.
        QTest::addRow("arced not allowed, the stored original")
            << Candidates{{"/s/arcs/a.arced.png", false, other}, {"/s/arcs/a.original.png", true, ownOriginal}}
            << QUrl::fromLocalFile("/s/arcs/a.original.png");
        QTest::addRow("nothing") << Candidates{} << QUrl();
    }
    void choose()
    {
        QFETCH(Candidates, candidates);
        QFETCH(QUrl, expected);
        QCOMPARE(PreviewSource::choose(candidates, m_service), expected);
    }

    void looksForTheStoredCopy()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
        PreviewSource source(m_service);
        QSignalSpy urls(&source, &PreviewSource::urlChanged);
        source.setPreviewUrl(QStringLiteral("http://127.0.0.1:8787/p/arced"));
        // Without a PDF path there is no file to look for, so the address is used at once.
        QCOMPARE(source.url(), QUrl(QStringLiteral("http://127.0.0.1:8787/p/arced")));

        // A stored copy beside the PDF wins once it has been looked for.
        QFile copy(dir.filePath(QStringLiteral("doc.arced.png")));
        // The file must exist before the path is set, because setting the path starts the search.
        // It may stay empty, as its content is not checked here.
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.close();
        source.setPdfPath(pdf);
        // The search has not finished when the setter returns. The copy's name comes from the
        // PDF's: doc.pdf leads to doc.arced.png in the same folder.
        QVERIFY(source.pending());
        QTRY_VERIFY(!source.pending());
        QCOMPARE(source.url(), QUrl::fromLocalFile(dir.filePath(QStringLiteral("doc.arced.png"))));

        // The original's choice does not show the arced copy.
        source.setChoice(PreviewSource::Choice::Original);
        QTRY_VERIFY(!source.pending());
        // There is neither a stored original nor an address for it, so the result is empty
        // although the arced file is still there.
        QCOMPARE(source.url(), QUrl());
    }
};

QTEST_GUILESS_MAIN(TestPreviewSource)
#include "tst_PreviewSource.moc"
