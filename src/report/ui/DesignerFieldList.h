#pragma once
// The fields of the report's data set, to be dragged onto a band (or inserted into the
// selected band with a double click or Enter).
#include <QListWidget>

struct DesignerDataSet;

class DesignerFieldList : public QListWidget {
    Q_OBJECT
public:
    static inline const QString MimeType = QStringLiteral("application/x-belexa-report-field");
    explicit DesignerFieldList(const DesignerDataSet &dataSet, QWidget *parent = nullptr);

signals:
    void fieldActivated(const QString &field);

protected:
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    QStringList mimeTypes() const override { return {MimeType}; }
};
