/*
 * Builds the property form for the current selection and keeps it in step with the editor. Each
 * field maker creates a widget and connects its user signal to one LayoutEditor call. It also
 * appends a refresher lambda that reloads the widget from the node under a QSignalBlocker, so
 * reloading never writes back. showNodes rebuilds the rows only when the shown node changes;
 * otherwise it, like the editor's layoutChanged signal, just runs the refreshers. The refreshers
 * hold raw widget and node pointers, so they are dropped together with the rows.
 */
#include "report/ui/DesignerProperties.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "report/LayoutEditor.h"
#include "report/ui/DesignerStyle.h"

namespace {
using Kind = ReportNode::Kind;
// Pixels per millimetre in the layout's geometry; the spin boxes show millimetres.
constexpr double Mm = LayoutEditor::PixelsPerMm;

// A preset paper: code is the value written to PageSettings::paperSize, and width and height are
// in millimetres, the unit the page fields show.
struct Paper {
    const char *name;
    int code;
    double width, height;
};
constexpr Paper papers[] = {
    {"A4", 9, 210, 297},
    {"A3", 8, 297, 420},
    {"A5", 11, 148, 210},
    {"Letter", 1, 215.9, 279.4},
    {"Legal", 5, 215.9, 355.6},
};

// Layouts keep line breaks of texts as CR LF.
QString toLayoutText(QString text)
{
    // Normalises CR LF to LF first so existing pairs are not doubled: "a\r\nb\nc" becomes
    // "a\nb\nc", then "a\r\nb\r\nc".
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
}

QString fromLayoutText(QString text)
{
    // Turns stored CR LF back into LF for the plain text editor; the memo refresher compares in
    // this form, so it must undo toLayoutText exactly.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Reads the attribute as an integer and writes it back with one bit set or cleared, as one editor
// step: 5 with bit 4 cleared gives 1, and with bit 2 set gives 7.
void setBit(ReportNode &node, const QString &attribute, int bit, bool on, LayoutEditor &editor)
{
    const int value = node.integer(attribute);
    editor.setAttributes(&node, {{attribute, QString::number(on ? value | bit : value & ~bit)}});
}
} // namespace

DesignerProperties::DesignerProperties(LayoutEditor &editor, QWidget *parent)
    : QWidget(parent)
    , m_editor(editor)
    , m_form(new QFormLayout(this))
{
    setObjectName(QStringLiteral("properties"));
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->setLabelAlignment(Qt::AlignLeft);
    // Any edit, including an undo or a drag on the page, reloads the shown values.
    connect(&editor, &LayoutEditor::layoutChanged, this, &DesignerProperties::refresh);
    // Drops the rows and the node pointer at once, so a later refresh finds no refreshers and no
    // node to check.
    connect(&editor, &LayoutEditor::aboutToReplace, this, [this] {
        clear();
        m_node = nullptr;
    });
}

void DesignerProperties::clear()
{
    // Refreshers go first: they hold raw pointers to the widgets that removeRow deletes.
    m_refreshers.clear();
    while (m_form->rowCount() > 0)
        m_form->removeRow(0);
}

void DesignerProperties::showNodes(const std::vector<ReportNode *> &nodes)
{
    // Only a single selection has a node; none and several both give null.
    ReportNode *node = nodes.size() == 1 ? nodes.front() : nullptr;
    // Same node as shown and fields already built: reload the values in place, keeping the widgets
    // so a field being typed into keeps its cursor and focus. The size check makes several nodes
    // always rebuild.
    if (node == m_node && !m_refreshers.empty() && nodes.size() <= 1) {
        refresh();
        return;
    }
    clear();
    m_node = node;
    if (nodes.size() > 1) {
        // Several nodes get only a count heading and no editable fields.
        addHeading(QStringLiteral("%1 Objekte ausgewählt").arg(nodes.size()));
        return;
    }
    if (!node) {
        addPageFields();
        return;
    }
    // The heading is the name, followed in brackets by the class name without its first four
    // characters.
    addHeading(node->name() + QStringLiteral("  (") + node->className().mid(4) + u')');
    addLine(QStringLiteral("Name"), "propName", node, QStringLiteral("Name"));
    // Bands get name, height and band options but no geometry.
    if (node->isBand()) {
        addBandFields(node);
        return;
    }
    addGeometryFields(node);
    switch (node->kind()) {
    case Kind::Memo:
    case Kind::SysMemo: addMemoFields(node); break;
    // Lines pass false, so they get no side checkboxes: just colour and line width.
    case Kind::Line:
        addColor(QStringLiteral("Linienfarbe"), "propFrameColor", node, QStringLiteral("Frame.Color"));
        addFrameFields(node, false);
        break;
    case Kind::Shape:
        // The stored value is the shape identifier; Rechteck is first, so a value not in the list
        // shows as a rectangle.
        addChoice(QStringLiteral("Form"), "propShape", node, QStringLiteral("Shape"),
            {{QStringLiteral("Rechteck"), QStringLiteral("skRectangle")},
                {QStringLiteral("Abgerundetes Rechteck"), QStringLiteral("skRoundRectangle")},
                {QStringLiteral("Ellipse"), QStringLiteral("skEllipse")},
                {QStringLiteral("Dreieck"), QStringLiteral("skTriangle")},
                {QStringLiteral("Raute"), QStringLiteral("skDiamond")}});
        addColor(QStringLiteral("Linienfarbe"), "propFrameColor", node, QStringLiteral("Frame.Color"));
        addFrameFields(node, false);
        // Shapes fill through Color, memos through Fill.BackColor.
        addFillField(node, QStringLiteral("Color"));
        break;
    case Kind::Picture:
        addLine(QStringLiteral("Bilddatei"), "propFileLink", node, QStringLiteral("FileLink"));
        addFlag(QStringLiteral("Zentriert"), "propCenter", node, QStringLiteral("Center"), false);
        addFlag(
            QStringLiteral("Seitenverhältnis halten"), "propKeepAspect", node, QStringLiteral("KeepAspectRatio"), true);
        break;
    default: break;
    }
}

void DesignerProperties::refresh()
{
    // The shown node has left the layout, so this falls back to the page fields; showNodes
    // rebuilds because the node differs from m_node.
    if (m_node && !m_editor.contains(m_node)) {
        showNodes({});
        return;
    }
    for (const auto &reload : m_refreshers)
        reload();
}

void DesignerProperties::addHeading(const QString &text)
{
    auto *label = new QLabel(text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    m_form->addRow(label);
}

void DesignerProperties::addLine(const QString &label, const char *name, ReportNode *node, const QString &attribute)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    connect(edit, &QLineEdit::textEdited, this, [this, node, attribute](const QString &text) {
        // textEdited fires only for user typing, not for setText from the refresher.
        m_editor.setAttributes(node, {{attribute, text}}, {}, true);
    });
    m_refreshers.push_back([edit, node, attribute] {
        // Sets the text only when it differs, since setText would move the cursor to the end while
        // the user is typing.
        if (edit->text() != node->attribute(attribute)) {
            QSignalBlocker block(edit);
            edit->setText(node->attribute(attribute));
        }
    });
    // Each maker runs its refresher once right away to fill in the widget's first value.
    m_refreshers.back()();
    m_form->addRow(label, edit);
}

void DesignerProperties::addChoice(const QString &label, const char *name, ReportNode *node, const QString &attribute,
    const std::vector<std::pair<QString, QString>> &choices)
{
    auto *box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    for (const auto &[text, value] : choices)
        box->addItem(text, value);
    // activated fires only on a user choice. An empty data value stands for the default and
    // removes the attribute instead of storing an empty string.
    connect(box, &QComboBox::activated, this, [this, box, node, attribute] {
        const QString value = box->currentData().toString();
        if (value.isEmpty())
            m_editor.setAttributes(node, {}, {attribute});
        else
            m_editor.setAttributes(node, {{attribute, value}});
    });
    m_refreshers.push_back([box, node, attribute] {
        QSignalBlocker block(box);
        // findData gives -1 for a value not in the list; max then shows the first entry.
        box->setCurrentIndex(std::max(0, box->findData(node->attribute(attribute))));
    });
    m_refreshers.back()();
    m_form->addRow(label, box);
}

void DesignerProperties::addFlag(
    const QString &label, const char *name, ReportNode *node, const QString &attribute, bool fallback)
{
    auto *check = new QCheckBox(label);
    check->setObjectName(QLatin1String(name));
    connect(check, &QCheckBox::toggled, this, [this, node, attribute](bool on) {
        // Flags are stored as the words True and False.
        m_editor.setAttributes(node, {{attribute, on ? QStringLiteral("True") : QStringLiteral("False")}});
    });
    m_refreshers.push_back([check, node, attribute, fallback] {
        QSignalBlocker block(check);
        check->setChecked(node->flag(attribute, fallback));
    });
    m_refreshers.back()();
    m_form->addRow(QString(), check);
}

void DesignerProperties::addMillimetres(const QString &label, const char *name, const std::function<double()> &get,
    const std::function<void(double)> &set, double minimum)
{
    auto *spin = new QDoubleSpinBox;
    spin->setObjectName(QLatin1String(name));
    // The lower bound is per field (negative for positions and line sizes); the upper bound is
    // fixed at 2000 mm.
    spin->setRange(minimum, 2000);
    spin->setDecimals(1);
    spin->setSuffix(QStringLiteral(" mm"));
    // Without keyboard tracking, valueChanged waits for Enter, focus loss or the arrows, so typing
    // 125 is one change, not three.
    spin->setKeyboardTracking(false);
    connect(spin, &QDoubleSpinBox::valueChanged, this, [set](double value) { set(value); });
    m_refreshers.push_back([spin, get] {
        // A tolerance of 0.05 is half the last shown decimal, so a stored 12.34 mm beside a shown
        // 12.3 leaves the box alone.
        if (std::abs(spin->value() - get()) >= 0.05) {
            QSignalBlocker block(spin);
            spin->setValue(get());
        }
    });
    m_refreshers.back()();
    m_form->addRow(label, spin);
}

void DesignerProperties::addColor(const QString &label, const char *name, ReportNode *node, const QString &attribute)
{
    auto *button = new QPushButton;
    button->setObjectName(QLatin1String(name));
    connect(button, &QPushButton::clicked, this, [this, node, attribute] {
        const QColor chosen = QColorDialog::getColor(
            DesignerStyle::color(*node, attribute), this, QString(), QColorDialog::DontUseNativeDialog);
        if (chosen.isValid())
            m_editor.setAttributes(node, {{attribute, DesignerStyle::colorValue(chosen)}});
    });
    // Keine removes the attribute, leaving the colour unset rather than storing a value.
    auto *none = new QPushButton(QStringLiteral("Keine"));
    connect(
        none, &QPushButton::clicked, this, [this, node, attribute] { m_editor.setAttributes(node, {}, {attribute}); });
    m_refreshers.push_back([button, node, attribute] {
        const QColor color = DesignerStyle::color(*node, attribute);
        // An unset colour shows as keine with the default button look.
        button->setText(color.isValid() ? color.name() : QStringLiteral("keine"));
        button->setStyleSheet(color.isValid() ? QStringLiteral("background:%1").arg(color.name()) : QString());
    });
    m_refreshers.back()();
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button, 1);
    layout->addWidget(none);
    m_form->addRow(label, row);
}

void DesignerProperties::addPageFields()
{
    addHeading(QStringLiteral("Seite"));
    auto *paper = new QComboBox;
    paper->setObjectName(QStringLiteral("propPaper"));
    for (const Paper &entry : papers)
        paper->addItem(QString::fromLatin1(entry.name), entry.code);
    // 256 is the code of the custom entry; editing the width or height switches to it too.
    paper->addItem(QStringLiteral("Benutzerdefiniert"), 256);
    connect(paper, &QComboBox::activated, this, [this, paper] {
        PageSettings settings = m_editor.pageSettings();
        settings.paperSize = paper->currentData().toInt();
        // A preset copies its size in millimetres; the custom entry matches no preset, so the
        // current width and height stay.
        for (const Paper &entry : papers) {
            if (entry.code == settings.paperSize) {
                settings.width = entry.width;
                settings.height = entry.height;
            }
        }
        m_editor.setPageSettings(settings);
    });
    m_refreshers.push_back([this, paper] {
        QSignalBlocker block(paper);
        const int index = paper->findData(m_editor.pageSettings().paperSize);
        // A code with no entry shows as the last entry, the custom one.
        paper->setCurrentIndex(index < 0 ? paper->count() - 1 : index);
    });
    m_refreshers.back()();
    m_form->addRow(QStringLiteral("Papier"), paper);

    auto *orientation = new QComboBox;
    orientation->setObjectName(QStringLiteral("propOrientation"));
    orientation->addItems({QStringLiteral("Hochformat"), QStringLiteral("Querformat")});
    connect(orientation, &QComboBox::activated, this, [this](int index) {
        PageSettings settings = m_editor.pageSettings();
        // The second entry, Querformat, is landscape.
        settings.landscape = index == 1;
        m_editor.setPageSettings(settings);
    });
    m_refreshers.push_back([this, orientation] {
        QSignalBlocker block(orientation);
        orientation->setCurrentIndex(m_editor.pageSettings().landscape ? 1 : 0);
    });
    m_refreshers.back()();
    m_form->addRow(QStringLiteral("Ausrichtung"), orientation);

    // Binds a spin box to one double member of PageSettings through a member pointer; each change
    // copies the settings, edits that member and applies the whole set.
    const auto pageField = [this](const QString &label, const char *name, double PageSettings::*member) {
        addMillimetres(
            label, name, [this, member] { return m_editor.pageSettings().*member; },
            [this, member](double value) {
                PageSettings settings = m_editor.pageSettings();
                settings.*member = value;
                // Width and height edits no longer match a preset, so paperSize becomes the custom
                // code; margin edits leave it alone.
                if (member == &PageSettings::width || member == &PageSettings::height)
                    settings.paperSize = 256;
                m_editor.setPageSettings(settings);
            });
    };
    pageField(QStringLiteral("Breite"), "propPaperWidth", &PageSettings::width);
    pageField(QStringLiteral("Höhe"), "propPaperHeight", &PageSettings::height);
    pageField(QStringLiteral("Rand links"), "propMarginLeft", &PageSettings::left);
    pageField(QStringLiteral("Rand rechts"), "propMarginRight", &PageSettings::right);
    pageField(QStringLiteral("Rand oben"), "propMarginTop", &PageSettings::top);
    pageField(QStringLiteral("Rand unten"), "propMarginBottom", &PageSettings::bottom);
}

void DesignerProperties::addGeometryFields(ReportNode *node)
{
    const auto field = [this, node](const QString &label, const char *name, int part) {
        addMillimetres(
            label, name,
            [node, part] {
                const QRectF r = node->geometry();
                const double values[] = {r.left(), r.top(), r.width(), r.height()};
                // part indexes left, top, width and height: a left of 20·Mm pixels shows as 20 mm.
                return values[part] / Mm;
            },
            [this, node, part](double value) {
                QRectF r = node->geometry();
                // moveLeft and moveTop keep the size, while setWidth and setHeight keep the
                // top-left corner.
                const double px = value * Mm;
                if (part == 0)
                    r.moveLeft(px);
                else if (part == 1)
                    r.moveTop(px);
                else if (part == 2)
                    r.setWidth(px);
                else
                    r.setHeight(px);
                // The object is placed again under its current parent, so only its rectangle
                // changes.
                m_editor.placeObjects({{node, node->parent(), r}});
            },
            part < 2 || node->kind() == Kind::Line ? -2000 : 0);
    };
    field(QStringLiteral("Links"), "propLeft", 0);
    field(QStringLiteral("Oben"), "propTop", 1);
    field(QStringLiteral("Breite"), "propWidth", 2);
    field(QStringLiteral("Höhe"), "propHeight", 3);
}

void DesignerProperties::addBandFields(ReportNode *band)
{
    addMillimetres(
        QStringLiteral("Höhe"), "propBandHeight", [band] { return band->number(u"Height") / Mm; },
        [this, band](double value) { m_editor.setBandHeight(band, value * Mm); });
    if (band->kind() == Kind::GroupHeader) {
        auto *condition = new QComboBox;
        condition->setObjectName(QStringLiteral("propCondition"));
        // Editable with NoInsert: any expression can be typed without being added to the list of
        // field expressions.
        condition->setEditable(true);
        condition->setInsertPolicy(QComboBox::NoInsert);
        const DesignerDataSet &dataSet = m_editor.dataSet();
        // Items are added before the signal is connected, so the first item becoming current
        // writes no Condition; the refresher then shows the stored one.
        for (const QString &field : dataSet.fields)
            condition->addItem(LayoutEditor::fieldExpression(dataSet.name, field));
        // currentTextChanged also fires on setCurrentText, so the refresher blocks signals and
        // only sets the text when it differs.
        connect(condition, &QComboBox::currentTextChanged, this, [this, band](const QString &text) {
            m_editor.setAttributes(band, {{QStringLiteral("Condition"), text}}, {}, true);
        });
        m_refreshers.push_back([condition, band] {
            if (condition->currentText() != band->attribute(u"Condition")) {
                QSignalBlocker block(condition);
                condition->setCurrentText(band->attribute(u"Condition"));
            }
        });
        m_refreshers.back()();
        m_form->addRow(QStringLiteral("Bedingung"), condition);
        addFlag(QStringLiteral("Drill-down (Details ein- und ausklappbar)"), "propDrillDown", band,
            QStringLiteral("DrillDown"), false);
        addFlag(QStringLiteral("Details anfangs sichtbar"), "propExpandDrillDown", band,
            QStringLiteral("ExpandDrillDown"), false);
        addFlag(QStringLiteral("Auf neuer Seite wiederholen"), "propReprint", band, QStringLiteral("ReprintOnNewPage"),
            false);
        addFlag(
            QStringLiteral("Gruppe zusammenhalten"), "propKeepTogether", band, QStringLiteral("KeepTogether"), false);
    }
    // Page header and footer get no new-page option.
    if (band->kind() != Kind::PageHeader && band->kind() != Kind::PageFooter)
        addFlag(QStringLiteral("Neue Seite beginnen"), "propStartNewPage", band, QStringLiteral("StartNewPage"), false);
}

void DesignerProperties::addMemoFields(ReportNode *node)
{
    auto *text = new QPlainTextEdit;
    text->setObjectName(QStringLiteral("propText"));
    text->setFixedHeight(64);
    // textChanged fires on every change, setPlainText included, hence the blocker in the
    // refresher; the text is stored with CR LF breaks.
    connect(text, &QPlainTextEdit::textChanged, this, [this, text, node] {
        m_editor.setAttributes(node, {{QStringLiteral("Text"), toLayoutText(text->toPlainText())}}, {}, true);
    });
    m_refreshers.push_back([text, node] {
        const QString wanted = fromLayoutText(node->attribute(u"Text"));
        // Comparing after conversion keeps a CR LF versus LF difference from resetting the editor.
        if (text->toPlainText() != wanted) {
            QSignalBlocker block(text);
            text->setPlainText(wanted);
        }
    });
    m_refreshers.back()();
    m_form->addRow(QStringLiteral("Text"), text);

    addFontFields(node);
    // Links, Oben and Text carry empty values, so choosing them removes the attribute.
    addChoice(QStringLiteral("Horizontal"), "propHAlign", node, QStringLiteral("HAlign"),
        {{QStringLiteral("Links"), QString()}, {QStringLiteral("Zentriert"), QStringLiteral("haCenter")},
            {QStringLiteral("Rechts"), QStringLiteral("haRight")},
            {QStringLiteral("Blocksatz"), QStringLiteral("haBlock")}});
    addChoice(QStringLiteral("Vertikal"), "propVAlign", node, QStringLiteral("VAlign"),
        {{QStringLiteral("Oben"), QString()}, {QStringLiteral("Mitte"), QStringLiteral("vaCenter")},
            {QStringLiteral("Unten"), QStringLiteral("vaBottom")}});
    addFlag(QStringLiteral("Zeilenumbruch"), "propWordWrap", node, QStringLiteral("WordWrap"), true);
    addFrameFields(node, true);
    addFillField(node, QStringLiteral("Fill.BackColor"));
    addChoice(QStringLiteral("Anzeigeformat"), "propFormatKind", node, QStringLiteral("DisplayFormat.Kind"),
        {{QStringLiteral("Text"), QString()}, {QStringLiteral("Zahl"), QStringLiteral("fkNumeric")},
            {QStringLiteral("Datum/Uhrzeit"), QStringLiteral("fkDateTime")},
            {QStringLiteral("Wahrheitswert"), QStringLiteral("fkBoolean")}});
    addLine(QStringLiteral("Formatangabe"), "propFormatStr", node, QStringLiteral("DisplayFormat.FormatStr"));
    addFlag(QStringLiteral("Nullwerte ausblenden"), "propHideZeros", node, QStringLiteral("HideZeros"), false);
}

void DesignerProperties::addFontFields(ReportNode *node)
{
    auto *family = new QFontComboBox;
    family->setObjectName(QStringLiteral("propFontName"));
    connect(family, &QFontComboBox::currentFontChanged, this, [this, node](const QFont &font) {
        m_editor.setAttributes(node, {{QStringLiteral("Font.Name"), font.family()}});
    });
    auto *size = new QSpinBox;
    size->setObjectName(QStringLiteral("propFontSize"));
    size->setRange(4, 96);
    size->setSuffix(QStringLiteral(" pt"));
    size->setKeyboardTracking(false);
    connect(size, &QSpinBox::valueChanged, this, [this, node](int points) {
        // Stores points as a negative pixel height at 96 per inch: 10 pt gives -qRound(13.33) =
        // -13.
        m_editor.setAttributes(node, {{QStringLiteral("Font.Height"), QString::number(-qRound(points * 96.0 / 72.0))}});
    });
    m_refreshers.push_back([family, size, node] {
        QSignalBlocker blockFamily(family);
        QSignalBlocker blockSize(size);
        // Without attributes the fields show Arial and -13, which reads back as qRound(13·72/96) =
        // qRound(9.75) = 10 pt.
        const QString name = node->attribute(u"Font.Name", QStringLiteral("Arial"));
        family->setCurrentFont(QFont(name));
        family->setEditText(name); // the layout's font, also where this system substitutes it
        size->setValue(qRound(std::abs(node->integer(u"Font.Height", -13)) * 72.0 / 96.0));
    });
    m_refreshers.back()();
    m_form->addRow(QStringLiteral("Schrift"), family);
    m_form->addRow(QStringLiteral("Größe"), size);

    auto *styles = new QWidget;
    auto *layout = new QGridLayout(styles);
    layout->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char *, QString> bits[] = {{"propBold", QStringLiteral("Fett")},
        {"propItalic", QStringLiteral("Kursiv")}, {"propUnderline", QStringLiteral("Unterstrichen")}};
    // Bits 1, 2 and 4 of Font.Style are bold, italic and underline, laid out two per row.
    for (int i = 0; i < 3; ++i) {
        auto *check = new QCheckBox(bits[i].second);
        check->setObjectName(QLatin1String(bits[i].first));
        const int bit = 1 << i;
        connect(check, &QCheckBox::toggled, this,
            [this, node, bit](bool on) { setBit(*node, QStringLiteral("Font.Style"), bit, on, m_editor); });
        m_refreshers.push_back([check, node, bit] {
            QSignalBlocker block(check);
            check->setChecked(node->integer(u"Font.Style") & bit);
        });
        m_refreshers.back()();
        layout->addWidget(check, i / 2, i % 2);
    }
    m_form->addRow(QStringLiteral("Stil"), styles);
    addColor(QStringLiteral("Schriftfarbe"), "propFontColor", node, QStringLiteral("Font.Color"));
}

void DesignerProperties::addFrameFields(ReportNode *node, bool sides)
{
    if (sides) {
        auto *row = new QWidget;
        auto *layout = new QGridLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        const std::pair<const char *, QString> bits[]
            = {{"propFrameLeft", QStringLiteral("Links")}, {"propFrameRight", QStringLiteral("Rechts")},
                {"propFrameTop", QStringLiteral("Oben")}, {"propFrameBottom", QStringLiteral("Unten")}};
        // Frame.Typ bits 1, 2, 4 and 8 are left, right, top and bottom, two per row: Links and
        // Rechts on top, Oben and Unten below.
        for (int i = 0; i < 4; ++i) {
            auto *check = new QCheckBox(bits[i].second);
            check->setObjectName(QLatin1String(bits[i].first));
            const int bit = 1 << i;
            connect(check, &QCheckBox::toggled, this,
                [this, node, bit](bool on) { setBit(*node, QStringLiteral("Frame.Typ"), bit, on, m_editor); });
            m_refreshers.push_back([check, node, bit] {
                QSignalBlocker block(check);
                check->setChecked(node->integer(u"Frame.Typ") & bit);
            });
            m_refreshers.back()();
            layout->addWidget(check, i / 2, i % 2);
        }
        m_form->addRow(QStringLiteral("Rahmen"), row);
        addColor(QStringLiteral("Rahmenfarbe"), "propFrameColor", node, QStringLiteral("Frame.Color"));
    }
    auto *width = new QDoubleSpinBox;
    width->setObjectName(QStringLiteral("propFrameWidth"));
    width->setRange(0.1, 20);
    width->setDecimals(1);
    width->setSingleStep(0.5);
    width->setKeyboardTracking(false);
    connect(width, &QDoubleSpinBox::valueChanged, this, [this, node](double value) {
        // A throwaway node of the same class formats the number with the layout's decimal
        // separator; its attributes are then applied to the real node.
        ReportNode probe(node->className());
        probe.setNumber(QStringLiteral("Frame.Width"), value, m_editor.layout().decimalSeparator());
        m_editor.setAttributes(node, probe.attributes());
    });
    m_refreshers.push_back([width, node] {
        QSignalBlocker block(width);
        // 1 is the default handed to number() for a node without a width.
        width->setValue(node->number(u"Frame.Width", 1));
    });
    m_refreshers.back()();
    m_form->addRow(QStringLiteral("Linienstärke"), width);
}

void DesignerProperties::addFillField(ReportNode *node, const QString &attribute)
{
    // The label and widget name are shared; the attribute differs by kind.
    addColor(QStringLiteral("Füllfarbe"), "propFill", node, attribute);
}
