#include "games/KorRankMainViewController.h"

#include "games/KorRankBoardViewController.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorRankMainViewController)

KorRankMainViewController::KorRankMainViewController(QObject *parent)
    : KorTopSlideViewController(parent)
{
    using Board = KorRankBoardViewController::Board;
    Attribute attribute;
    // The pages keep view tag 0: no page notification. Every page appears with the container,
    // so all four boards are fetched when the rankings appear, each by its own request: the
    // shown page's first, the others once it is drawn.
    for (const Board board : {Board::Loyalty, Board::RichMen, Board::Elite, Board::Manito})
        attribute.kTabViewControllers.append(new NavigationController(new KorRankBoardViewController(board), this));
    attribute.kTabLabels = {u" 忠诚榜"_s, u" 富豪榜"_s, u"精英周榜"_s, u"大神周榜"_s};
    attribute.kTopSlideStyle = kTopSlideStyle1;
    initWithAttribute(attribute);
    NotificationCenter::addObserver(this, kBackToRootNotification,
                                    [this](const NotificationCenter::Notification &) { skipToRootView(); });
}

void KorRankMainViewController::loadView()
{
    KorTopSlideViewController::loadView();
    // The strip and the pages lie over the title bar's content view, which stays unused.
    UiViewTop::initTopView2(view(), u"达人榜"_s, this);
}

void KorRankMainViewController::backAction()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void KorRankMainViewController::skipToRootView()
{
    if (NavigationController *nav = navigationController())
        nav->popToRootViewController(false);
}
