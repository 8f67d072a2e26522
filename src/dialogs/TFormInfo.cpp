/*
 * Builds the program information dialog: a cream panel that fills the window and holds a heading,
 * a support text, a row with the program icon and name, and two lines for version and date. The
 * constructor creates the version and date labels with placeholder text. FormShow, run by
 * showEvent before each showing, replaces them with the fixed strings defined at the top. Every
 * font is the UI font or Impact, with a pixel size set on it.
 */
#include "dialogs/TFormInfo.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/ui/ProgramIcon.h"
#include "app/ui/UiFont.h"

namespace {
const QString Version = QStringLiteral("Version: 1.0.5.321");
const QString Datum = QStringLiteral("Datum: 21.10.2020");

// Works on a copy of base, so the caller's font stays unchanged; the pixel size replaces any point
// size the font had.
QFont pixelFont(const QFont &base, int pixels, bool bold)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Impact where installed; else a bold condensed face of the same height.
QFont headingFont()
{
    const QString impact = QStringLiteral("Impact");
    // The family is looked up among the installed fonts without regard to case.
    if (QFontDatabase::families().contains(impact, Qt::CaseInsensitive))
        return pixelFont(QFont(impact), 21, false);
    // Without Impact, the UI font is made bold and condensed at the same 21 pixels, so the heading
    // keeps its height.
    QFont font = pixelFont(uiFont(), 21, true);
    font.setStretch(QFont::Condensed);
    return font;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    // Every label starts centred; the name label in designNamePanel changes this to left-aligned
    // afterwards.
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

TFormInfo::TFormInfo(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormInfo"));
    setWindowTitle(QStringLiteral("Programminformation"));
    setFont(uiFont());
    setFixedSize(ClientSize);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlInfo"));
    // The panel fills its background only because of this setting; without it the cream Window
    // colour of the palette would not be painted.
    panel->setAutoFillBackground(true);
    QPalette cream = panel->palette();
    cream.setColor(QPalette::Window, QColor(PanelColor));
    cream.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(cream);

    const QFont bold13 = pixelFont(uiFont(), 13, true);
    QLabel *lblFirma = makeLabel(panel, "lblFirma", QStringLiteral("DATEV-Schnittstelle"), headingFont());
    // A fixed height of 26 pixels keeps the heading row the same whichever of the two heading
    // fonts is used.
    lblFirma->setFixedHeight(26);
    QPalette blue = lblFirma->palette();
    blue.setColor(QPalette::WindowText, QColor(HeadingColor));
    lblFirma->setPalette(blue);
    QLabel *lblSupport = makeLabel(
        panel, "lblSupport", QStringLiteral("Support und Fragen\nsupport@belexa.example\nwww.belexa.example"), bold13);
    // The form holds placeholders; FormShow gives the texts.
    m_lblVersion = makeLabel(panel, "lblVersion", QStringLiteral("Version"), bold13);
    m_lblDatum = makeLabel(panel, "lblDatum", QStringLiteral("Datum"), bold13);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 4, 0, 6);
    layout->setSpacing(0);
    layout->addWidget(lblFirma);
    // The support text takes stretch 1, so any spare height of the fixed-size dialog goes to it.
    layout->addWidget(lblSupport, 1);
    layout->addWidget(designNamePanel(panel));
    layout->addWidget(m_lblVersion);
    layout->addWidget(m_lblDatum);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
}

QWidget *TFormInfo::designNamePanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("Panel1"));
    // The row is 96 pixels high, with margins of 16 at the top and bottom, which leaves room for
    // the 64-pixel icon.
    panel->setFixedHeight(96);
    auto *image = new QLabel(panel);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(programIcon());
    // The icon is scaled to exactly 62 by 64 pixels, whatever the size of the pixmap programIcon
    // returns.
    image->setScaledContents(true);
    image->setFixedSize(62, 64);
    QLabel *name = makeLabel(panel, "Label1", QStringLiteral("Belexa"), pixelFont(uiFont(), 19, true));
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(30, 16, 0, 16);
    layout->setSpacing(15);
    layout->addWidget(image);
    layout->addWidget(name, 1);
    return panel;
}

void TFormInfo::showEvent(QShowEvent *event)
{
    // The texts are set before the base class shows the dialog, so the placeholders are never
    // visible.
    FormShow();
    QDialog::showEvent(event);
}

void TFormInfo::FormShow()
{
    // Fixed texts, whatever the program file's own version record says.
    m_lblVersion->setText(Version);
    m_lblDatum->setText(Datum);
}
