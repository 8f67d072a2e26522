/*
 * Reads a band-report layout file into a tree of ReportNode elements and writes it back. The bytes
 * are decoded first, tolerating a mix of UTF-8 and Windows-1252, and then the TfrxReport element
 * is read recursively. The decimal separator the file already uses is detected from geometry
 * attributes so that later edits match it. Saving serialises the tree in its stored order through
 * QSaveFile, and every failure throws LayoutError naming the file.
 */
#include "report/ReportLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "textfile/Win1252.h"

namespace {
// Length of the well-formed UTF-8 sequence at i, or 0.
int utf8SequenceLength(const QByteArray &bytes, qsizetype i)
{
    // Bytes that cannot lead a sequence, such as continuation bytes or out-of-range leads, give 0.
    // A lead 0xC4 followed by an ASCII letter announces two bytes, but the second is no
    // continuation byte, so the caller reads 0xC4 as one Windows-1252 byte.
    const auto lead = uchar(bytes[i]);
    int length = lead < 0x80          ? 1
        : lead >= 0xC2 && lead < 0xE0 ? 2
        : lead >= 0xE0 && lead < 0xF0 ? 3
        : lead >= 0xF0 && lead < 0xF5 ? 4
                                      : 0;
    if (length == 0 || i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((uchar(bytes[i + k]) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// Older designers declared UTF-8 but wrote Windows-1252, sometimes both in one file: every byte
// that does not start a well-formed UTF-8 sequence is read as Windows-1252.
QString decodeLayoutBytes(QByteArray bytes)
{
    // A UTF-8 byte-order mark is dropped before either decoding pass.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // The strict result is used only when the whole file is valid UTF-8; otherwise decoding
    // restarts byte by byte.
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = strict.decode(bytes);
    if (!strict.hasError())
        return text;
    text.clear();
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = utf8SequenceLength(bytes, i);
        if (length > 0) {
            text += QString::fromUtf8(bytes.constData() + i, length);
            i += length;
        } else {
            text += fromWin1252(QByteArrayView(bytes.constData() + i, 1));
            ++i;
        }
    }
    return text;
}

QString notALayout(const QString &source, const QString &reason)
{
    return QStringLiteral("Die Datei \u201E%1\u201C ist kein Berichtslayout: %2").arg(source, reason);
}

std::unique_ptr<ReportNode> readElement(QXmlStreamReader &xml)
{
    // Called with the reader on a start element; it returns after consuming the matching end
    // element and recurses for each child. Qualified attribute names keep their prefixes for
    // saving. Non-whitespace character data from between the children is joined into one text.
    auto node = std::make_unique<ReportNode>(xml.name().toString());
    for (const QXmlStreamAttribute &attribute : xml.attributes())
        node->setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    QString text;
    // The loop also stops on a reader error, which the caller detects through hasError.
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        if (xml.isStartElement())
            node->addChild(readElement(xml));
        else if (xml.isCharacters() && !xml.isWhitespace())
            text += xml.text();
        else if (xml.isEndElement())
            break;
    }
    node->setText(text);
    return node;
}

QChar separatorOf(const ReportNode &node)
{
    // Depth-first: a node's own Height, Width, Top and Left are checked before its children, and
    // the first comma or dot found decides. A file with only integers gives a null char, which
    // fromXml turns into ','.
    for (const char16_t *name : {u"Height", u"Width", u"Top", u"Left"}) {
        const QString value = node.attribute(name);
        if (value.contains(u','))
            return u',';
        if (value.contains(u'.'))
            return u'.';
    }
    for (const auto &child : node.children()) {
        const QChar found = separatorOf(*child);
        if (!found.isNull())
            return found;
    }
    return QChar();
}

void writeElement(QXmlStreamWriter &xml, const ReportNode &node)
{
    xml.writeStartElement(node.className());
    for (const auto &[name, value] : node.attributes())
        xml.writeAttribute(name, value);
    // The text is written before the children, so mixed content comes back with all its text
    // first.
    if (!node.text().isEmpty())
        xml.writeCharacters(node.text());
    for (const auto &child : node.children())
        writeElement(xml, *child);
    xml.writeEndElement();
}
} // namespace

ReportLayout ReportLayout::load(const QString &path)
{
    QFile file(path);
    // A missing file is not an error: the empty layout comes back with no file name.
    if (!file.exists())
        return ReportLayout();
    if (!file.open(QIODevice::ReadOnly)) {
        throw LayoutError(QStringLiteral("Die Datei \u201E%1\u201C kann nicht gelesen werden: %2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    ReportLayout layout = fromXml(file.readAll(), QDir::toNativeSeparators(path));
    // The file name is set only after parsing succeeded; fromXml never sets it.
    layout.m_fileName = path;
    return layout;
}

ReportLayout ReportLayout::fromXml(const QByteArray &bytes, const QString &sourceName)
{
    if (bytes.trimmed().isEmpty())
        throw LayoutError(notALayout(sourceName, QStringLiteral("die Datei ist leer.")));
    QXmlStreamReader xml(decodeLayoutBytes(bytes));
    // Skips the prolog, comments and processing instructions up to the first element. A parse
    // error stops this loop and is reported just below.
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    if (xml.hasError()) {
        throw LayoutError(notALayout(
            sourceName, QStringLiteral("XML-Fehler in Zeile %1 (%2).").arg(xml.lineNumber()).arg(xml.errorString())));
    }
    if (!xml.isStartElement() || xml.name() != u"TfrxReport")
        throw LayoutError(notALayout(sourceName, QStringLiteral("das Element TfrxReport fehlt.")));
    // Reading stops at the report's end: some files carry designer settings after it.
    std::unique_ptr<ReportNode> root = readElement(xml);
    // Errors inside the report element surface only here, after readElement has stopped on the
    // first one.
    if (xml.hasError()) {
        throw LayoutError(notALayout(
            sourceName, QStringLiteral("XML-Fehler in Zeile %1 (%2).").arg(xml.lineNumber()).arg(xml.errorString())));
    }
    ReportLayout layout;
    layout.m_root = std::move(root);
    if (layout.pages().empty()) {
        throw LayoutError(notALayout(sourceName, QStringLiteral("es enthält keine Berichtsseite (TfrxReportPage).")));
    }
    const QChar separator = separatorOf(*layout.m_root);
    layout.m_decimalSeparator = separator.isNull() ? QChar(u',') : separator;
    return layout;
}

ReportLayout ReportLayout::newLayout()
{
    ReportLayout layout;
    layout.m_root = std::make_unique<ReportNode>(QStringLiteral("TfrxReport"));
    ReportNode &report = *layout.m_root;
    report.setAttribute(QStringLiteral("Version"), QStringLiteral("6.6"));
    report.setAttribute(QStringLiteral("ScriptLanguage"), QStringLiteral("PascalScript"));
    report.setAttribute(QStringLiteral("PreviewOptions.Zoom"), QStringLiteral("1"));
    auto page = std::make_unique<ReportNode>(QStringLiteral("TfrxReportPage"));
    page->setAttribute(QStringLiteral("Name"), QStringLiteral("Page1"));
    // The page gets the default values as plain attribute texts; the new layout has no bands.
    for (const auto &[name, value] : {std::pair {"PaperWidth", "210"}, {"PaperHeight", "297"}, {"PaperSize", "9"},
             {"LeftMargin", "10"}, {"RightMargin", "10"}, {"TopMargin", "10"}, {"BottomMargin", "10"},
             {"Font.Name", "Arial"}, {"Font.Height", "-13"}, {"Font.Style", "0"}, {"Font.Color", "0"}})
        page->setAttribute(QString::fromLatin1(name), QString::fromLatin1(value));
    report.addChild(std::move(page));
    return layout;
}

std::vector<ReportNode *> ReportLayout::pages() const
{
    std::vector<ReportNode *> result;
    if (!m_root)
        return result;
    // Only direct children of the report count, so TfrxDataPage and unknown elements are left out.
    for (const auto &child : m_root->children()) {
        if (child->kind() == ReportNode::Kind::Page)
            result.push_back(child.get());
    }
    return result;
}

QByteArray ReportLayout::toXml() const
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    // Auto formatting indents by two spaces, so the whitespace of a saved file differs from the
    // file it was loaded from.
    xml.writeStartDocument(QStringLiteral("1.0"), false);
    if (m_root)
        writeElement(xml, *m_root);
    xml.writeEndDocument();
    return bytes;
}

void ReportLayout::save(const QString &path) const
{
    QSaveFile file(path);
    // A failure in opening, writing or committing throws; an uncommitted QSaveFile discards its
    // temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(toXml()) < 0 || !file.commit()) {
        throw LayoutError(QStringLiteral("Das Layout kann nicht in \u201E%1\u201C gespeichert werden: %2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
}
