#pragma once
// "Programminformation": the program's name, version and build date on a cream panel. No buttons,
// no input; it closes through its close box. Created for each "Info", shown modally.
#include <QDialog>

class QLabel;

class TFormInfo : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize ClientSize {306, 238};
    static constexpr QRgb PanelColor = qRgb(255, 251, 240);
    static constexpr QRgb HeadingColor = qRgb(0, 0, 160);

    explicit TFormInfo(QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    QWidget *designNamePanel(QWidget *parent);

    QLabel *m_lblVersion = nullptr;
    QLabel *m_lblDatum = nullptr;
};
