/*
 * Checks how a form's placement and column layouts are saved and restored. It covers the rule that
 * decides whether a stored normal rectangle may be reused on the present monitors, and a round
 * trip of a placement and its columns through an INI file and back. It also covers the stored
 * values that make reading give up. Each slot builds its own FormPlacement and IniStore, so the
 * tests share no state.
 */
#include "TestMain.h"
#include "settings/FormPlacement.h"
#include "settings/IniStore.h"

class TestFormPlacement : public QObject {
    Q_OBJECT

private slots:
    // The test monitors sit side by side, the second spanning x 1920 to 3199 and y 0 to 1023. The
    // rows show that the top-left and bottom-right corners may lie on different monitors, but each
    // must lie on one. For example, the last row reaches y 1099, below the second monitor's 1024
    // rows, so it does not apply.
    void normalRectRule_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("storedPpi");
        QTest::addColumn<bool>("applies");
        QTest::newRow("inside") << QRect(100, 50, 1138, 735) << 96 << true;
        QTest::newRow("fills the monitor") << QRect(0, 0, 1920, 1080) << 96 << true;
        QTest::newRow("across both monitors") << QRect(1500, 100, 1000, 700) << 96 << true;
        QTest::newRow("other pixels per inch") << QRect(100, 50, 1138, 735) << 120 << false;
        QTest::newRow("left not left of right") << QRect(100, 50, 0, 735) << 96 << false;
        QTest::newRow("top-left off screen") << QRect(-20, 50, 1138, 735) << 96 << false;
        QTest::newRow("bottom-right off screen") << QRect(1000, 500, 1138, 735) << 96 << false;
        QTest::newRow("bottom-right below second monitor") << QRect(2000, 100, 1000, 1000) << 96 << false;
    }
    void normalRectRule()
    {
        QFETCH(QRect, rect);
        QFETCH(int, storedPpi);
        QFETCH(bool, applies);
        const QList<QRect> monitors {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
        FormPlacement p;
        p.PixelsPerInch = storedPpi;
        p.NormPos = rect;
        QCOMPARE(NormalRectApplies(p, 96, monitors), applies);
        // With no monitors listed, no rectangle applies, whatever the stored values.
        QVERIFY(!NormalRectApplies(p, 96, {}));
    }

    void roundTrip()
    {
        QTemporaryDir dir;
        IniStore store(dir.filePath(QStringLiteral("BELEXA.INI")));
        FormPlacement w;
        w.ShowCmd = 3;
        w.Flags = 2;
        w.PixelsPerInch = 96;
        w.MinPos = QPoint(-1, -1);
        w.MaxPos = QPoint(-8, -8);
        w.NormPos = QRect(100, 50, 1138, 735);
        WriteFormPlacement(store, QStringLiteral("FormMain"), w);
        WriteColumnLayouts(store, QStringLiteral("FormMain"),
            {{QStringLiteral("colReaKundeNr"), 3, false, 80}, {QStringLiteral("colReaBrutto"), 0, true, 95}});

        // Keys come out in write order: FormVersion first, then the placement, then each column's
        // three keys in the order the columns were given.
        QCOMPARE(store.keys(QStringLiteral("FormMain")),
            QStringList({"FormVersion", "ShowCmd", "Flags", "PixelsPerInch", "MinMaxPos", "NormPos",
                "colReaKundeNr_Position", "colReaKundeNr_Visible", "colReaKundeNr_Width", "colReaBrutto_Position",
                "colReaBrutto_Visible", "colReaBrutto_Width"}));
        // NormPos is written as left, top, left plus width, top plus height: 100 + 1138 gives 1238
        // and 50 + 735 gives 785.
        QCOMPARE(store.readString(QStringLiteral("\\FormMain\\NormPos")), QStringLiteral("100,50,1238,785"));
        QCOMPARE(store.readString(QStringLiteral("\\FormMain\\MinMaxPos")), QStringLiteral("-1,-1,-8,-8"));
        QCOMPARE(store.readString(QStringLiteral("\\FormMain\\colReaKundeNr_Visible")), QStringLiteral("FALSE"));
        QVERIFY(store.save());

        // A second store over the same file shows that save put every key on disk.
        const IniStore next(store.fileName());
        FormPlacement r;
        QVERIFY(ReadFormPlacement(next, QStringLiteral("FormMain"), r));
        QCOMPARE(r.ShowCmd, 3);
        QCOMPARE(r.Flags, 2);
        QCOMPARE(r.PixelsPerInch, 96);
        QCOMPARE(r.MinPos, w.MinPos);
        QCOMPARE(r.MaxPos, w.MaxPos);
        QCOMPARE(r.NormPos, w.NormPos);

        // Reading overwrites each field found in the store; the column missing from the file keeps
        // its given position and width.
        ColumnLayout kunde {QStringLiteral("colReaKundeNr"), 9, true, 10};
        ReadColumnLayout(next, QStringLiteral("FormMain"), kunde);
        QCOMPARE(kunde.Position, 3);
        QCOMPARE(kunde.Visible, false);
        QCOMPARE(kunde.Width, 80);
        ColumnLayout unknown {QStringLiteral("colReaFktBetreff"), 48, true, 200};
        ReadColumnLayout(next, QStringLiteral("FormMain"), unknown);
        QCOMPARE(unknown.Position, 48);
        QCOMPARE(unknown.Width, 200);
    }

    void unusablePlacementIsNotRead_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::newRow("nothing stored") << "";
        QTest::newRow("negative FormVersion") << "FormVersion=-1\nNormPos=1,2,3,4";
        QTest::newRow("NormPos not four numbers") << "FormVersion=0\nNormPos=1,2,x,4";
        QTest::newRow("NormPos three numbers") << "FormVersion=0\nNormPos=1,2,3";
    }
    void unusablePlacementIsNotRead()
    {
        QFETCH(QString, lines);
        IniStore store;
        // Empty parts are skipped, so the first row writes nothing; every other line must hold an
        // equals sign, since kv.at(1) is read.
        for (const QString &line : lines.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList kv = line.split(u'=');
            store.writeString(QStringLiteral("\\FormMain\\") + kv.at(0), kv.at(1));
        }
        FormPlacement p;
        p.NormPos = QRect(1, 1, 5, 5);
        // A refused read must leave the caller's placement untouched, as the next line checks.
        QVERIFY(!ReadFormPlacement(store, QStringLiteral("FormMain"), p));
        QCOMPARE(p.NormPos, QRect(1, 1, 5, 5));
    }
};

BELEXA_TEST_MAIN(TestFormPlacement)
#include "tst_formplacement.moc"
