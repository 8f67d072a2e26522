#pragma once
// The layout designer "Formulardesigner": a modal window on the report's layout with the page
// (rulers, grid, bands, objects), the data set's field list, the property panel, and the
// commands to insert, edit, undo, open and save. It edits the layout it is given in place; a
// layout changed and not saved is never dropped without asking.
#include <QDialog>
#include <functional>
#include <memory>

#include "report/LayoutEditor.h"

class DesignerFieldList;
class DesignerProperties;
class DesignerRuler;
class DesignerScene;
class DesignerView;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QStatusBar;

class LayoutDesigner : public QDialog {
    Q_OBJECT
public:
    // fileName: the file the layout came from (empty for none); save without one asks for a
    // name, proposing "Report_Rechnungsbuch.fr3" in the working directory, where printing
    // looks.
    LayoutDesigner(
        ReportLayout &layout, const QString &fileName, const DesignerDataSet &dataSet, QWidget *parent = nullptr);
    ~LayoutDesigner() override;

    LayoutEditor &editor() { return *m_editor; }
    DesignerScene &scene() { return *m_scene; }
    DesignerView &view() { return *m_view; }
    const QString &fileName() const { return m_fileName; }
    // The band new objects go to: the selected band or the band of the selected object.
    ReportNode *targetBand() const;

    // Shows a layout as it would print over the program's data, without leaving the designer;
    // without one the preview command stays disabled.
    using PreviewHandler = std::function<void(const ReportLayout &layout)>;
    void setPreview(PreviewHandler handler);

    // The file commands without their dialogs; failures are shown and give false.
    bool openFile(const QString &path);
    bool saveTo(const QString &path);
    bool save();
    // Asks whether to save a changed layout; false when the user cancels (or saving fails).
    bool maybeSave();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildActions();
    void buildMenus();
    QMenu *buildInsertMenu();
    QWidget *buildPageArea();
    void updateCaption();
    void updateRulers();
    void updatePageChoice();
    void selectionChanged();
    QAction *action(const char *name, const QString &text, const QKeySequence &shortcut = {});

    void newLayout();
    void openWithDialog();
    bool saveWithDialog();
    void insertBand(ReportNode::Kind kind);
    void insertObject(ReportNode::Kind kind);
    void insertExpression(const QString &text, bool number, double width);
    void insertField(const QString &field);
    QPointF freeSpot(ReportNode *band, double width) const;
    void deleteSelection();
    void nudgeSelection(int dx, int dy);
    void copySelection();
    void paste();
    void showStatus(const QString &text);

    std::unique_ptr<LayoutEditor> m_editor;
    QString m_fileName;
    DesignerScene *m_scene = nullptr;
    DesignerView *m_view = nullptr;
    DesignerRuler *m_hRuler = nullptr;
    DesignerRuler *m_vRuler = nullptr;
    DesignerFieldList *m_fields = nullptr;
    DesignerProperties *m_properties = nullptr;
    QStatusBar *m_status = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QComboBox *m_pageChoice = nullptr;
    QAction *m_pageChoiceTool = nullptr; // shown for layouts with several pages

    QAction *m_actNew = nullptr;
    QAction *m_actOpen = nullptr;
    QAction *m_actSave = nullptr;
    QAction *m_actSaveAs = nullptr;
    QAction *m_actClose = nullptr;
    QAction *m_actPreview = nullptr;
    QAction *m_actUndo = nullptr;
    QAction *m_actRedo = nullptr;
    QAction *m_actCut = nullptr;
    QAction *m_actCopy = nullptr;
    QAction *m_actPaste = nullptr;
    QAction *m_actDelete = nullptr;
    QAction *m_actZoomIn = nullptr;
    QAction *m_actZoomOut = nullptr;
    QAction *m_actZoom100 = nullptr;
    QAction *m_actSnap = nullptr;
    QMenu *m_insertMenu = nullptr;
    PreviewHandler m_preview;
};
