#pragma once
// The designer's property panel: what can be set of the selected object or band, or of the
// page when nothing is selected. Every change is one editor step; typing into a field stays one
// step until another field is changed.
#include <QWidget>
#include <functional>
#include <vector>

class LayoutEditor;
class QFormLayout;
class ReportNode;

class DesignerProperties : public QWidget {
    Q_OBJECT
public:
    explicit DesignerProperties(LayoutEditor &editor, QWidget *parent = nullptr);
    // Shows the properties of one node, or the page's for none (and nothing for several).
    void showNodes(const std::vector<ReportNode *> &nodes);
    // Reloads the values after an edit elsewhere (an undo, a drag on the page).
    void refresh();

private:
    void clear();
    void addHeading(const QString &text);
    void addPageFields();
    void addGeometryFields(ReportNode *node);
    void addBandFields(ReportNode *band);
    void addMemoFields(ReportNode *node);
    void addFontFields(ReportNode *node);
    void addFrameFields(ReportNode *node, bool sides);
    void addFillField(ReportNode *node, const QString &attribute);

    // Field makers: each binds a widget to attributes and registers how it is reloaded.
    void addLine(const QString &label, const char *name, ReportNode *node, const QString &attribute);
    void addChoice(const QString &label, const char *name, ReportNode *node, const QString &attribute,
        const std::vector<std::pair<QString, QString>> &choices);
    void addFlag(const QString &label, const char *name, ReportNode *node, const QString &attribute, bool fallback);
    void addMillimetres(const QString &label, const char *name, const std::function<double()> &get,
        const std::function<void(double)> &set, double minimum = 0);
    void addColor(const QString &label, const char *name, ReportNode *node, const QString &attribute);

    LayoutEditor &m_editor;
    QFormLayout *m_form;
    std::vector<std::function<void()>> m_refreshers;
    ReportNode *m_node = nullptr;
};
