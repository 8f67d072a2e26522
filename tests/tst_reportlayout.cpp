// Layout files: reading real files from elsewhere, refusing what is no layout, writing back
// everything that was read.
#include <QDir>
#include <QTemporaryDir>

#include "TestMain.h"
#include "report/ReportLayout.h"

namespace {
// Builds the fixture folder path at compile time by joining the BELEXA_FIXTURES_DIR macro with the
// literal. The folder may be absent, so every test that reads from it checks that it exists first
// and skips if it does not.
QString layoutsDir()
{
    return QStringLiteral(BELEXA_FIXTURES_DIR "/layouts");
}

// Class, attributes and children, recursively: what must survive a save.
void compareTrees(const ReportNode &a, const ReportNode &b)
{
    QCOMPARE(a.className(), b.className());
    QCOMPARE(a.attributes(), b.attributes());
    QCOMPARE(a.text(), b.text());
    // Sizes are compared before the loop. When they differ, QCOMPARE returns from this helper, so
    // the loop never indexes past the end of b's children.
    QCOMPARE(a.children().size(), b.children().size());
    for (size_t i = 0; i < a.children().size(); ++i) {
        compareTrees(*a.children()[i], *b.children()[i]);
        // A failed QCOMPARE returns only from the innermost call, not from the test. This check
        // stops the walk at the first differing subtree, so one fault does not produce a cascade
        // of failures.
        if (QTest::currentTestFailed())
            return;
    }
}
} // namespace

class TestReportLayout : public QObject {
    Q_OBJECT
private slots:
    // Makes one row for each .fr3 fixture except the settings file, which load refuses and
    // settingsFileIsRefusedNamingTheFile covers. QSKIP here skips the whole test function.
    void foreignLayoutsSurviveSave_data()
    {
        QTest::addColumn<QString>("file");
        if (!QDir(layoutsDir()).exists())
            QSKIP("Die gemeinsamen Testdateien fehlen (BELEXA_FIXTURES_DIR).");
        const QStringList files = QDir(layoutsDir()).entryList({QStringLiteral("*.fr3")}, QDir::Files);
        // Guards against an empty or incomplete fixture folder. Without it, the test would pass
        // with no rows at all.
        QVERIFY(files.size() >= 6);
        for (const QString &file : files) {
            if (file != QLatin1String("slc_Perdaso_RPerdasProdutosDetalhado.fr3"))
                QTest::newRow(qPrintable(file)) << file;
        }
    }
    void foreignLayoutsSurviveSave()
    {
        QFETCH(QString, file);
        const ReportLayout first = ReportLayout::load(layoutsDir() + u'/' + file);
        // Requiring a non-empty layout with at least one page keeps the tree comparison from
        // passing trivially on two empty roots.
        QVERIFY(!first.isEmpty());
        QVERIFY(!first.pages().empty());
        // The saved copy lives in a temporary folder, which is removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("saved.fr3"));
        first.save(saved);
        const ReportLayout second = ReportLayout::load(saved);
        compareTrees(*first.root(), *second.root());
    }

    void settingsFileIsRefusedNamingTheFile()
    {
        if (!QDir(layoutsDir()).exists())
            QSKIP("Die gemeinsamen Testdateien fehlen (BELEXA_FIXTURES_DIR).");
        const QString path = layoutsDir() + QStringLiteral("/slc_Perdaso_RPerdasProdutosDetalhado.fr3");
        // QFAIL is reached only if load returns normally. The error must name the file and say it
        // is no report layout.
        try {
            ReportLayout::load(path);
            QFAIL("no error");
        } catch (const LayoutError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("slc_Perdaso_RPerdasProdutosDetalhado.fr3")),
                qPrintable(e.message()));
            QVERIFY(e.message().contains(QStringLiteral("kein Berichtslayout")));
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("reason");
        // Each row pairs bad input with a substring the message must hold besides the file name:
        // the expected root class, the missing page class, the line of the XML error (the input is
        // a single line) and "leer" for whitespace-only content.
        QTest::newRow("other root") << QByteArray("<?xml version=\"1.0\"?><Form/>") << QStringLiteral("TfrxReport");
        QTest::newRow("no page") << QByteArray("<TfrxReport><TfrxDataPage Name=\"Data\"/></TfrxReport>")
                                 << QStringLiteral("TfrxReportPage");
        QTest::newRow("broken xml") << QByteArray("<TfrxReport><TfrxReportPage></TfrxReport>")
                                    << QStringLiteral("Zeile 1");
        QTest::newRow("empty file") << QByteArray(" \r\n") << QStringLiteral("leer");
    }
    void refusals()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, reason);
        try {
            // The name passed to fromXml is used here only as the file name that every refusal
            // message must contain.
            ReportLayout::fromXml(xml, QStringLiteral("x.fr3"));
            QFAIL("no error");
        } catch (const LayoutError &e) {
            QVERIFY2(
                e.message().contains(QStringLiteral("x.fr3")) && e.message().contains(reason), qPrintable(e.message()));
        }
    }

    void missingFileIsTheEmptyReport()
    {
        QTemporaryDir dir;
        // Unlike the refusals, a file that does not exist is not an error: load returns an empty
        // layout with no pages.
        const ReportLayout layout = ReportLayout::load(dir.filePath(QStringLiteral("Report_Rechnungsbuch.fr3")));
        QVERIFY(layout.isEmpty());
        QVERIFY(layout.pages().empty());
    }

    // A file declared UTF-8 that holds Windows-1252 bytes next to real UTF-8, and designer
    // settings after the report's end.
    void mixedEncodingAndTrailingSettings()
    {
        if (!QDir(layoutsDir()).exists())
            QSKIP("Die gemeinsamen Testdateien fehlen (BELEXA_FIXTURES_DIR).");
        const ReportLayout layout
            = ReportLayout::load(layoutsDir() + QStringLiteral("/slc_Perdas_RPerdasProdutosDetalhadoData.fr3"));
        // Both values contain accented characters, and both must come back as exactly these
        // strings. The root must also be found even though more content follows the report's end.
        QCOMPARE(layout.root()->attribute(u"IniFile"),
            QStringLiteral("C:\\Duplaface_019\\Relatórios\\Perdas\\RPerdasProdutosDetalhadoData.fr3"));
        QCOMPARE(layout.root()->findByName(u"Memo3")->attribute(u"Text"), QStringLiteral("Página:"));
    }

    void numbersWithEitherSeparator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << QStringLiteral("22,67718") << 22.67718;
        QTest::newRow("point") << QStringLiteral("22.67718") << 22.67718;
        QTest::newRow("negative") << QStringLiteral("-79,37013") << -79.37013;
        QTest::newRow("integer") << QStringLiteral("718") << 718.0;
        // Text that is no number yields the fallback passed to number, here -1.0. The other rows
        // show that comma and point are read alike.
        QTest::newRow("garbage keeps fallback") << QStringLiteral("abc") << -1.0;
    }
    void numbersWithEitherSeparator()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        ReportNode node(QStringLiteral("TfrxMemoView"));
        node.setAttribute(QStringLiteral("Height"), text);
        // QCOMPARE on doubles compares fuzzily, so 22.67718 parsed from either form matches the
        // literal.
        QCOMPARE(node.number(u"Height", -1.0), value);
    }

    // Edits through the typed setters keep the layout's own separator and the attribute order.
    void editsKeepSeparatorAndOrder()
    {
        // Zeta is the last attribute, so a setter that appended or moved attributes would fail the
        // order check. Only Top (100.5 to 120.25) and Height (18.9 to 20) change.
        const QByteArray xml = "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"M\" Height=\"18.9\" "
                               "Left=\"0\" Top=\"100.5\" Width=\"718.1\" Zeta=\"1\"/></TfrxReportPage></TfrxReport>";
        ReportLayout layout = ReportLayout::fromXml(xml, QStringLiteral("x.fr3"));
        QCOMPARE(layout.decimalSeparator(), QChar(u'.'));
        ReportNode *band = layout.root()->findByName(u"M");
        band->setGeometry(QRectF(0, 120.25, 718.1, 20), layout.decimalSeparator());
        // Writing with toXml and reading the result back checks the written text, not just the
        // node held in memory.
        const ReportLayout again = ReportLayout::fromXml(layout.toXml(), QStringLiteral("y.fr3"));
        const ReportNode *saved = again.root()->findByName(u"M");
        QCOMPARE(saved->attribute(u"Top"), QStringLiteral("120.25"));
        // attributes() is an ordered list of name/value pairs, and first is the name.
        QCOMPARE(saved->attributes().last().first, QStringLiteral("Zeta"));
        QCOMPARE(saved->geometry(), QRectF(0, 120.25, 718.1, 20));
    }
};

BELEXA_TEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
