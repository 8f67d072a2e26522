#pragma once
// A layout file in the band-report XML format (".fr3"): the object tree of one report, read
// from and written back to its file. Loading keeps every attribute and element, known or not,
// so a layout made elsewhere survives load and save unchanged apart from its formatting.
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "app/BelexaError.h"
#include "report/ReportNode.h"

// A file that cannot be used as a layout; the message names the file and what is wrong.
class LayoutError : public BelexaError {
public:
    using BelexaError::BelexaError;
};

class ReportLayout {
public:
    ReportLayout() = default; // the empty report: no pages
    ReportLayout(ReportLayout &&) noexcept = default;
    ReportLayout &operator=(ReportLayout &&) noexcept = default;

    // A missing file gives the empty report; a file that is no layout throws LayoutError.
    static ReportLayout load(const QString &path);
    // sourceName names the layout in messages.
    static ReportLayout fromXml(const QByteArray &bytes, const QString &sourceName);
    // A new layout with the designer's defaults: A4 portrait, 10 mm margins, Arial 10 pt.
    static ReportLayout newLayout();

    // Written as UTF-8 through a temporary file, so a failed save leaves the old file intact.
    void save(const QString &path) const;
    QByteArray toXml() const;

    bool isEmpty() const { return !m_root; }
    ReportNode *root() const { return m_root.get(); }
    // The printable pages (TfrxReportPage) in file order.
    std::vector<ReportNode *> pages() const;
    // The separator the file writes numbers with; new numbers follow it.
    QChar decimalSeparator() const { return m_decimalSeparator; }
    // The file it was loaded from, empty for a new or empty layout.
    const QString &fileName() const { return m_fileName; }

private:
    std::unique_ptr<ReportNode> m_root;
    QChar m_decimalSeparator = u',';
    QString m_fileName;
};
