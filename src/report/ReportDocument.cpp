/*
 * Holds a layout, its data set and the pages prepared from them, and prepares those pages either
 * at once or in slices through a ReportPreparation. While a preparation exists, prepared() and
 * readyPages() read from it; once it finishes, its report moves into m_prepared. Every path that
 * discards or replaces shown pages counts m_revision up.
 */
#include "report/ReportDocument.h"

#include "report/ReportDataSet.h"

ReportDocument::ReportDocument(ReportLayout layout, std::unique_ptr<ReportDataSet> dataSet, PrepareOptions options)
    : m_layout(std::move(layout))
    , m_dataSet(std::move(dataSet))
    , m_options(std::move(options))
{
}

// Defined here rather than in the header because ReportDataSet is only forward-declared there, and
// unique_ptr needs the complete type to delete it.
ReportDocument::~ReportDocument() = default;

void ReportDocument::prepare()
{
    // The running preparation refers to the layout, data set and options, so it goes before
    // anything else changes; m_prepared is emptied first so that a throwing prepareReport leaves
    // no stale pages.
    m_preparation.reset();
    m_prepared = PreparedReport();
    ++m_revision;
    m_prepared = prepareReport(m_layout, m_dataSet.get(), m_options);
}

void ReportDocument::startPreparing()
{
    m_preparation.reset();
    m_prepared = PreparedReport();
    ++m_revision;
    m_preparation = std::make_unique<ReportPreparation>(m_layout, m_dataSet.get(), m_options);
}

bool ReportDocument::proceed(QDeadlineTimer deadline)
{
    if (!m_preparation)
        return true;
    // Read before the slice, because once the preparation finishes only a provisional first pass
    // means the shown pages get replaced rather than continued.
    const bool wasProvisional = m_preparation->provisional();
    try {
        if (!m_preparation->proceed(deadline))
            return false;
    } catch (...) {
        stopPreparing();
        throw;
    }
    m_prepared = m_preparation->take();
    m_preparation.reset();
    if (wasProvisional)
        ++m_revision;
    return true;
}

void ReportDocument::proceedToFirstPage()
{
    // A zero deadline has already passed, so each call prepares only up to the next record
    // boundary.
    while (readyPages() == 0 && !proceed(QDeadlineTimer(0)))
        ;
}

void ReportDocument::stopPreparing()
{
    if (!m_preparation)
        return;
    m_preparation.reset();
    m_prepared = PreparedReport();
    ++m_revision;
}

int ReportDocument::readyPages() const
{
    return m_preparation ? m_preparation->readyPages() : int(m_prepared.pages.size());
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
    if (!hasDrillDowns())
        return;
    // A preparation under way reads the layout about to change; prepare() starts over anyway.
    m_preparation.reset();
    ::setAllDrillDowns(m_layout, expanded);
    m_options.toggledDrillDowns.clear();
    prepare();
}

void ReportDocument::toggleDrillDown(const QString &key)
{
    // QSet::remove returns false when the key was absent, so this flips membership; toggling twice
    // returns the group to its header's state.
    if (!m_options.toggledDrillDowns.remove(key))
        m_options.toggledDrillDowns.insert(key);
    prepare();
}
