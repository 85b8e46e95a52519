#pragma once

#include "net/HttpResult.h"
#include "platform/ScrollView.h"
#include "platform/ViewController.h"

#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QStringList>

// Four full-screen introduction pages shown on the first run without a stored user. Creating
// it sets "kIsNotFirstRun", so it is shown once; the last page's start button opens the login
// screen. A page's picture is decoded when the page first comes into view.
class KorUIGuideViewController : public ViewController, public HttpUtilDelegate
{
    Q_OBJECT
public:
    static constexpr int kPageCount = 4;

    KorUIGuideViewController();

    QStringList arrayImages;

    // The page's picture and, on the last page, the start button; built once.
    void loadScrollViewPage(int page);
    // When a swipe has settled: the page in view and its neighbours are laid out again.
    void scrollViewDidEndDecelerating();
    // The start button's action.
    // Also called by the welcome pages' start button, by name.
    Q_INVOKABLE void closePage();
    // A visitor registration's reply, handled as the loading screen does.
    void httpOk(const HttpResult &result) override;

    ScrollView *scrollView() const { return m_scrollView; }
    int currentPage() const;
    int pageHeight() const { return m_pageHeight; }

protected:
    void viewDidLoad() override;

private:
    void layoutPage(int page);
    void loadPagesInView();

    QPointer<ScrollView> m_scrollView;
    QList<QPointer<QLabel>> m_pages;
    QSet<int> m_loaded;
    int m_pageHeight = 0;
};
