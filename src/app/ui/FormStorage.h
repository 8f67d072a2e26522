#pragma once
// The main window's form storage: its placement and the invoice grid's column layout, kept in
// the window's own section of the settings store ("FormMain"). Restored once when the window is
// first shown, saved when it closes; the file itself is written at program end with the rest.
#include <QString>

class IniStore;
class InvoiceGridView;
class QWidget;

class FormStorage {
public:
    FormStorage(IniStore &store, const QString &section);

    // The layout of every column except "Betreff" (colReaFktBetreff) is stored.
    static bool storesColumn(int column);

    void save(const QWidget &window, const InvoiceGridView &grid) const;
    void restore(QWidget &window, InvoiceGridView &grid) const;
    // The placement alone, for windows without a grid.
    void savePlacement(const QWidget &window) const;
    void restorePlacement(QWidget &window) const;

private:
    IniStore &m_store;
    QString m_section;
};
