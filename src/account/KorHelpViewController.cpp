/*
 * Shows the beginner's help as one long wrapped label inside a vertical scroll view under a
 * UiViewTop title bar. The text is a fixed list of questions and answers with the support numbers
 * taken from AppConfig. The back button and the back-to-root notice go through PageFlipBack.
 */
#include "account/KorHelpViewController.h"

#include "account/PageFlipBack.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/ScreenFactory.h"
#include "store/AppConfig.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorHelpViewController)

namespace {
// A line limit for the label, set generously so no answer is cut.
constexpr int kMaxLines = 85;

// Built on each call, so the contact numbers are whatever AppConfig holds when the view loads.
QString helpText()
{
    const QStringList pairs{
        u"Q：Lumeno是什么？\nA：Lumeno是一款手机赚钱应用，下载体验应用、完成任务就能赚取Lumbi。"_s,
        u"Q：Lumbi有什么用？\nA：Lumbi可以兑换Q币、QQ会员、手机话费，还可以充值到支付宝和财付通。"_s,
        u"Q：Lumeno靠什么赚钱？Lumbi值多少钱？\nA：广告主为应用的安装、试用和分享付费，我们把收入的大部分以Lumbi"
        "的形式分给您。10万Lumbi价值1元。"_s,
        u"Q：赚到多少可以兑换？\nA：1元可兑换1个Q币；10元可兑换话费；20元可兑换话费或充值支付宝；50元可提现到支付宝。"_s,
        u"Q：Lumeno会泄露我的隐私吗？\nA：不会。我们只用设备标识记录您完成的任务，不读取通讯录、短信等个人资料。"_s,
        u"Q：兑换后多久到账？\nA：一般24小时内到账，节假日会有所顺延。"_s,
        u"Q：什么情况下不发放奖励？\nA：使用模拟器、刷机或山寨手机作弊的账号将被封禁，兑换不予发放。"_s,
        u"Q：安装了应用为什么没有获得Lumbi？\nA：可能是在同一任务中重复安装了同一款应用；或体验后没有回到Lumeno主界面"
        "同步Lumbi；或手机上原本就装有这款应用。"_s,
        u"Q：下载应用会消耗流量吗？\nA：会。下载需要使用网络流量，建议在Wi-Fi环境下下载。"_s,
        u"Q：遇到问题怎么联系我们？\nA：请加客服QQ：%1，或加入用户交流群：%2。"_s.arg(
            AppConfig::instance().customerServiceNumber, AppConfig::instance().userGroupNumber),
    };
    // A blank line separates each question-and-answer pair from the next.
    return pairs.join(u"\n\n"_s);
}
} // namespace

KorHelpViewController::KorHelpViewController(QObject *parent)
    : ViewController(parent)
{
    PageFlipBack::observeBackToRoot(this);
}

// A fixed scroll height rather than one measured from the text: 950 points below system 7, 880
// from system 7 on.
qreal KorHelpViewController::contentHeight() { return Device::instance().systemMajorVersion() < 7 ? 950 : 880; }

void KorHelpViewController::loadView()
{
    ViewController::loadView();
    QWidget *content = UiViewTop::initTopView2(view(), u"新手帮助"_s, this);
    // Width follows the screen, not the fixed 320 used by the other pages.
    const int width = Device::instance().screenBounds().width();

    m_myScrollView = new ScrollView(content);
    m_myScrollView->setObjectName(u"myScrollView"_s);
    // The phone's frame (screen height - 100) reaches 10 points past the content view on
    // system 7, where Qt would cut the scroll view: it ends with what shows instead.
    const qreal height = std::min<qreal>(Device::instance().screenBounds().height() - 100, content->height());
    Frame::set(m_myScrollView, QRectF(0, 0, width, height));
    m_myScrollView->setShowsVerticalScrollIndicator(true);
    m_myScrollView->setShowsHorizontalScrollIndicator(false);
    m_myScrollView->setPagingEnabled(false);
    // The content size comes from contentHeight(), not from the label, so a longer text would need
    // a larger value there.
    m_myScrollView->setContentSize(QSizeF(width, contentHeight()));

    // Placed in the scroll view's content view, so it scrolls with the content.
    m_contentLabel = new KorUILabel(QRectF(0, 0, width, kLabelHeight), Font::system(13), m_myScrollView->contentView());
    m_contentLabel->setObjectName(u"contentLabel"_s);
    // Top-aligned and inset: the answers read from the top of the page, not centred in it.
    m_contentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_contentLabel->setContentsMargins(8, 8, 8, 0);
    m_contentLabel->setWordWrap(true);
    // Wrapping with the line limit lets the whole text lay out downward inside the scrollable
    // area.
    m_contentLabel->setNumberOfLines(kMaxLines);
    m_contentLabel->setText(helpText());
}

void KorHelpViewController::backAction() { PageFlipBack::flipBack(this); }
