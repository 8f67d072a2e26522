#pragma once
// "Spaltenauswahl": a small tool window over the main window that lists the hidden columns of one
// column category. Dragging an entry onto the grid's header shows that column where it is
// dropped; dragging a header onto the list hides the column. Created once after the main window
// is shown; closing only hides it, so it comes back with the category last chosen.
#include <QListWidget>
#include <QWidget>

class InvoiceGridView;
class QComboBox;

// The field list: one entry per hidden column of the category, by caption, dragged out as the
// column's index; "(keine Spalten verfügbar)" stands in the empty list.
class FieldChooserList : public QListWidget {
    Q_OBJECT
public:
    static constexpr const char *MimeType = "application/x-belexa-column";

    explicit FieldChooserList(QWidget *parent = nullptr);
    QString emptyText() const { return QStringLiteral("(keine Spalten verfügbar)"); }

protected:
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    void paintEvent(QPaintEvent *event) override;
};

class TFormFieldChooser : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize ClientSize {332, 486};

    TFormFieldChooser(InvoiceGridView &grid, QWidget *mainWindow);
    ~TFormFieldChooser() override;

    QComboBox *comboBox() const { return m_comboBox; }
    FieldChooserList *fieldList() const { return m_list; }
    int category() const { return m_category; }
    // The list again from the grid's columns, after a column was shown or hidden elsewhere.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void ComboBox1Change(int index);
    bool headerDragEvent(QEvent *event);
    int dropPosition(int x) const;

    InvoiceGridView &m_grid;
    QComboBox *m_comboBox = nullptr;
    FieldChooserList *m_list = nullptr;
    int m_category = 0;
};
