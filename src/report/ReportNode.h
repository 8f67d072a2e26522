#pragma once
// One element of a layout: a report, page, band or object. The tree mirrors the layout file
// element by element; every attribute is kept as the text the file holds, in file order, so a
// layout that uses more than this program knows is written back unchanged. Typed accessors read
// and write the attributes the engine and the designer work with.
#include <QList>
#include <QRectF>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class ReportNode {
public:
    enum class Kind {
        Report,
        Page,
        DataPage,
        ReportTitle,
        PageHeader,
        Header,
        GroupHeader,
        MasterData,
        DetailData,
        GroupFooter,
        Footer,
        ReportSummary,
        PageFooter,
        Child,
        OtherBand, // a band class this engine does not lay out (overlay, column bands, ...)
        Memo,
        SysMemo,
        Line,
        Shape,
        Picture,
        Other, // everything else: kept, written back, not drawn
    };
    using Attribute = std::pair<QString, QString>;

    explicit ReportNode(QString className);

    const QString &className() const { return m_className; }
    Kind kind() const { return m_kind; }
    bool isBand() const;
    bool isObject() const; // an object the engine draws
    static Kind kindOf(const QString &className);

    // Attributes
    const QList<Attribute> &attributes() const { return m_attributes; }
    bool hasAttribute(QStringView name) const;
    QString attribute(QStringView name, const QString &fallback = QString()) const;
    // Replaces the value in place, or appends the attribute when it is new.
    void setAttribute(const QString &name, const QString &value);
    void removeAttribute(QStringView name);

    // Typed views of attributes. Numbers are read with either decimal separator; a number is
    // written with the separator given (the layout's own, so a saved file stays consistent).
    double number(QStringView name, double fallback = 0.0) const;
    void setNumber(const QString &name, double value, QChar decimalSeparator = u',');
    int integer(QStringView name, int fallback = 0) const;
    bool flag(QStringView name, bool fallback = false) const; // "True" / "False"
    void setFlag(const QString &name, bool value);
    static bool parseNumber(QStringView text, double &value);

    QString name() const { return attribute(u"Name"); }
    // Position and size in 96-dpi pixels; for a band relative to the page, for an object
    // relative to its band.
    QRectF geometry() const;
    void setGeometry(const QRectF &rect, QChar decimalSeparator = u',');

    // Character data inside the element, when a file has any (kept for saving).
    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    // Children in file order
    ReportNode *parent() const { return m_parent; }
    const std::vector<std::unique_ptr<ReportNode>> &children() const { return m_children; }
    ReportNode *addChild(std::unique_ptr<ReportNode> child);
    ReportNode *insertChild(size_t index, std::unique_ptr<ReportNode> child);
    std::unique_ptr<ReportNode> takeChild(const ReportNode *child);
    // First node of this subtree (itself included) with this "Name".
    ReportNode *findByName(QStringView name);
    const ReportNode *findByName(QStringView name) const;

private:
    int attributeIndex(QStringView name) const;

    QString m_className;
    Kind m_kind;
    QList<Attribute> m_attributes;
    QString m_text;
    ReportNode *m_parent = nullptr;
    std::vector<std::unique_ptr<ReportNode>> m_children;
};
