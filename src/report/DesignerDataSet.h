#pragma once
// What the designer offers of a report's data set: its name, as layouts refer to it, and its
// fields, numbers marked.
#include <QString>
#include <QStringList>

struct DesignerDataSet {
    QString name;
    QString componentName; // the data set's component, as layouts reference it
    QStringList fields;
    QStringList numberFields;

    // The journal's data set "GridRea" with its 49 fields.
    static DesignerDataSet gridRea();
};
