#pragma once
// Preparing a layout over a data set: the bands are laid out page by page (title, page header and
// footer, headers, nested groups, data, footers, summary, child bands) and every page becomes a
// display list. Scripts are not run; what the engine does not know is left out with a note.
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>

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

// Sets the expanded state of every drill-down group header of the layout ("Alle Details
// anzeigen." / "Alle Details verbergen."). Returns false when the layout has none.
bool setAllDrillDowns(ReportLayout &layout, bool expanded);
