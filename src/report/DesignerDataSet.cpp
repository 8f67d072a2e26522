/*
 * Builds the designer's description of GridRea from GridReaDataSet's field list, and copies out
 * the fields it marks as numbers, in field order.
 */
#include "report/DesignerDataSet.h"

#include "report/GridReaDataSet.h"

DesignerDataSet DesignerDataSet::gridRea()
{
    DesignerDataSet dataSet {
        QStringLiteral("GridRea"), QStringLiteral("frxUserDataSet1"), GridReaDataSet::fields(), {}};
    for (const QString &field : dataSet.fields) {
        if (GridReaDataSet::isNumberField(field))
            dataSet.numberFields << field;
    }
    return dataSet;
}
