/*
 * Holds four pages under a tab strip. Each page's screen is made by name and wrapped in its own
 * navigation controller, whose view is tagged kFirstPageTag plus its position. Each time the
 * container appears, it reloads the stored user record and selects the page named by the
 * RecordsPage hand-off. The back-to-root notification clears that hand-off and pops the container.
 */
#include "account/KorMineMainViewController.h"

#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"
#include "platform/TextNumber.h"
#include "platform/ViewTag.h"
#include "store/KorBusinessContext.h"
#include "store/ScreenHandOffs.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorMineMainViewController)

const QStringList &KorMineMainViewController::pageScreens()
{
    // The order must match kTabLabels and the indexes openers send: 0 my data, 1 tasks, 2
    // exchanges, 3 invitations.
    static const QStringList names{u"KorMyDataViewController"_s, u"KorMissionRecordViewController"_s,
                                   u"KorExchangeRcdViewController"_s, u"KorInviteRecordViewController"_s};
    return names;
}

KorMineMainViewController::KorMineMainViewController(QObject *parent)
    : KorTopSlideViewController(parent)
{
    Attribute attribute;
    for (int i = 0; i < pageScreens().size(); ++i) {
        auto *page = new NavigationController(ScreenFactory::create(pageScreens().at(i)), this);
        // The tag names the notification that tells the page it was selected.
        ViewTag::set(page->view(), kFirstPageTag + i);
        attribute.kTabViewControllers.append(page);
    }
    attribute.kTabLabels = {u"我的资料"_s, u"任务记录"_s, u"兑换记录"_s, u"邀请记录"_s};
    attribute.kTopSlideStyle = kTopSlideStyle0;
    // Called only after both lists are filled, so the strip and the pages line up.
    initWithAttribute(attribute);
    NotificationCenter::addObserver(this, kBackToRootNotification,
                                    [this](const NotificationCenter::Notification &) { skipToRootView(); });
}

void KorMineMainViewController::loadView()
{
    KorTopSlideViewController::loadView();
    UiViewTop::initTopView2(view(), u"个人账户"_s, this);
}

void KorMineMainViewController::viewWillAppear(bool animated)
{
    KorTopSlideViewController::viewWillAppear(animated);
    // The pages read the latest stored record.
    KorBusinessContext::sharedInstance().loadUserDic();
    const auto page = HandOff::RecordsPage::given();
    if (!page)
        return;
    // For example, "2" selects exchange records. A value outside 0 to 3 leaves the current page.
    // The hand-off is not cleared here.
    const qint64 index = TextNumber::leadingInteger(*page);
    if (index >= 0 && index < pageScreens().size())
        selectTabWithIndex(int(index));
}

void KorMineMainViewController::backAction()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void KorMineMainViewController::skipToRootView()
{
    HandOff::RecordsPage::clear();
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
