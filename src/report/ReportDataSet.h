#pragma once
// A data set a layout's data bands run over: records walked with first, next and prior, fields
// read by name. The engine keeps no copy of the data; it asks for each value when it prints it.
#include <QString>
#include <QStringList>

#include "report/ReportValue.h"

class ReportDataSet {
public:
    virtual ~ReportDataSet() = default;
    // The name layouts refer to ("GridRea").
    virtual QString userName() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual void prior() = 0;
    virtual bool eof() const = 0;
    virtual ReportValue value(const QString &field) const = 0;
    // The record number the walk stands on, and a jump back to one seen before (groups look
    // ahead to measure themselves).
    virtual int recNo() const = 0;
    virtual void setRecNo(int recNo) = 0;
};
