/*
 * Pins down which texts parse as a version and how two versions are ordered. Parsing yields an
 * optional that is empty for a malformed text, and its three numbers, pre-release identifiers and
 * build identifiers feed the <=> operator. Numbers decide first, then the pre-release, then the
 * build. Unlike the Semantic Versioning standard, which ignores build metadata for precedence,
 * this order counts a build as higher than none.
 */
#include "SemanticVersion.h"

#include <QTest>

class TestSemanticVersion : public QObject {
    Q_OBJECT

private slots:
    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addRow("plain") << "1.2.3" << true;
        QTest::addRow("pre-release") << "1.2.3-beta.1" << true;
        QTest::addRow("build") << "1.2.3+5" << true;
        // The first hyphen opens the pre-release; the one after the plus belongs to the build
        // identifier.
        QTest::addRow("pre-release and build") << "1.0.0-rc.1+build-7.x" << true;
        QTest::addRow("hyphen inside an identifier") << "1.0.0-x-y" << true;
        // 2^63 - 1, the top of a signed 64-bit integer; one more is rejected in a row below
        // instead of wrapping round.
        QTest::addRow("largest 64-bit number") << "9223372036854775807.0.0" << true;
        QTest::addRow("two numbers") << "1.2" << false;
        QTest::addRow("four numbers") << "1.2.3.4" << false;
        QTest::addRow("leading v") << "v1.3.0" << false;
        QTest::addRow("leading space") << " 1.3.0" << false;
        QTest::addRow("trailing space") << "1.3.0 " << false;
        // Guards against a regular expression ending in $, which also matches before a final line
        // break.
        QTest::addRow("trailing line break") << "1.3.0\n" << false;
        QTest::addRow("empty pre-release") << "1.3.0-" << false;
        QTest::addRow("empty identifier") << "1.3.0-beta..1" << false;
        QTest::addRow("empty build") << "1.3.0+" << false;
        QTest::addRow("underscore") << "1.3.0-beta_1" << false;
        // U+0663 is a digit in Unicode, so a check such as QChar::isDigit would let it through.
        QTest::addRow("non-ASCII digit") << QStringLiteral("1.\u0663.0") << false;
        QTest::addRow("number beyond 64 bits") << "9223372036854775808.0.0" << false;
        QTest::addRow("minor beyond 64 bits") << "1.99999999999999999999.0" << false;
        QTest::addRow("empty") << "" << false;
    }
    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(SemanticVersion::parse(text).has_value(), valid);
    }

    void parsedParts()
    {
        const auto v = SemanticVersion::parse(QStringLiteral("10.20.30-alpha.7+exp.sha"));
        // QVERIFY leaves the test on failure, so the optional is not dereferenced when empty.
        QVERIFY(v);
        QCOMPARE(v->major(), 10);
        QCOMPARE(v->minor(), 20);
        QCOMPARE(v->patch(), 30);
        // Identifiers stay text, even the numeric "7"; the dot separates them and the plus ends
        // the list.
        QCOMPARE(v->preRelease(), QStringList({"alpha", "7"}));
        QCOMPARE(v->build(), QStringList({"exp", "sha"}));
    }

    void comparison_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // -1: a is lower, 0: equal, 1: a is greater.
        QTest::addColumn<int>("expected");
        QTest::addRow("patch") << "1.2.4" << "1.2.3" << 1;
        QTest::addRow("same") << "1.2.3" << "1.2.3" << 0;
        QTest::addRow("minor decides before patch") << "1.3.0" << "1.2.9" << 1;
        QTest::addRow("major decides before minor") << "2.0.0" << "1.99.99" << 1;
        QTest::addRow("numeric, not textual") << "1.10.0" << "1.9.9" << 1;
        // Leading zeros are accepted by the parser, and 02 has the value 2.
        QTest::addRow("leading zeros are the same number") << "1.02.0" << "1.2.0" << 0;
        QTest::addRow("pre-release is lower than release") << "1.2.3-beta.1" << "1.2.3" << -1;
        QTest::addRow("build counts as higher") << "1.2.3+5" << "1.2.3" << 1;
        QTest::addRow("build beats nothing, example") << "1.4.0+7" << "1.4.0" << 1;
        QTest::addRow("pre-release decides before build") << "1.2.3-beta+9" << "1.2.3" << -1;
        // 5 is below 10 as a number, although "5" sorts after "10" as text.
        QTest::addRow("builds compared by identifiers") << "1.2.3+5" << "1.2.3+10" << -1;
        QTest::addRow("same build") << "1.2.3+exp.1" << "1.2.3+exp.1" << 0;
        QTest::addRow("numbers compare numerically") << "1.0.0-beta.2" << "1.0.0-beta.11" << -1;
        QTest::addRow("number is lower than text") << "1.0.0-1" << "1.0.0-alpha" << -1;
        QTest::addRow("text by character code: RC below beta") << "1.0.0-RC" << "1.0.0-beta" << -1;
        // Mixed identifiers are not split into word and number: at the fifth character '1' is
        // below '2'.
        QTest::addRow("text by character code: beta10 below beta2") << "1.0.0-beta10" << "1.0.0-beta2" << -1;
        QTest::addRow("shorter list is lower") << "1.0.0-alpha" << "1.0.0-alpha.1" << -1;
        // Decided at the second identifier, where the text beta outranks the number 1.
        QTest::addRow("longer list is greater") << "1.0.0-alpha.beta" << "1.0.0-alpha.1" << 1;
        QTest::addRow("second position decides") << "1.0.0-alpha.2.0" << "1.0.0-alpha.1.9" << 1;
        // Unlike major, minor and patch, pre-release numbers have no 64-bit limit, so comparing
        // them must not go through an integer that overflows.
        QTest::addRow("numbers longer than 64 bits") << "1.0.0-99999999999999999999" << "1.0.0-99999999999999999998"
                                                     << 1;
        // After the first hyphen the identifier is "-1", which is not all digits and so ranks as
        // text above the number 1.
        QTest::addRow("hyphenated identifier is text") << "1.0.0--1" << "1.0.0-1" << 1;
    }
    void comparison()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        const auto va = SemanticVersion::parse(a);
        const auto vb = SemanticVersion::parse(b);
        QVERIFY(va && vb);
        const auto order = *va <=> *vb;
        // The result of <=> can be compared only with a literal 0, so it is mapped to -1, 0 or 1
        // for QCOMPARE.
        QCOMPARE(order < 0 ? -1 : order > 0 ? 1 : 0, expected);
        // The reverse comparison mirrors it.
        const auto reverse = *vb <=> *va;
        // Catches an ordering that is right in one direction only, for example when just the left
        // side's missing pre-release is handled.
        QCOMPARE(reverse < 0 ? -1 : reverse > 0 ? 1 : 0, -expected);
    }
};

QTEST_GUILESS_MAIN(TestSemanticVersion)
#include "tst_SemanticVersion.moc"
