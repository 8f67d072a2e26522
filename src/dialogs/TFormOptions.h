#pragma once
// " Einstellungen": directories, adviser numbers, output options and the automatic accounts.
// Created for each opening and filled from the settings store when shown; nothing is stored until
// "Speichern", which writes the record and every account row into the store (the file itself is
// written at program end).
#include <QDialog>
#include <array>

class IniStore;
class KontoTable;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
struct TIniRecord;
struct TOptionsValues;

class TFormOptions : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize ClientSize {645, 420};
    enum Tab { tsOptions, tsKonten };

    TFormOptions(IniStore &store, TIniRecord &settings, QWidget *owner = nullptr);

    QTabWidget *pcOptions() const { return m_pcOptions; }
    QTableView *gridKonto() const { return m_gridKonto; }
    KontoTable &accounts() const { return *m_accounts; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *designOptionsTab();
    QWidget *designPathRows(QWidget *tab);
    QWidget *designNumberRows(QWidget *tab);
    QGroupBox *designOptionBoxes(QWidget *tab);
    QWidget *designKontenTab();
    QWidget *designKontoButtons(QWidget *tab);
    QWidget *designBottomPanel();

    void LoadOptions();
    void SaveOptions();
    TOptionsValues typedValues() const;
    void btnSaveClick();
    void choosePath(QLineEdit *edit, const QString &prompt, bool newFolderButton);

    int selectedRow() const;
    void selectRow(int row);
    void setEditRowVisible(bool visible);
    void btnKontoAddClick();
    void btnKontoEditClick();
    void btnKontoSaveClick();
    void btnKontoDelClick();

    IniStore &m_store;
    TIniRecord &m_settings;
    KontoTable *m_accounts = nullptr;

    QTabWidget *m_pcOptions = nullptr;
    QLineEdit *m_editKLPath = nullptr;
    QLineEdit *m_editExportPath = nullptr;
    QLineEdit *m_editProtPath = nullptr;
    QLineEdit *m_editBerater = nullptr;
    QLineEdit *m_editMandant = nullptr;
    QLineEdit *m_editMitarbeiter = nullptr;
    QComboBox *m_cbDatevFormat = nullptr;
    // lblStapelBeginn, lblStapelEnde, lblMonat, lblJahr, lblEA, lblDebug
    std::array<QLabel *, 6> m_infoLabels {};
    QCheckBox *m_cbKontenPanel = nullptr;
    QCheckBox *m_cbBUleer = nullptr;
    QCheckBox *m_cbBelegfeld2 = nullptr;
    QTableView *m_gridKonto = nullptr;
    QLineEdit *m_editKonto = nullptr;
    QLineEdit *m_editText = nullptr;
    QPushButton *m_btnKontoSave = nullptr;
};
