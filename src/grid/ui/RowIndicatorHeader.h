#pragma once
// The narrow row indicator column at the grid's left: no numbers, an arrow at the current row.
#include <QHeaderView>

class RowIndicatorHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit RowIndicatorHeader(QWidget *parent = nullptr);

    static constexpr int IndicatorWidth = 12;

    void setCurrentRow(int row);
    int currentRow() const { return m_currentRow; }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sizeHint() const override;

private:
    int m_currentRow = -1;
};
