#pragma once
// A layout with the data set it runs over and the pages prepared from it: what the preview
// shows and prepares again when drill-down groups are opened or closed.
#include <memory>

#include "report/PreparedReport.h"
#include "report/ReportEngine.h"
#include "report/ReportLayout.h"

class ReportDataSet;

class ReportDocument {
public:
    ReportDocument(ReportLayout layout, std::unique_ptr<ReportDataSet> dataSet, PrepareOptions options = {});
    ~ReportDocument();

    // Prepares the pages again at once, discarding those prepared before.
    void prepare();
    // Starts preparing the pages again in slices (proceed), discarding those prepared before.
    void startPreparing();
    // Prepares on until the deadline passes; true when every page is ready. When the data set
    // throws, the preparation ends without pages and the error goes on to the caller.
    bool proceed(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Prepares one record after the other until the first page is complete (or all are), so
    // that a data set failing on its first records fails before any window opens.
    void proceedToFirstPage();
    bool isPreparing() const { return bool(m_preparation); }
    // Ends a preparation in slices; the pages prepared so far are discarded.
    void stopPreparing();
    // While preparing: the pages so far, see ReportPreparation::report.
    const PreparedReport &prepared() const { return m_preparation ? m_preparation->report() : m_prepared; }
    // The pages of prepared() that are complete.
    int readyPages() const;
    // Counts up whenever the pages shown so far are replaced rather than continued (prepared
    // anew, or the total page count filled in), so that a view knows to redraw them.
    int revision() const { return m_revision; }
    const ReportLayout &layout() const { return m_layout; }
    ReportLayout &layout() { return m_layout; }

    bool hasDrillDowns() const;
    // Every drill-down group opened or closed; groups toggled one by one follow too.
    void setAllDrillDowns(bool expanded);
    // One group (DrillDownSpot::key) opened or closed.
    void toggleDrillDown(const QString &key);

private:
    ReportLayout m_layout;
    std::unique_ptr<ReportDataSet> m_dataSet;
    PrepareOptions m_options;
    PreparedReport m_prepared;
    // Refers to the members above, so it comes after them and goes first.
    std::unique_ptr<ReportPreparation> m_preparation;
    int m_revision = 0;
};
