#pragma once
// The preview control: the page view with an outline pane (from the group headers) and a
// thumbnail pane, page setup and printing. Works on a report document it does not own. A
// document still being prepared is prepared on in slices from the event loop: the pages appear
// as they are done, and the window stays usable meanwhile.
#include <QWidget>
#include <chrono>
#include <memory>

#include "report/ui/ReportPageView.h"

class QListView;
class QPrinter;
class QSplitter;
class QTimer;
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
    bool isPreparing() const;
    // Ends the document's preparation; the window shows no pages then.
    void stopPreparing();
    // How long one slice of preparing may keep the event loop waiting (tests shorten it).
    void setSliceTime(std::chrono::milliseconds time) { m_sliceTime = time; }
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
    // Waits for the remaining pages first: only the complete report is printed.
    void print();
    QPrinter &printer();

signals:
    void pageChanged();
    // More pages are ready, or the preparation ended.
    void pagesChanged();
    // The data set failed while preparing; the preview then shows no pages.
    void preparationFailed(const QString &message);

private:
    void refresh(); // after the document was prepared again
    void showPages(); // the pages ready so far, appended or replaced
    void continuePreparing();
    bool finishPreparing();
    void appendOutline(int readyPages);
    void outlineClicked(QTreeWidgetItem *item);
    void toggleDrillDown(const QString &key);

    ReportDocument *m_document = nullptr;
    ReportPageView *m_view = nullptr;
    QSplitter *m_splitter = nullptr;
    QTreeWidget *m_outline = nullptr;
    QListView *m_thumbnails = nullptr;
    ThumbnailModel *m_thumbnailModel = nullptr;
    QTimer *m_slices = nullptr;
    std::chrono::milliseconds m_sliceTime {40};
    int m_shownRevision = -1;
    const PreparedReport *m_shownReport = nullptr;
    int m_shownPages = 0;
    size_t m_outlineShown = 0;
    std::vector<QTreeWidgetItem *> m_outlineParents;
    std::unique_ptr<QPrinter> m_printer;
    int m_outlineWidth = 120;
};
