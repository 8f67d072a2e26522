#include "report/ReportDocument.h"

#include "report/ReportDataSet.h"

ReportDocument::ReportDocument(ReportLayout layout, std::unique_ptr<ReportDataSet> dataSet, PrepareOptions options)
    : m_layout(std::move(layout))
    , m_dataSet(std::move(dataSet))
    , m_options(std::move(options))
{
}

ReportDocument::~ReportDocument() = default;

void ReportDocument::prepare()
{
    m_prepared = PreparedReport();
    m_prepared = prepareReport(m_layout, m_dataSet.get(), m_options);
}

bool ReportDocument::hasDrillDowns() const
{
    for (const ReportNode *page : m_layout.pages()) {
        for (const auto &band : page->children()) {
            if (band->kind() == ReportNode::Kind::GroupHeader && band->flag(u"DrillDown"))
                return true;
        }
    }
    return false;
}

void ReportDocument::setAllDrillDowns(bool expanded)
{
    if (!::setAllDrillDowns(m_layout, expanded))
        return;
    m_options.toggledDrillDowns.clear();
    prepare();
}

void ReportDocument::toggleDrillDown(const QString &key)
{
    if (!m_options.toggledDrillDowns.remove(key))
        m_options.toggledDrillDowns.insert(key);
    prepare();
}
