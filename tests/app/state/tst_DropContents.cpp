/*
 * Checks how dropped paths become a list of entries plus an optional notice for the user. Folders
 * are built on disk, opened up and filtered by the same name check the intake uses, up to a limit;
 * files dropped directly pass through unfiltered. The notice explains what was left out or skipped
 * and is absent when there is nothing to say.
 */
#include "DropContents.h"
#include "FileIntake.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// validate() returns a value when it objects to a name, so an empty result means the file is
// accepted.
bool accepted(const QString& name)
{
    return !FileIntake::validate(name).has_value();
}

} // namespace

/// Folders handed to the drop zone, opened up on real files.
class TestDropContents : public QObject {
    Q_OBJECT

private slots:
    void foldersAreOpenedUpWithinTheLimit_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("notice");
        // Five readable files against a limit of 3: the first three are taken and the notice
        // counts the other 2.
        QTest::addRow("past the limit")
            << QStringList{"a.txt", "b.pdf", "c.md", "d.txt", "e.txt"} << 3 << QStringList{"a.txt", "b.pdf", "c.md"}
            << "Larkmoor takes up to 3 documents from folders at a time: the first 3 of Sheets were added, 2 were "
               "left out.";
        QTest::addRow("nothing it reads")
            << QStringList{"notes.zip", ".hidden.txt"} << 500 << QStringList{}
            << "Larkmoor found no documents it can read in Sheets. 2 files in Sheets were skipped: hidden files or "
               "kinds Larkmoor can't read.";
        QTest::addRow("one skipped") << QStringList{"a.txt", "b.xyz"} << 500 << QStringList{"a.txt"}
                                     << "1 file in Sheets was skipped: a hidden file or a kind Larkmoor can't read.";
        // Covers an upper-case extension and the order too: a.txt is expected before B.TXT, though
        // plain byte order would put the capital first.
        QTest::addRow("all read: nothing to say") << QStringList{"a.txt", "B.TXT"} << 500
                                                  << QStringList{"a.txt", "B.TXT"} << "";
        QTest::addRow("an empty folder") << QStringList{} << 500 << QStringList{}
                                         << "Larkmoor found no documents it can read in Sheets.";
    }
    void foldersAreOpenedUpWithinTheLimit()
    {
        QFETCH(QStringList, files);
        QFETCH(int, limit);
        QFETCH(QStringList, taken);
        QFETCH(QString, notice);
        QTemporaryDir root;
        const QDir sheets(root.filePath(QStringLiteral("Sheets")));
        QVERIFY(QDir().mkpath(sheets.path()));
        for (const QString& name : files) {
            QFile file(sheets.filePath(name));
            // Opening for writing is enough to create the file. It stays empty, so these rows
            // depend on names and not on content.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const DropContents contents = DropContents::of({sheets.path()}, accepted, limit);
        QStringList names;
        for (const DropContents::Entry& entry : contents.entries()) {
            QVERIFY(entry.fromFolder);
            QCOMPARE(entry.path, sheets.filePath(entry.name));
            names << entry.name;
        }
        QCOMPARE(names, taken);
        // value_or() makes a missing notice compare equal to the empty string in the table;
        // filesAreTakenAsTheyAre() is stricter and asks for nullopt.
        QCOMPARE(contents.notice().value_or(QString()), notice);
    }

    void aLinkBackUpTheTreeIsNotFollowed()
    {
        QTemporaryDir root;
        const QDir sheets(root.filePath(QStringLiteral("Sheets")));
        QVERIFY(QDir().mkpath(sheets.path()));
        QFile file(sheets.filePath(QStringLiteral("a.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The link points at the folder that contains it. Following it would find a.txt again as
        // again/a.txt, then again/again/a.txt and so on.
        QVERIFY(QFile::link(sheets.path(), sheets.filePath(QStringLiteral("again"))));
        const DropContents contents = DropContents::of({sheets.path()}, accepted);
        QCOMPARE(contents.entries().size(), 1);
    }

    void filesAreTakenAsTheyAre()
    {
        // Checked later, by name and kind, like any dropped file.
        const DropContents contents =
            DropContents::of({QStringLiteral("/nowhere/essay.doc"), QString()}, accepted);
        // Neither the missing file nor the empty path is dropped. Both come back in input order
        // with fromFolder false, although the accepted filter was passed in.
        QCOMPARE(contents.entries(),
                 (QList<DropContents::Entry>{{QStringLiteral("/nowhere/essay.doc"), QStringLiteral("essay.doc"), false},
                                             {QString(), QString(), false}}));
        QCOMPARE(contents.notice(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestDropContents)
#include "tst_DropContents.moc"
