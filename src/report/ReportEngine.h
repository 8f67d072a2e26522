#pragma once
// Preparing a layout over a data set: the bands are laid out page by page (title, page header and
// footer, headers, nested groups, data, footers, summary, child bands) and every page becomes a
// display list. Scripts are not run; what the engine does not know is left out with a note.
#include <QDateTime>
#include <QDeadlineTimer>
#include <QMap>
#include <QSet>
#include <QString>
#include <memory>

#include "report/PreparedReport.h"
#include "report/ReportValue.h"

class ReportLayout;
class ReportDataSet;

struct PrepareOptions {
    QDateTime now = QDateTime::currentDateTime(); // [Date] and [Time]
    // Drill-down groups the user opened or closed one by one (DrillDownSpot::key): they show the
    // opposite of their header's expanded state.
    QSet<QString> toggledDrillDowns;
    // Values the program hands to the layout by name (<Zeitraum>); they win over the layout's own
    // variables of that name.
    QMap<QString, ReportValue> variables;
};

// Runs the layout's bands over the data set (null: no data). A layout without pages gives a
// report without pages. [TotalPages#] takes a second pass. Throws what the data set throws.
PreparedReport prepareReport(const ReportLayout &layout, ReportDataSet *dataSet, const PrepareOptions &options = {});

// The same preparation in slices, so that a preview can show the first pages while the rest is
// still being prepared. Layout, data set and options must outlive it and stay unchanged, and
// nobody else may move the data set's cursor between two slices.
class ReportPreparation {
public:
    ReportPreparation(const ReportLayout &layout, ReportDataSet *dataSet, const PrepareOptions &options);
    ~ReportPreparation();
    ReportPreparation(const ReportPreparation &) = delete;
    ReportPreparation &operator=(const ReportPreparation &) = delete;

    // Prepares on until the report is complete (true) or the deadline passed; a slice stops
    // only between two records. Throws what the data set throws.
    bool proceed(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    bool finished() const;
    // The pages so far. While a second pass for [TotalPages#] is due or runs, these are the first
    // pass's pages, without the total; the complete report replaces them all at once.
    const PreparedReport &report() const;
    // The pages of report() that are complete (the last one may still be filling).
    int readyPages() const;
    // report() shows first-pass pages that the complete report will replace.
    bool provisional() const;
    // The complete report, once finished.
    PreparedReport take();

private:
    struct Passes;
    const ReportLayout &m_layout;
    ReportDataSet *m_dataSet;
    const PrepareOptions &m_options;
    std::unique_ptr<Passes> m_passes;
};

// Sets the expanded state of every drill-down group header of the layout ("Alle Details
// anzeigen." / "Alle Details verbergen."). Returns false when the layout has none.
bool setAllDrillDowns(ReportLayout &layout, bool expanded);
