#pragma once

#include "platform/PageControl.h"
#include "platform/ScrollView.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>
#include <optional>

class BannerDownloadQueue;
class QLabel;
class QTimer;

// The banner strip of the home tab: pages through its images without end, advances by
// itself every `time` seconds, shows a dot per banner and opens a banner's link (with the
// user's id) in the banner page when its image is tapped. Images come from their addresses
// once, then from the banner cache. An empty list, a failed download or bytes that are not
// an image leave the carousel unbuilt (no pages, dots or timer).
class MyUIPageControlPic : public QWidget
{
    Q_OBJECT
public:
    // The banner page, opened by class name.
    static inline const QString kBannerPageClass = QStringLiteral("KorAdvertiseInfoViewController");

    // initWithFrame: nothing but the frame.
    explicit MyUIPageControlPic(const QRectF &frame, QWidget *parent = nullptr);
    // init2:arrImgPath:arrImg:pageImg: -- with addresses the images are fetched (or read from
    // the cache); without, the given images are shown at once.
    MyUIPageControlPic(const QRectF &frame, const std::optional<QStringList> &arrImgPath, const QList<QPixmap> &arrImg,
                       const QStringList &pageImg, QWidget *parent = nullptr);
    ~MyUIPageControlPic() override;

    // A downloaded image arrives (a PicData; anything else is ignored).
    void showImage(QObject *picData);
    void configInit();
    void configScrollView();
    // Opens the link of the banner at the index (the tapped image's tag).
    void clickLabelEnter(int index);
    // What the timer does: on to the next banner, from the last back to the first.
    void scrollToNextPage();
    // A tap on the dots: shows that banner and stops the automatic advance.
    void pageTurn();
    void scrollViewDidScroll();
    void scrollViewWillBeginDragging();
    void scrollViewDidEndDragging(bool willDecelerate);
    void scrollViewDidEndDecelerating();

    // What one tick of the running timer does; false (and nothing) while it is stopped.
    bool advanceNow();
    bool isAutoAdvancing() const;
    int advanceIntervalMs() const;
    bool isBuilt() const { return m_built; }
    bool hasFailed() const { return m_failed; }

    ScrollView *myScrollView() const { return m_scrollView; }
    PageControl *pageControl() const { return m_pageControl; }
    QStringList pageArray() const { return m_pageArray; }
    float time() const { return m_time; }
    // The views of the scroll view, copies included: n + 2 once built.
    QList<QLabel *> imageViews() const;
    BannerDownloadQueue *downloadQueue() const { return m_queue; }
    // The address opened for a link: "?userId=" or "&userId=" and the signed-in user's id.
    static QString linkWithUserId(const QString &link);

private:
    bool allImagesPresent() const;
    void startTimer();
    void showPosition(int k);
    int positionNear() const;

    QPointer<ScrollView> m_scrollView;
    QPointer<PageControl> m_pageControl;
    QStringList m_pageArray;
    float m_time = 10;
    QList<std::optional<QPixmap>> m_images;
    QStringList m_fileNames;
    QTimer *m_timer = nullptr;
    BannerDownloadQueue *m_queue = nullptr;
    bool m_built = false;
    bool m_failed = false;
};
