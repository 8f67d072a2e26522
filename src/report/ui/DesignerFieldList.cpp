/*
 * Lists the data set's field names in a drag-only, single-selection list. Each item keeps the
 * field name in Qt::UserRole; drags and activation both hand that name on.
 */
#include "report/ui/DesignerFieldList.h"

#include <QMimeData>

#include "report/LayoutEditor.h"

DesignerFieldList::DesignerFieldList(const DesignerDataSet &dataSet, QWidget *parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("fieldList"));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    for (const QString &field : dataSet.fields) {
        auto *item = new QListWidgetItem(field, this);
        item->setData(Qt::UserRole, field);
        // Fields listed in numberFields get a tooltip marking them as numbers.
        if (dataSet.numberFields.contains(field))
            item->setToolTip(QStringLiteral("Zahl"));
    }
    connect(this, &QListWidget::itemActivated, this,
        [this](QListWidgetItem *item) { emit fieldActivated(item->data(Qt::UserRole).toString()); });
}

QMimeData *DesignerFieldList::mimeData(const QList<QListWidgetItem *> &items) const
{
    // An empty selection yields no drag data.
    if (items.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    // Only the first item is used, which single selection makes the only one. The UTF-8 bytes are
    // what DesignerBandItem::dropEvent decodes.
    const QString field = items.front()->data(Qt::UserRole).toString();
    mime->setData(MimeType, field.toUtf8());
    mime->setText(field);
    return mime;
}
