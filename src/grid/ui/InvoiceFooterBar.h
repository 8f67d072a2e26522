#pragma once
// Footer line under the invoice grid: the visible row count beside "Rech-Nr." and the sums of
// Netto, Steuer and Brutto, each in the cell of its column. The cells follow the columns' moves,
// widths, hiding and horizontal scrolling; the values change only when the table recomputes them.
#include <QString>
#include <QWidget>
#include <array>

#include "grid/InvoiceColumns.h"

class InvoiceTable;
class QPainter;
class QTableView;

class InvoiceFooterBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int FooterHeight = 20;

    InvoiceFooterBar(InvoiceTable &table, QTableView &view, QWidget *parent = nullptr);

    // Text shown in the footer cell of this column (empty for columns without footer).
    QString cellText(int column) const { return m_texts.at(size_t(column)); }
    // The cell's place in this widget's coordinates; empty when the column is hidden.
    QRect cellRect(int column) const;

    QSize sizeHint() const override;

    // Column whose footer cell lies at x (this widget's coordinates), or -1.
    int columnAt(int x) const;
    // Width the column needs to show its footer sign and value whole; 0 without a footer value.
    int neededWidth(int column) const;

signals:
    // The values were recomputed.
    void valuesChanged();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void takeFooter();
    QRect viewportSpan() const;
    QFont signFont() const;
    static QString signOf(int column);
    void paintCell(QPainter &painter, int column, const QRect &area) const;

    InvoiceTable &m_table;
    QTableView &m_view;
    std::array<QString, InvoiceColumnCount> m_texts;
};
