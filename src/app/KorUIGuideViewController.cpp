/*
 * Four paged introduction pictures sit in a horizontal scroll view, each page a scaled label
 * placed one scroll-view width to the right of the one before. As the view scrolls, the pages
 * touching the visible strip have their pictures decoded once, as recorded in m_loaded. The last
 * page also gets the start button, which pushes the login screen. viewDidLoad must run first,
 * since the other methods read m_scrollView and m_pages. A visitor registration reply stores the
 * record and pops the root controller back to the tab shell.
 */
#include "app/KorUIGuideViewController.h"

#include "app/AppNavigation.h"
#include "app/model/SignInRecord.h"
#include "net/LoginRequests.h"
#include "net/Reply.h"
#include "platform/Background.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/ScrollView.h"
#include "platform/UserDefaults.h"
#include "protocol/ApiNames.h"

#include <QLabel>
#include <cmath>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorUIGuideViewController)

KorUIGuideViewController::KorUIGuideViewController()
{
    // Shown once: from now on the loading screen opens the login screen instead.
    UserDefaults::setFlag(u"kIsNotFirstRun"_s, true);
}

void KorUIGuideViewController::viewDidLoad()
{
    arrayImages = {u"guide1.png"_s, u"guide2.png"_s, u"guide3.png"_s, u"guide4.png"_s};
    const QSize screen = Device::instance().screenBounds();
    // The content is 20 shorter than the screen on every system, but the scroll view itself is
    // only that much shorter before system 7.
    m_pageHeight = screen.height() - 20;
    const int height = Device::instance().systemMajorVersion() < 7 ? screen.height() - 20 : screen.height();

    m_scrollView = new ScrollView(view());
    m_scrollView->setObjectName(u"scrollView"_s);
    m_scrollView->setGeometry(0, 0, screen.width(), height);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setBounces(false);
    Background::set(m_scrollView, QColor(211, 211, 211));
    // The content is four page widths wide, so paging stops at page boundaries: a 320-wide view
    // gives content 1280 wide.
    m_scrollView->setContentSize(QSizeF(view()->width() * kPageCount, m_pageHeight));
    connect(m_scrollView, &ScrollView::didEndDecelerating, this,
            &KorUIGuideViewController::scrollViewDidEndDecelerating);
    // A page's picture is decoded when the page starts to come into view, not before.
    connect(m_scrollView, &ScrollView::didScroll, this, &KorUIGuideViewController::loadPagesInView);

    for (int i = 0; i < kPageCount; ++i) {
        auto *page = new QLabel(m_scrollView->contentView());
        page->setObjectName(u"guidePage%1"_s.arg(i + 1));
        page->setScaledContents(true);
        m_pages.append(page);
        layoutPage(i);
        page->show();
    }
    // Nothing has scrolled yet, so the first page's picture is decoded here directly.
    loadPagesInView();
}

void KorUIGuideViewController::loadScrollViewPage(int page)
{
    // Out-of-range indices from the scroll range, labels already deleted and pages already decoded
    // are skipped. The page is marked before decoding, so later scroll events never decode it
    // again.
    if (page < 0 || page >= m_pages.size() || !m_pages.at(page) || m_loaded.contains(page))
        return;
    m_loaded.insert(page);
    QLabel *image = m_pages.at(page);
    image->setPixmap(Images::image(arrayImages.value(page)));

    if (page != kPageCount - 1)
        return;
    const Device &device = Device::instance();
    const bool fourInch = device.currentMode() == QSize(640, 1136);
    const bool before7 = device.systemMajorVersion() < 7;
    // On the 640 by 1136 mode under system 7 or later, the button sits 210 above the bottom of the
    // screen bounds; the other three cases use 220, 190 or 180.
    const int offset = fourInch ? (before7 ? 220 : 210) : (before7 ? 190 : 180);
    auto *start = new Button(image);
    start->setObjectName(u"startBtn"_s);
    start->setGeometry(110, device.screenBounds().height() - offset, 100, 40);
    // decoded in this order, the resting picture first
    const QPixmap resting = Images::image(u"startBtn_on.png"_s);
    start->setImages(resting, Images::image(u"startBtn_off.png"_s));
    connect(start, &Button::clicked, this, &KorUIGuideViewController::closePage);
    start->show();
}

void KorUIGuideViewController::loadPagesInView()
{
    const int width = m_scrollView ? m_scrollView->width() : 0;
    if (width <= 0) {
        loadScrollViewPage(0);
        return;
    }
    const qreal left = m_scrollView->contentOffset().x();
    // The visible strip runs from left to left plus width. At offset 160 in a 320-wide view, first
    // is 0 and last is ceil(480/320) minus 1, so pages 0 and 1 load; at offset 0 only page 0
    // loads.
    const int first = static_cast<int>(std::floor(left / width));
    const int last = static_cast<int>(std::ceil((left + width) / width)) - 1;
    for (int i = first; i <= last; ++i)
        loadScrollViewPage(i);
}

void KorUIGuideViewController::layoutPage(int page)
{
    if (page < 0 || page >= m_pages.size() || !m_pages.at(page))
        return;
    const int width = m_scrollView->width();
    m_pages.at(page)->setGeometry(width * page, 0, width, m_scrollView->height());
}

int KorUIGuideViewController::currentPage() const
{
    if (!m_scrollView || m_scrollView->width() <= 0)
        return 0;
    // The offset is rounded to the nearest page, with halves away from zero: offset 480 in a
    // 320-wide view gives page 2.
    return static_cast<int>(std::lround(m_scrollView->contentOffset().x() / m_scrollView->width()));
}

void KorUIGuideViewController::scrollViewDidEndDecelerating()
{
    const int page = currentPage();
    // layoutPage ignores indices outside the pages, so the first and last pages need no special
    // case.
    for (int i = page - 1; i <= page + 1; ++i)
        layoutPage(i);
}

void KorUIGuideViewController::closePage() { AppNavigation::push(u"KorLoginViewController"_s, true); }

void KorUIGuideViewController::httpOk(const HttpResult &result)
{
    if (result.resultType != Api::usersIosVisitorLogin)
        return;
    const auto record = Reply::triage(Reply::parseRecord(result));
    if (!record)
        return;
    // When the user has exchanged nothing, the shell is told to open on the exchange tab before
    // the pop below.
    if (SignInRecord::store(
            record->object(),
            {.keychainIdfa = true, .openOnExchangeTab = true, .markNotFirstRun = true, .reloadUserDic = true}))
        AppNavigation::openOnTab(1);
    NavigationController *root = AppNavigation::root();
    if (!root)
        return;
    QStringList stack;
    const auto screens = root->viewControllers();
    for (ViewController *screen : screens)
        stack.append(QString::fromLatin1(screen->metaObject()->className()));
    Log::write(u"rootViewController.viewControllers=("_s + stack.join(u", "_s) + u")"_s);
    AppNavigation::backToTabs(true);
}
