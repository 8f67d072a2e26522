#pragma once
// The preview control: the page view with an outline pane (from the group headers) and a
// thumbnail pane, page setup and printing. Works on a report document it does not own.
#include <QWidget>
#include <memory>

#include "report/ui/ReportPageView.h"

class QListView;
class QPrinter;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class ReportDocument;
class ThumbnailModel;

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Shows the document's prepared pages from the first page; outline pane hidden and 120
    // pixels wide and no thumbnail pane unless the layout's preview options say otherwise.
    void setDocument(ReportDocument *document);
    ReportPageView *pageView() const { return m_view; }

    int pageNo() const { return m_view->pageNo(); }
    int pageCount() const { return m_view->pageCount(); }
    void setPageNo(int page) { m_view->setPageNo(page); }
    void first() { m_view->setPageNo(1); }
    void prior() { m_view->setPageNo(pageNo() - 1); }
    void next() { m_view->setPageNo(pageNo() + 1); }
    void last() { m_view->setPageNo(pageCount()); }

    bool outlineVisible() const;
    void setOutlineVisible(bool visible);
    int outlineWidth() const { return m_outlineWidth; }
    bool thumbnailsVisible() const;
    void setThumbnailsVisible(bool visible);

    // Every drill-down group opened or closed, then the report prepared again in place.
    void setAllDrillDowns(bool expanded);
    void pageSetup();
    void print();
    QPrinter &printer();

signals:
    void pageChanged();

private:
    void refresh(); // after the document was prepared again
    void fillOutline();
    void outlineClicked(QTreeWidgetItem *item);
    void toggleDrillDown(const QString &key);

    ReportDocument *m_document = nullptr;
    ReportPageView *m_view = nullptr;
    QSplitter *m_splitter = nullptr;
    QTreeWidget *m_outline = nullptr;
    QListView *m_thumbnails = nullptr;
    ThumbnailModel *m_thumbnailModel = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    int m_outlineWidth = 120;
};
