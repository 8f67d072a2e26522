// Preparing layouts: band order and pagination, groups, aggregates, drill-down, display formats
// and the styles a layout's attributes give.
#include <QFont>

#include "ReportCompare.h"
#include "TestDataSet.h"
#include "TestMain.h"
#include "report/ReportEngine.h"
#include "report/ReportLayout.h"

// Lets ReportValue serve as a QTest data column, as in displayFormats_data.
Q_DECLARE_METATYPE(ReportValue)

namespace {
// A page of 100 x 192 pixels (two inches high) without margins; bands as given.
ReportLayout layoutOf(const QString &bands, const QString &pageAttributes = QString())
{
    // PaperHeight 50,8 is written with a decimal comma. 50.8 mm are two inches, which the tests
    // take as 192 pixels. pageAttributes goes into the page element and bands into its body.
    const QString xml = QStringLiteral("<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"100\" "
                                       "PaperHeight=\"50,8\" LeftMargin=\"0\" RightMargin=\"0\" TopMargin=\"0\" "
                                       "BottomMargin=\"0\" %1>%2</TfrxReportPage></TfrxReport>")
                            .arg(pageAttributes, bands);
    return ReportLayout::fromXml(xml.toUtf8(), QStringLiteral("test.fr3"));
}

// Builds one band of the given kind with a single memo 300 wide and as tall as the band, named
// after the band plus "Text". The text is HTML-escaped because expressions carry quotes and angle
// brackets that would break the attribute.
QString band(const QString &kind, const QString &name, double top, double height, const QString &text,
    const QString &attributes = QString())
{
    return QStringLiteral("<Tfrx%1 Name=\"%2\" Top=\"%3\" Height=\"%4\" %5><TfrxMemoView Name=\"%2Text\" Left=\"0\" "
                          "Top=\"0\" Width=\"300\" Height=\"%4\" Text=\"%6\"/></Tfrx%1>")
        .arg(kind, name, QString::number(top), QString::number(height), attributes, text.toHtmlEscaped());
}

// Builds the detail band MasterData1 on data set Test, which prints each record's name, so the
// rows show as R1, R2 and so on.
QString master(double top = 100, double height = 20, const QString &attributes = QString())
{
    return band(QStringLiteral("MasterData"), QStringLiteral("MasterData1"), top, height,
        QStringLiteral("[Test.\"name\"]"), QStringLiteral("DataSetName=\"Test\" ") + attributes);
}

// Records with a group key, a name and an amount.
TestDataSet records(const QList<std::tuple<QString, QString, double>> &rows)
{
    // Each tuple becomes one record, with group and name as text values and amount as a number, in
    // the column order named below.
    std::vector<std::vector<ReportValue>> values;
    for (const auto &[group, name, amount] : rows)
        values.push_back({ReportValue::fromText(group), ReportValue::fromText(name), ReportValue::fromNumber(amount)});
    return TestDataSet(QStringLiteral("Test"),
        {QStringLiteral("group"), QStringLiteral("name"), QStringLiteral("amount")}, std::move(values));
}

// Builds rows R1 to Rcount with amount i and a new group every perGroup rows. For example, count 5
// and perGroup 2 give G1 = R1, R2 (sum 3), G2 = R3, R4 (sum 7) and G3 = R5 (sum 5).
TestDataSet numbered(int count, int perGroup)
{
    QList<std::tuple<QString, QString, double>> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({QStringLiteral("G%1").arg((i - 1) / perGroup + 1), QStringLiteral("R%1").arg(i), double(i)});
    return records(rows);
}

QStringList pageTexts(const PreparedReport &report, int page)
{
    return textsOf(report.pages.at(size_t(page)));
}

QStringList allPages(const PreparedReport &report)
{
    QStringList pages;
    // Gives one string per page, the page's texts joined by blanks, so whole pages compare as one
    // list.
    for (int p = 0; p < int(report.pages.size()); ++p)
        pages << pageTexts(report, p).join(u' ');
    return pages;
}

// &#34; stands for the double quotes around group inside the attribute value, giving the condition
// Test."group".
const QString groupKey = QStringLiteral("Condition=\"Test.&#34;group&#34;\"");
} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    void emptyLayoutGivesNoPages()
    {
        TestDataSet data = numbered(3, 3);
        // A default-constructed layout has no page, so no pages come out even with records.
        QVERIFY(prepareReport(ReportLayout(), &data).pages.empty());
    }

    // 192 pixels: a page header of 20, a page footer of 20, data rows of 20 pixels: seven rows fit.
    void pagination_data()
    {
        QTest::addColumn<QString>("bands");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("perGroup");
        QTest::addColumn<QStringList>("pages");
        const QString header = band(QStringLiteral("PageHeader"), QStringLiteral("PH"), 0, 20, QStringLiteral("Kopf"));
        const QString footer = band(
            QStringLiteral("PageFooter"), QStringLiteral("PF"), 300, 20, QStringLiteral("Seite [Page#]/[TotalPages#]"));
        const QString groupFooter = band(QStringLiteral("GroupFooter"), QStringLiteral("GF"), 150, 20,
            QStringLiteral("Summe [SUM(<Test.\"amount\">, MasterData1)]"));
        // Header 20 + seven rows 140 + footer 20 = 180 of 192 pixels. An eighth row would need
        // 200, so R8 goes to page 2, and the total of 2 appears on both pages.
        QTest::newRow("page footer keeps its room")
            << header + master() + footer << 8 << 8
            << QStringList {QStringLiteral("Kopf R1 R2 R3 R4 R5 R6 R7 Seite 1/2"), QStringLiteral("Kopf R8 Seite 2/2")};
        // The group header has height 0. After R7 ends at 160, the group footer plus the page
        // footer would end at 200, so the group footer opens page 2 alone with the sum 1+…+7 = 28.
        QTest::newRow("group footer after a page's last line")
            << header + band(QStringLiteral("GroupHeader"), QStringLiteral("GH"), 50, 0, QString(), groupKey) + master()
                + groupFooter + footer
            << 7 << 7
            << QStringList {
                   QStringLiteral("Kopf R1 R2 R3 R4 R5 R6 R7 Seite 1/2"), QStringLiteral("Kopf Summe 28 Seite 2/2")};
        // Header, group header and six rows reach 160. R7 would end at 200 with the footer, so it
        // moves to page 2, where the group header is printed again.
        QTest::newRow("group header reprinted on a new page")
            << header
                + band(QStringLiteral("GroupHeader"), QStringLiteral("GH"), 50, 20,
                    QStringLiteral("Gruppe [Test.\"group\"]"), groupKey + QStringLiteral(" ReprintOnNewPage=\"True\""))
                + master() + footer
            << 8 << 8
            << QStringList {QStringLiteral("Kopf Gruppe G1 R1 R2 R3 R4 R5 R6 Seite 1/2"),
                   QStringLiteral("Kopf Gruppe G1 R7 R8 Seite 2/2")};
        // Without a page header or footer, each group of two starts its own page.
        QTest::newRow("start new page per group")
            << band(QStringLiteral("GroupHeader"), QStringLiteral("GH"), 50, 20,
                   QStringLiteral("Gruppe [Test.\"group\"]"), groupKey + QStringLiteral(" StartNewPage=\"True\""))
                + master()
            << 4 << 2 << QStringList {QStringLiteral("Gruppe G1 R1 R2"), QStringLiteral("Gruppe G2 R3 R4")};
        // The XML lists the summary first and the title last with unordered Top values. The output
        // still runs title, column header, data, summary, and COUNT gives 2.
        QTest::newRow("title, header, summary in their places")
            << band(QStringLiteral("ReportSummary"), QStringLiteral("RS"), 400, 20,
                   QStringLiteral("Ende [COUNT(MasterData1)]"))
                + band(QStringLiteral("Header"), QStringLiteral("H"), 60, 20, QStringLiteral("Spalten"))
                + band(QStringLiteral("ReportTitle"), QStringLiteral("RT"), 0, 20, QStringLiteral("Titel")) + master()
            << 2 << 2 << QStringList {QStringLiteral("Titel Spalten R1 R2 Ende 2")};
        // A group header plus four rows takes 100 pixels. Without keep-together, G2's header and
        // R5 to R7 would still fit under G1, but here the whole group moves to page 2.
        QTest::newRow("keep together moves the whole group")
            << band(QStringLiteral("GroupHeader"), QStringLiteral("GH"), 50, 20,
                   QStringLiteral("Gruppe [Test.\"group\"]"), groupKey + QStringLiteral(" KeepTogether=\"True\""))
                + master()
            << 8 << 4 << QStringList {QStringLiteral("Gruppe G1 R1 R2 R3 R4"), QStringLiteral("Gruppe G2 R5 R6 R7 R8")};
        // Without records the master band prints nothing, yet the page header and the report
        // summary still appear once.
        QTest::newRow("no data: only the frame bands") << header + master()
                + band(QStringLiteral("ReportSummary"), QStringLiteral("RS"), 400, 20, QStringLiteral("Ende"))
                                                       << 0 << 1 << QStringList {QStringLiteral("Kopf Ende")};
    }
    void pagination()
    {
        QFETCH(QString, bands);
        QFETCH(int, rows);
        QFETCH(int, perGroup);
        QFETCH(QStringList, pages);
        TestDataSet data = numbered(rows, perGroup);
        const PreparedReport report = prepareReport(layoutOf(bands), &data);
        QCOMPARE(allPages(report), pages);
    }

    void pageFooterSitsAtThePageBottom()
    {
        TestDataSet data = numbered(1, 1);
        const PreparedReport report = prepareReport(
            layoutOf(
                master() + band(QStringLiteral("PageFooter"), QStringLiteral("PF"), 300, 20, QStringLiteral("Fuß"))),
            &data);
        // The footer's Top of 300 plays no part: the band is placed against the 192-pixel bottom
        // of the page.
        const DrawItem &footer = report.pages[0].items.back();
        QCOMPARE(footer.text, QStringLiteral("Fuß"));
        QCOMPARE(footer.rect.bottom() + 1.0, 192.0); // the memo's gap of one pixel
    }

    void aggregates_data()
    {
        QTest::addColumn<QString>("footerText");
        QTest::addColumn<QString>("headerAttributes");
        QTest::addColumn<QStringList>("footers");
        // With five rows and two per group, the group sums are 3, 7 and 5. The third argument 2
        // keeps the sum running over groups, giving 3, 10 and 15. Averages such as 1,5 use the
        // decimal comma.
        QTest::newRow("per group") << QStringLiteral("[SUM(<Test.\"amount\">, MasterData1)]") << QString()
                                   << QStringList {QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("5")};
        QTest::newRow("running") << QStringLiteral("[SUM(<Test.\"amount\">, MasterData1, 2)]") << QString()
                                 << QStringList {QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("15")};
        QTest::newRow("count min max avg")
            << QStringLiteral("[COUNT(MasterData1)] [MIN(<Test.\"amount\">,MasterData1)] "
                              "[MAX(<Test.\"amount\">,MasterData1)] [AVG(<Test.\"amount\">,MasterData1)]")
            << QString()
            << QStringList {QStringLiteral("2 1 2 1,5"), QStringLiteral("2 3 4 3,5"), QStringLiteral("1 5 5 5")};
        // The collapsed group hides its rows, but the footer shown by ShowFooterIfDrillDown still
        // sums them.
        QTest::newRow("drill-down collapsed")
            << QStringLiteral("[SUM(<Test.\"amount\">, MasterData1)]")
            << QStringLiteral("DrillDown=\"True\" ShowFooterIfDrillDown=\"True\"")
            << QStringList {QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("5")};
        // SUM without a band argument takes the rows of the footer's group.
        QTest::newRow("no band argument")
            << QStringLiteral("[SUM(<Test.\"amount\">)]") << QString()
            << QStringList {QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("5")};
    }
    void aggregates()
    {
        QFETCH(QString, footerText);
        QFETCH(QString, headerAttributes);
        QFETCH(QStringList, footers);
        TestDataSet data = numbered(5, 2);
        // Bands one pixel high and a group header of height 0 keep everything on page 0. Dropping
        // the detail texts, which start with R, leaves only the footers.
        const QString bands = band(QStringLiteral("GroupHeader"), QStringLiteral("GH"), 50, 0, QString(),
                                  groupKey + u' ' + headerAttributes)
            + master(100, 1) + band(QStringLiteral("GroupFooter"), QStringLiteral("GF"), 150, 1, footerText);
        const PreparedReport report = prepareReport(layoutOf(bands), &data);
        QStringList texts = pageTexts(report, 0);
        texts.removeIf([](const QString &t) { return t.startsWith(u'R'); });
        QCOMPARE(texts, footers);
    }

    // Collapsed groups show their header only; opening all again shows every detail, also of a
    // group opened one by one before.
    void drillDown()
    {
        // Four rows fall into two groups. Collapsed by default, only the group headers G1 and G2
        // print, and each gives one drill-down entry.
        TestDataSet data = numbered(4, 2);
        ReportLayout layout
            = layoutOf(band(QStringLiteral("GroupHeader"), QStringLiteral("GH"), 50, 10,
                           QStringLiteral("[Test.\"group\"]"), groupKey + QStringLiteral(" DrillDown=\"True\""))
                + master(100, 10));
        PreparedReport report = prepareReport(layout, &data);
        QCOMPARE(pageTexts(report, 0), (QStringList {QStringLiteral("G1"), QStringLiteral("G2")}));
        QCOMPARE(report.drillDowns.size(), size_t(2));

        PrepareOptions options;
        // Toggling the second entry's key opens G2 alone.
        options.toggledDrillDowns.insert(report.drillDowns[1].key);
        report = prepareReport(layout, &data, options);
        QCOMPARE(pageTexts(report, 0).join(u' '), QStringLiteral("G1 G2 R3 R4"));

        // setAllDrillDowns changes the layout itself, so the next preparation without toggles
        // shows all details. The outline holds one entry per group header.
        QVERIFY(setAllDrillDowns(layout, true));
        report = prepareReport(layout, &data);
        QCOMPARE(pageTexts(report, 0).join(u' '), QStringLiteral("G1 R1 R2 G2 R3 R4"));
        QCOMPARE(report.outline.size(), size_t(2));
        QCOMPARE(report.outline[1].text, QStringLiteral("G2"));
    }

    // Stopped after every record, a preparation in slices gives the very pages of one at once. Until
    // it is done the ready pages only grow, and pages of a first pass show no total yet.
    void preparedInSlices_data()
    {
        QTest::addColumn<QString>("bands");
        const QString header = band(QStringLiteral("PageHeader"), QStringLiteral("PH"), 0, 20, QStringLiteral("Kopf"));
        const QString footer = band(QStringLiteral("PageFooter"), QStringLiteral("PF"), 300, 20,
            QStringLiteral("Seite [Page#]/[TotalPages#] [Line#]"));
        const QString groupFooter = band(QStringLiteral("GroupFooter"), QStringLiteral("GF"), 150, 20,
            QStringLiteral("Summe [SUM(<Test.\"amount\">, MasterData1)] [SUM(<Test.\"amount\">, MasterData1, 2)]"));
        const auto groupHeader = [](const QString &attributes) {
            return band(QStringLiteral("GroupHeader"), QStringLiteral("GH"), 50, 20,
                QStringLiteral("Gruppe [Test.\"group\"]"), groupKey + u' ' + attributes);
        };
        QTest::newRow("total pages, reprinted groups")
            << header + groupHeader(QStringLiteral("ReprintOnNewPage=\"True\"")) + master() + groupFooter + footer;
        QTest::newRow("groups kept together, title and summary")
            << band(QStringLiteral("ReportTitle"), QStringLiteral("RT"), 0, 20, QStringLiteral("Titel"))
                + groupHeader(QStringLiteral("KeepTogether=\"True\"")) + master() + groupFooter
                + band(QStringLiteral("ReportSummary"), QStringLiteral("RS"), 400, 20,
                    QStringLiteral("Ende [COUNT(MasterData1)]"));
        QTest::newRow("drill-down half open")
            << groupHeader(QStringLiteral("DrillDown=\"True\" ShowFooterIfDrillDown=\"True\"")) + master() + groupFooter
                + footer;
    }
    void preparedInSlices()
    {
        QFETCH(QString, bands);
        const ReportLayout layout = layoutOf(bands);
        PrepareOptions options;
        // The same toggled keys go to both preparations. Only the drill-down row has bands they
        // apply to.
        options.toggledDrillDowns = {QStringLiteral("GH:2"), QStringLiteral("GH:5")};
        // 60 rows in groups of seven give more than three pages, as checked next.
        TestDataSet once = numbered(60, 7);
        const PreparedReport expected = prepareReport(layout, &once, options);
        const int pages = int(expected.pages.size());
        QVERIFY(pages > 3);
        // Only layouts with a page footer end page 0 with "Seite 1/". The second row has none, so
        // it must never show a first-pass page.
        const bool withTotal = pageTexts(expected, 0).last().startsWith(QStringLiteral("Seite 1/"));

        TestDataSet data = numbered(60, 7);
        ReportPreparation preparation(layout, &data, options);
        int ready = 0;
        bool sawPartial = false;
        bool sawFirstPass = false;
        // A deadline of 0 has already expired, so each proceed does the least work. It returns
        // true only once the preparation is done.
        while (!preparation.proceed(QDeadlineTimer(0))) {
            QVERIFY(preparation.readyPages() >= ready);
            ready = preparation.readyPages();
            sawPartial |= ready > 0 && ready < pages;
            // While provisional, the total is not known yet, and the footer shows "Seite 1/ " with
            // the total left blank.
            if (preparation.provisional() && ready > 0) {
                QVERIFY(pageTexts(preparation.report(), 0).last().startsWith(QStringLiteral("Seite 1/ ")));
                sawFirstPass = true;
            }
        }
        QVERIFY(sawPartial);
        QCOMPARE(sawFirstPass, withTotal);
        QCOMPARE(preparation.readyPages(), pages);
        // Calling report() and then take() must both give a report equal to the one prepared at
        // once.
        QCOMPARE(reportDifference(preparation.report(), expected), QString());
        QCOMPARE(reportDifference(preparation.take(), expected), QString());
    }

    void nestedGroups()
    {
        // Inner groups restart when the outer group changes: name y appears in A and in B, yet B
        // opens with its own "(name y)" header. Each SUM without a band sums its footer's group:
        // s2 per name, and s1 per outer group (1+2 = 3 for A).
        TestDataSet data = records({{QStringLiteral("A"), QStringLiteral("x"), 1},
            {QStringLiteral("A"), QStringLiteral("y"), 2}, {QStringLiteral("B"), QStringLiteral("y"), 4}});
        const QString bands = band(QStringLiteral("GroupHeader"), QStringLiteral("GH1"), 10, 10,
                                  QStringLiteral("<[Test.\"group\"]>"), groupKey)
            + band(QStringLiteral("GroupHeader"), QStringLiteral("GH2"), 20, 10,
                QStringLiteral("(name [Test.\"name\"])"), QStringLiteral("Condition=\"Test.&#34;name&#34;\""))
            + band(QStringLiteral("MasterData"), QStringLiteral("MasterData1"), 30, 10,
                QStringLiteral("[Test.\"amount\"]"), QStringLiteral("DataSetName=\"Test\""))
            + band(QStringLiteral("GroupFooter"), QStringLiteral("GF2"), 40, 10,
                QStringLiteral("s2=[SUM(<Test.\"amount\">)]"))
            + band(QStringLiteral("GroupFooter"), QStringLiteral("GF1"), 50, 10,
                QStringLiteral("s1=[SUM(<Test.\"amount\">)]"));
        const PreparedReport report = prepareReport(layoutOf(bands), &data);
        QCOMPARE(pageTexts(report, 0).join(u' '),
            QStringLiteral("<A> (name x) 1 s2=1 (name y) 2 s2=2 s1=3 <B> (name y) 4 s2=4 s1=4"));
    }

    void displayFormats_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<ReportValue>("value");
        QTest::addColumn<QString>("text");
        // The expected texts follow German formats: "%2.2n" groups thousands with a dot, "%2.2f"
        // does not, and a pattern's literal suffix such as " €" is kept.
        const ReportValue amount = ReportValue::fromNumber(1234.5);
        QTest::newRow("%2.2n") << QStringLiteral("DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2n\"")
                               << amount << QStringLiteral("1.234,50");
        QTest::newRow("%2.2f") << QStringLiteral("DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2f\"")
                               << amount << QStringLiteral("1234,50");
        QTest::newRow("#,##0.00 negative")
            << QStringLiteral("DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"#,##0.00 €\"")
            << ReportValue::fromNumber(-1234567.891) << QStringLiteral("-1.234.567,89 €");
        // DecimalSeparator replaces the comma for this memo only.
        QTest::newRow("own decimal separator")
            << QStringLiteral("DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"0.0\" "
                              "DisplayFormat.DecimalSeparator=\".\"")
            << amount << QStringLiteral("1234.5");
        // A text value is printed as it stands, even under a numeric format.
        QTest::newRow("number text") << QStringLiteral(
            "DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2n\"")
                                     << ReportValue::fromText(QStringLiteral("19,00")) << QStringLiteral("19,00");
        // With HideZeros the zero leaves no visible text.
        QTest::newRow("hide zeros") << QStringLiteral("HideZeros=\"True\" DisplayFormat.Kind=\"fkNumeric\" "
                                                      "DisplayFormat.FormatStr=\"%2.2n\"")
                                    << ReportValue::fromNumber(0) << QString();
        // A text holding a date is read as a date, and "mmmm" gives the German month name.
        QTest::newRow("date of a text") << QStringLiteral(
            "DisplayFormat.Kind=\"fkDateTime\" DisplayFormat.FormatStr=\"mmmm yyyy\"")
                                        << ReportValue::fromText(QStringLiteral("05.03.2025"))
                                        << QStringLiteral("März 2025");
        // In "dd.mm.yy hh:mm" the mm after hh means minutes, and the first mm means the month.
        QTest::newRow("time") << QStringLiteral(
            "DisplayFormat.Kind=\"fkDateTime\" DisplayFormat.FormatStr=\"dd.mm.yy hh:mm\"")
                              << ReportValue::fromDateTime(QDateTime(QDate(2025, 3, 5), QTime(9, 7)))
                              << QStringLiteral("05.03.25 09:07");
        // The format lists the false text and then the true text, and 1 counts as true.
        QTest::newRow("boolean") << QStringLiteral(
            "DisplayFormat.Kind=\"fkBoolean\" DisplayFormat.FormatStr=\"nein,ja\"")
                                 << ReportValue::fromNumber(1) << QStringLiteral("ja");
        // Without a format, a number shows with the decimal comma and no grouping.
        QTest::newRow("plain number") << QString() << amount << QStringLiteral("1234,5");
    }
    void displayFormats()
    {
        QFETCH(QString, attributes);
        QFETCH(ReportValue, value);
        QFETCH(QString, text);
        // Builds one record with the single column v holding the value under test.
        TestDataSet data(QStringLiteral("Test"), {QStringLiteral("v")}, {{value}});
        const QString bands
            = QStringLiteral("<TfrxMasterData Name=\"M\" Height=\"20\" DataSetName=\"Test\">"
                             "<TfrxMemoView Name=\"X\" Width=\"300\" Height=\"20\" %1 Text=\"[Test.&#34;v&#34;]\"/>"
                             "</TfrxMasterData>")
                  .arg(attributes);
        const PreparedReport report = prepareReport(layoutOf(bands), &data);
        QCOMPARE(pageTexts(report, 0).join(u'|'), text);
    }

    void expressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // (1 + 2) * 3 - 4 / 2 = 9 - 2 = 7. A doubled quote inside a string gives one quote. Copy
        // counts from 1, so Copy("abc", 2, 1) is "b".
        QTest::newRow("arithmetic") << QStringLiteral("[(1 + 2) * 3 - 4 / 2]") << QStringLiteral("7");
        QTest::newRow("texts joined") << QStringLiteral("[<Test.\"v\"> + ' - ' + 'x''y']")
                                      << QStringLiteral("abc - x'y");
        QTest::newRow("copy and iif") << QStringLiteral("[IIF(Copy(Test.\"v\", 2, 1) = 'b', 'ja', 'nein')]")
                                      << QStringLiteral("ja");
        // Date and Time come from options.now, so the result is fixed, and Line# is 1 for the
        // single record.
        QTest::newRow("line and date") << QStringLiteral("[Line#]. [Date] [Time]")
                                       << QStringLiteral("1. 05.03.2025 09:07:00");
        // Nutzer is defined in the report's Variables with the value expression 'Anna'.
        QTest::newRow("variable") << QStringLiteral("[Nutzer]") << QStringLiteral("Anna");
        QTest::newRow("unknown function prints nothing") << QStringLiteral("a[Foo(1)]b") << QStringLiteral("ab");
        QTest::newRow("unknown data set prints nothing") << QStringLiteral("a[Other.\"x\"]b") << QStringLiteral("ab");
        QTest::newRow("unclosed bracket is text") << QStringLiteral("a[b") << QStringLiteral("a[b");
    }
    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        TestDataSet data(
            QStringLiteral("Test"), {QStringLiteral("v")}, {{ReportValue::fromText(QStringLiteral("abc"))}});
        const QString xml
            = QStringLiteral("<TfrxReport><Variables><item Name=\"Nutzer\" Value=\"'Anna'\"/></Variables>"
                             "<TfrxReportPage Name=\"P\"><TfrxMasterData Name=\"M\" Height=\"20\" DataSetName=\"Test\">"
                             "<TfrxMemoView Name=\"X\" Width=\"300\" Height=\"20\" Text=\"%1\"/>"
                             "</TfrxMasterData></TfrxReportPage></TfrxReport>")
                  .arg(text.toHtmlEscaped());
        PrepareOptions options;
        options.now = QDateTime(QDate(2025, 3, 5), QTime(9, 7));
        const PreparedReport report
            = prepareReport(ReportLayout::fromXml(xml.toUtf8(), QStringLiteral("t.fr3")), &data, options);
        QCOMPARE(pageTexts(report, 0).join(u'|'), shown);
        // Unknown names print nothing but must leave a note in the report.
        if (shown == u"ab")
            QVERIFY(!report.notes.isEmpty());
    }

    // Frame sides, font style bits, colours in blue-green-red order, lines drawn upwards.
    void styles()
    {
        // Builds one record without columns, so the master band prints once.
        TestDataSet data(QStringLiteral("Test"), {}, {{}});
        const QString bands = QStringLiteral(
            "<TfrxMasterData Name=\"M\" Height=\"40\" DataSetName=\"Test\">"
            "<TfrxMemoView Name=\"A\" Left=\"10\" Width=\"100\" Height=\"20\" Frame.Typ=\"9\" Frame.Width=\"2\" "
            "Frame.Color=\"255\" Fill.BackColor=\"16711680\" Font.Name=\"Arial\" Font.Height=\"-16\" Font.Style=\"3\" "
            "Font.Color=\"32768\" ParentFont=\"False\" Text=\"x\"/>"
            "<TfrxLineView Name=\"L\" Left=\"5\" Top=\"30\" Width=\"0\" Height=\"-22,5\" Frame.Color=\"0\"/>"
            "</TfrxMasterData>");
        const PreparedReport report = prepareReport(layoutOf(bands), &data);
        const auto &items = report.pages[0].items;
        QCOMPARE(items.size(), size_t(5)); // fill, text, left and bottom frame, line
        QCOMPARE(items[0].type, DrawItem::Type::Rect);
        // Fill.BackColor 16711680 is 0xFF0000, which in blue-green-red order is pure blue.
        // Likewise Font.Color 32768 gives green 128, and Frame.Color 255 gives red.
        QCOMPARE(QColor::fromRgba(items[0].color), QColor(0, 0, 255));
        QCOMPARE(QColor::fromRgba(items[1].color), QColor(0, 128, 0));
        const QFont &font = report.fonts.at(items[1].font);
        // Font.Height -16 gives a pixel size of 16, and Font.Style 3 gives bold and italic without
        // underline.
        QCOMPARE(font.pixelSize(), 16);
        QVERIFY(font.bold() && font.italic() && !font.underline());
        // The left side runs down x = 10 from 0 to 20. The bottom side runs along y = 20 from 10
        // to 110 and is drawn with Frame.Width 2.
        QCOMPARE(items[2].rect, QRectF(QPointF(10, 0), QPointF(10, 20)));
        QCOMPARE(items[3].rect, QRectF(QPointF(10, 20), QPointF(110, 20)));
        QCOMPARE(QColor::fromRgba(items[3].color), QColor(255, 0, 0));
        QCOMPARE(items[3].penWidth, 2.0f);
        QCOMPARE(items[4].type, DrawItem::Type::Line);
        QCOMPARE(items[4].rect.topLeft(), QPointF(5, 30));
        // The line starts at Top 30, and its negative Height of -22,5 takes it up to 7.5.
        QCOMPARE(items[4].rect.bottomRight(), QPointF(5, 7.5));
    }
};

BELEXA_TEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
