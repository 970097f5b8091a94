/*
 * Pins down how a document's title and first lines are shortened for its cover, using tables of
 * input and expected text. Titles lose their last extension and are cut at 20 characters, lines
 * are cut at 26 and limited to three, and spaces left before a cut are dropped. Characters are
 * counted as a reader sees them, not as UTF-16 units.
 */
#include "CoverText.h"

#include <QTest>

class TestCoverText : public QObject {
    Q_OBJECT

private slots:
    void coverTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cover");
        QTest::addRow("20 characters exactly are kept whole")
            << "abcdefghijklmnopqrst.pdf" << "abcdefghijklmnopqrst";
        QTest::addRow("21 characters are cut to 20 and an ellipsis")
            << "abcdefghijklmnopqrstu.pdf" << QString::fromUtf8("abcdefghijklmnopqrst…");
        // The words take 16 characters and five spaces follow, so the cut at 20 leaves four
        // trailing spaces; these go before the ellipsis is added.
        QTest::addRow("trailing spaces before the cut are dropped")
            << "Term two reading     list.docx" << QString::fromUtf8("Term two reading…");
        QTest::addRow("only the last extension goes") << "notes.v2.final.txt" << "notes.v2.final";
        QTest::addRow("a leading-dot name keeps its dot") << ".profile" << ".profile";
        QTest::addRow("a name without a dot is used whole") << "README" << "README";
        QTest::addRow("a name ending in a dot loses it") << "draft." << "draft";
        QTest::addRow("an empty title stays empty") << "" << "";
        QTest::addRow("a long name without a dot is cut")
            << "Worksheet for the whole class" << QString::fromUtf8("Worksheet for the wh…");
        // The emoji is the 20th character but fills UTF-16 units 20 and 21, so a cut by units
        // would leave half a surrogate pair.
        QTest::addRow("an emoji counts as one character and is not split")
            << QString::fromUtf8("Nineteen letters ab\U0001F41D tail.pdf")
            << QString::fromUtf8("Nineteen letters ab\U0001F41D…");
        // The e and its accent are two code points but one character; counting them as two would
        // end the title at "w" instead of "we".
        QTest::addRow("a letter with a combining accent counts once")
            << QString::fromUtf8("Cafe\u0301 menu for the week.pdf")
            << QString::fromUtf8("Cafe\u0301 menu for the we…");
    }
    void coverTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, cover);
        QCOMPARE(CoverText::coverTitle(title), cover);
    }

    void coverLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("cover");
        QTest::addRow("no lines") << QStringList{} << QStringList{};
        QTest::addRow("a 26-character line is kept whole")
            << QStringList{"abcdefghijklmnopqrstuvwxyz"} << QStringList{"abcdefghijklmnopqrstuvwxyz"};
        QTest::addRow("a 27-character line is cut to 26 and an ellipsis")
            << QStringList{"abcdefghijklmnopqrstuvwxyz0"}
            << QStringList{QString::fromUtf8("abcdefghijklmnopqrstuvwxyz…")};
        // "jumps" ends at character 25 and character 26 is a space, so the cut text loses that
        // space.
        QTest::addRow("a cut at a space drops the trailing spaces")
            << QStringList{"The quick brown fox jumps  over the lazy dog"}
            << QStringList{QString::fromUtf8("The quick brown fox jumps…")};
        QTest::addRow("only the first three of more lines")
            << QStringList{"one", "two", "three", "four"} << QStringList{"one", "two", "three"};
        // Lines get no extension handling; the title rule would have taken the final dot away.
        QTest::addRow("lines keep their dots") << QStringList{"See p. 4."} << QStringList{"See p. 4."};
    }
    void coverLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, cover);
        QCOMPARE(CoverText::coverLines(lines), cover);
    }
};

QTEST_GUILESS_MAIN(TestCoverText)
#include "tst_CoverText.moc"
