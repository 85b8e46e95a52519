/*
 * Shows the promotion guide as one long word-wrapped label inside a scroll view under a top bar,
 * and decides where going back leads. Going back first attaches a page-flip transition to the
 * navigation controller. It then pops one screen, unless the hand-off flag says the screen was
 * opened from the more menu. In that case it clears the spread-man flag and pops to the first
 * screen on the stack whose class name is kMoreMenu. Posting kBackToRoot pops straight to the
 * root, without animation.
 */
#include "earn/KorSpreadMethodViewController.h"

#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"
#include "platform/ScrollView.h"
#include "store/KorBusinessContext.h"
#include "store/ScreenHandOffs.h"
#include "ui/KorUILabel.h"
#include "ui/LayerTransition.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorSpreadMethodViewController)

namespace {
// A value as the phone reads a flag out of a dictionary: a flag itself, or a text that starts
// (after blanks, a sign and zeros) with Y, y, T, t or a digit 1 to 9.
bool readsAsTrue(const QVariant &value)
{
    // Flags and numbers need no parsing. A missing value is neither a bool nor a string, so it
    // reaches toLongLong and reads as 0, which is false.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() != QMetaType::QString)
        return value.toLongLong() != 0;
    const QString text = value.toString();
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // One sign is skipped, so "+1" and "-1" both read as true.
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    // Leading zeros are skipped, so "007" is judged by its '7'.
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    // A text of only blanks, a sign and zeros, such as "", " 0" or "-00", reads as false.
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    // Examples: " +0Yes" skips the blank, the sign and the zero and stops at 'Y', giving true.
    // "NO" stops at 'N', giving false. "10" stops at '1', giving true.
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}
} // namespace

KorSpreadMethodViewController::KorSpreadMethodViewController(QObject *parent)
    : ViewController(parent)
{
    // Any post of kBackToRoot, from any screen, sends this screen's navigation stack to its root.
    NotificationCenter::addObserver(this, kBackToRoot,
                                    [this](const NotificationCenter::Notification &) { skipToRootView(); });
}

QString KorSpreadMethodViewController::guideText()
{
    return u"推广要实事求是，不要夸大收益，更不要承诺做不到的事情。Lumeno的目的是让同学们利用空闲时间，"
           "轻松赚到话费和Q币。下面是大家常用的十种推广方法，供你参考。\n"
           "\n1.网盘上传。把Lumeno的安装说明和你的邀请链接写成一篇小文档，上传到各大网盘，"
           "别人搜索赚钱软件时就能看到。\n"
           "\n2.百度知道回答。在百度知道里找“手机怎么赚话费”一类的问题，认真回答你的真实体验，"
           "在回答末尾附上邀请链接。\n"
           "\n3.贴吧和论坛发帖。在学生常去的贴吧和论坛发帖，分享你的兑换记录截图，"
           "比空喊口号更有说服力。\n"
           "\n4.QQ空间推广。在QQ空间写一篇日志，讲讲你用Lumeno赚到了什么，好友看到后会主动来问。\n"
           "\n5.腾讯新浪微博推广。在微博分享你的邀请链接。每邀请一位用户奖励0.6元，"
           "好友赚到的Lumbi，系统再多奖励你20%，好友赚10元，系统多奖你2元。\n"
           "\n6.QQ好友、QQ群推广。把链接发给身边的同学和QQ群里的朋友，"
           "注意不要刷屏，以免被当成广告。\n"
           "\n7.市场评论框推广。在应用市场里给Lumeno写下真实的评论，留下你的邀请号。\n"
           "\n8.新闻评论推广。在热门新闻下面发表有内容的评论，顺带提一句你的赚钱经验。\n"
           "\n9.游戏群体推广。玩游戏的朋友最需要Q币，告诉他们用Lumeno可以免费换Q币。\n"
           "\n10.网站广告推广。如果你有自己的网站或博客，可以放上Lumeno的介绍和邀请链接。"_s;
}

void KorSpreadMethodViewController::loadView()
{
    ViewController::loadView();
    // The scroll view goes into the area below the title bar that initTopView2 returns, not into
    // the root view.
    QWidget *content = UiViewTop::initTopView2(view(), u"推广攻略"_s, this);
    const Device &device = Device::instance();
    m_myScrollView = new ScrollView(content);
    m_myScrollView->setObjectName(u"myScrollView"_s);
    // The visible height is the screen's height less 100. For example, a 480-point screen gives
    // 380.
    Frame::set(m_myScrollView, QRectF(0, 0, 320, device.screenBounds().height() - 100));
    // Systems below 7 get 80 more points of scrolling, which leaves room past the 1000-point
    // label.
    m_myScrollView->setContentSize(QSizeF(320, device.systemMajorVersion() < 7 ? 1080 : 1000));
    m_myScrollView->setPagingEnabled(false);
    m_myScrollView->setShowsVerticalScrollIndicator(true);
    m_myScrollView->show();
    m_contentLabel = new KorUILabel(QRectF(0, 0, 320, 1000), Font::system(13), m_myScrollView->contentView());
    m_contentLabel->setObjectName(u"contentLabel"_s);
    // The label is capped at 70 lines. Text that wraps beyond that would be cut off, so a longer
    // guide needs a larger cap and a taller label.
    m_contentLabel->setNumberOfLines(70);
    m_contentLabel->setWordWrap(true);
    m_contentLabel->setText(guideText());
    m_contentLabel->show();
}

void KorSpreadMethodViewController::backAction()
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    // The flip is attached before either pop, so whichever pop follows plays it.
    LayerTransition::addTo(KorConfigGlobalConfig::startAnimations(u"oglFlip"_s), nav);
    using HandOff::MoreMenuRoute;
    // The flag goes through readsAsTrue, so values such as "YES", "true" or 1 count as set. Any
    // other value, or none, simply pops one screen.
    if (!readsAsTrue(MoreMenuRoute::value(MoreMenuRoute::Flag::FromMoreMenu))) {
        nav->popViewController(true);
        return;
    }
    // Stored as "NO", which readsAsTrue reads as false.
    MoreMenuRoute::set(MoreMenuRoute::Flag::FromSpreadMan, u"NO"_s);
    const QList<ViewController *> stack = nav->viewControllers();
    for (ViewController *screen : stack) {
        // Screens are matched by their meta-object class name. The first match in the order
        // viewControllers returns is used.
        if (QLatin1String(screen->metaObject()->className()) == kMoreMenu) {
            nav->popToViewController(screen, true);
            return;
        }
    }
    // No "more" menu on this stack: one screen back, as from anywhere else.
    nav->popViewController(true);
}

void KorSpreadMethodViewController::skipToRootView()
{
    // Does nothing when the screen is not on a navigation stack.
    if (NavigationController *nav = navigationController())
        nav->popToRootViewController(false);
}
