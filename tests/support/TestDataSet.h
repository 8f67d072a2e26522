/*
 * Serves fixed rows through the ReportDataSet cursor. m_row is the cursor, moved by first, next,
 * prior and setRecNo, and eof holds once it is past the last row.
 */
#pragma once
// A small in-memory data set for report tests: named fields, rows of values.
#include <QStringList>
#include <vector>

#include "report/ReportDataSet.h"

class TestDataSet : public ReportDataSet {
public:
    TestDataSet(QString name, QStringList fields, std::vector<std::vector<ReportValue>> rows)
        : m_name(std::move(name))
        , m_fields(std::move(fields))
        , m_rows(std::move(rows))
    {
    }
    QString userName() const override { return m_name; }
    QStringList fieldNames() const override { return m_fields; }
    void first() override { m_row = 0; }
    void next() override { ++m_row; }
    void prior() override { --m_row; }
    bool eof() const override { return m_row >= int(m_rows.size()); }
    ReportValue value(const QString &field) const override
    {
        const auto column = m_fields.indexOf(field);
        // An unknown field, or a cursor outside the rows (as after prior from row 0), gives an
        // empty ReportValue. Each row needs a value for every field, as the column is not checked
        // against the row's length.
        if (column < 0 || m_row < 0 || m_row >= int(m_rows.size()))
            return ReportValue();
        return m_rows[size_t(m_row)][size_t(column)];
    }
    int recNo() const override { return m_row; }
    void setRecNo(int recNo) override { m_row = recNo; }

private:
    QString m_name;
    QStringList m_fields;
    std::vector<std::vector<ReportValue>> m_rows;
    int m_row = 0;
};
