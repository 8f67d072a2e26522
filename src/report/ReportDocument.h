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

    // Prepares the pages again, discarding those prepared before.
    void prepare();
    const PreparedReport &prepared() const { return m_prepared; }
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
};
