// Journal benchmark: the shipped journal layout over N invoices in the table. Prints the time to
// prepare the pages (and pages per second) and to write the PDF, each with its floor from the
// same run, min and median of three.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "grid/InvoiceTable.h"
#include "report/GridReaDataSet.h"
#include "report/JournalReport.h"
#include "report/ReportPainter.h"

namespace {
// Converts the timer's nanoseconds to seconds; 2 500 000 000 ns gives 2.5.
double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Fills the table with count synthetic invoices, every appendRow call placed between
// beginBulkUpdate and endBulkUpdate.
void fill(InvoiceTable &table, int count)
{
    // One cells buffer serves every row and is cleared at the top of each pass, so no value of the
    // previous row carries over.
    InvoiceRowCells cells;
    table.beginBulkUpdate();
    for (int i = 0; i < count; ++i) {
        cells.clear();
        // Spreads the dates evenly over 2024; the multiplication comes before the integer
        // division, so with count 1000 row 500 gets 182500 / 1000 = 182 days, 1 July 2024.
        const QDate date = QDate(2024, 1, 1).addDays(i * 365 / count);
        // Net amounts run from 10.00 to 10009.90: the remainder is 0 to 99999, then divided by 10.
        // Row 1 gives 7919 / 10 + 10 = 801.90.
        const double netto = 10.0 + (i * 7919 % 100000) / 10.0;
        cells.set(colReaEA_KZ, QStringView(u"A"));
        cells.set(colReaRechDatum, date.toString(QStringLiteral("dd.MM.yyyy")));
        // The invoice number is padded to six digits, so row 0 gives "R24-000001".
        cells.set(colReaRechnungNr, QStringLiteral("R24-%1").arg(i + 1, 6, 10, QLatin1Char('0')));
        // Customers cycle through 40 numbers, 10000 to 10039, each with its own name.
        cells.set(colReaKundeNr, QString::number(10000 + i % 40));
        cells.set(colReaKundeName, QStringLiteral("Kunde %1 GmbH & Co. KG").arg(i % 40));
        // Amounts are stored as text with a decimal comma, so 801.90 becomes "801,90". Tax and
        // gross are taken from the same net at 19 percent.
        cells.set(colReaNetto, QString::number(netto, 'f', 2).replace(u'.', u','));
        cells.set(colReaSteuerWert, QString::number(netto * 0.19, 'f', 2).replace(u'.', u','));
        cells.set(colReaBrutto, QString::number(netto * 1.19, 'f', 2).replace(u'.', u','));
        cells.set(colReaSteuerProzent, QStringView(u"19,00"));
        cells.set(colReaDatev_KZ, QStringView(u"0"));
        table.appendRow(cells);
    }
    table.endBulkUpdate();
}

// Collects the timings of one measure, three per size.
struct Figures {
    std::vector<double> runs;
    // The minimum does not depend on order, so it gives the same result whether median has already
    // sorted the runs or not.
    double min() const { return *std::min_element(runs.begin(), runs.end()); }
    // Sorts runs in place and takes the middle element; with three runs that is the second
    // smallest.
    double median()
    {
        std::sort(runs.begin(), runs.end());
        return runs[runs.size() / 2];
    }
};

// Floor of the preparation: reading the eight printed fields of every record.
double readFields(const InvoiceTable &table)
{
    // Each record is read through the data set by the column's name, eight lookups per record.
    GridReaDataSet data(table);
    const QStringList fields = {QStringLiteral("colReaRechDatum"), QStringLiteral("colReaRechnungNr"),
        QStringLiteral("colReaKundeNr"), QStringLiteral("colReaKundeName"), QStringLiteral("colReaNetto"),
        QStringLiteral("colReaSteuerWert"), QStringLiteral("colReaBrutto"), QStringLiteral("colReaDatev_KZ")};
    // The text lengths are summed and returned, so main can store the result in a volatile and
    // keep the reading loop from being dropped.
    double sum = 0;
    // first, then next until eof, visits every record once; an empty table gives 0.
    for (data.first(); !data.eof(); data.next()) {
        for (const QString &field : fields)
            sum += data.value(field).text.size();
    }
    return sum;
}

// Floor of the PDF: the same pages, each with one plain text line per printed text.
void plainPdf(const PreparedReport &report, const QString &path)
{
    QPdfWriter pdf(path);
    // Pages are drawn at 600 dpi, and the painter is scaled by 600/96 (6.25), so report
    // coordinates in 96-per-inch units come out at the same size.
    pdf.setResolution(600);
    QPainter painter(&pdf);
    painter.scale(600.0 / 96.0, 600.0 / 96.0);
    QFont font(QStringLiteral("Arial"));
    // One fixed 11-pixel font for every line, so the floor changes no fonts per item.
    font.setPixelSize(11);
    painter.setFont(font);
    for (size_t p = 0; p < report.pages.size(); ++p) {
        // QPdfWriter starts with one page, so newPage is called only before the second and later
        // pages.
        if (p > 0)
            pdf.newPage();
        for (const DrawItem &item : report.pages[p].items) {
            if (item.type == DrawItem::Type::Text)
                painter.drawText(item.rect.topLeft() + QPointF(0, 10), item.text);
        }
    }
}
} // namespace

int main(int argc, char **argv)
{
    // Must come before QGuiApplication is constructed, because the platform is chosen then;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fixes the default locale, so code that formats through the default QLocale sees German
    // conventions on any machine.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QGuiApplication app(argc, argv);
    // One temporary folder holds both PDFs. Each run overwrites j.pdf and floor.pdf, and the
    // folder is removed with dir.
    QTemporaryDir dir;
    std::printf("journal (shipped layout), min / median of 3, seconds\n");
    std::printf("%8s %6s %9s %9s %9s %9s %9s %9s %9s\n", "invoices", "pages", "prep", "prep-med", "pages/s",
        "floor", "pdf", "pdf-med", "floor");
    // Each size gets a fresh table, so rows never pile up from one size to the next.
    for (int count : {1000, 10000, 100000}) {
        InvoiceTable table;
        fill(table, count);
        Figures prep, prepFloor, pdf, pdfFloor;
        size_t pages = 0;
        // Each of the three runs times, in order, the field-reading floor, the preparation, the
        // shipped PDF and the plain PDF. Both PDFs draw the document just prepared.
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            volatile double sink = readFields(table);
            (void)sink;
            prepFloor.runs.push_back(seconds(timer));
            timer.start();
            // The 'A' matches the EA_KZ value that fill gives every row.
            const auto document = JournalReport::prepare(JournalReport::defaultLayout(), table, 'A');
            prep.runs.push_back(seconds(timer));
            // pages is overwritten in each run, and the count from the last run is printed.
            pages = document->prepared().pages.size();
            timer.start();
            writeReportPdf(document->prepared(), dir.filePath(QStringLiteral("j.pdf")));
            pdf.runs.push_back(seconds(timer));
            timer.start();
            plainPdf(document->prepared(), dir.filePath(QStringLiteral("floor.pdf")));
            pdfFloor.runs.push_back(seconds(timer));
        }
        // pages/s uses the fastest preparation: 500 pages in 0.25 s at best prints 2000.
        std::printf("%8d %6zu %9.3f %9.3f %9.0f %9.3f %9.3f %9.3f %9.3f\n", count, pages, prep.min(), prep.median(),
            double(pages) / prep.min(), prepFloor.min(), pdf.min(), pdf.median(), pdfFloor.min());
        // Flushing after each size shows the rows while the larger sizes are still running.
        std::fflush(stdout);
    }
    return 0;
}
