/*
 * Builds the invite-friends screen: four rules under a header picture, a call to invite, and a
 * 4-by-2 grid of share tiles. Tiles 1 to 6 share through ShareSdk to the platform at
 * kPlatformTypes[tile − 1]. Tile 7 shows the share URL in a QR alert, and tile 8 copies the QQ
 * share text. Each share first connects QQ and WeChat with the app's keys and sets the content for
 * every platform key, then opens the chosen platform.
 */
#include "earn/KorShare3ViewController.h"

#include "platform/Alert.h"
#include "platform/Background.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Pasteboard.h"
#include "platform/ScreenFactory.h"
#include "platform/sdk/ShareSdk.h"
#include "store/AppConfig.h"
#include "store/KorShareText.h"
#include "ui/KorUILabel.h"
#include "ui/widgets/KorAlertView.h"
#include "ui/widgets/WidgetTap.h"

#include <QLabel>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorShare3ViewController)

namespace {
const QString kShareImage = u"shareimage.png"_s;
const QColor kTileLine(240, 240, 240);
constexpr qreal kTileWidth = 80;
constexpr qreal kTileHeight = 60;
constexpr qreal kTileStep = 81;
// Tiles are 80 by 60 and advance by 81 and 61, leaving 1-point gaps that init2 fills with lines.
constexpr qreal kRowStep = 61;

const char16_t *const kRules[] = {
    u"1:注册奖0.1元,完成一个任务再奖0.5元.",
    u"2:首次兑换奖0.4元,兑换十元再奖1元.",
    u"3:一级好友完成任务奖励您20%分成.",
    u"4:二级好友完成任务奖励您10%分成.",
};

} // namespace

KorShare3ViewController::KorShare3ViewController(QObject *parent)
    : ViewController(parent)
{
}

void KorShare3ViewController::loadView()
{
    ViewController::loadView();
    QWidget *content = UiViewTop::initTopView2(view(), u"邀请好友活动"_s, this);
    Background::set(content, Qt::white);
    addHeader(content);

    auto *callBar = new QWidget(content);
    callBar->setObjectName(u"callBar"_s);
    Background::set(callBar, QColor(236, 237, 237));
    Frame::set(callBar, QRectF(0, 210, 320, 34));
    KorUILabel::make(callBar, u"callLabel"_s, QRectF(60, 6, 200, 25), 14)->setText(u"现在就邀请一个好友试试吧！"_s);

    m_view2 = new QWidget(content);
    m_view2->setObjectName(u"view2"_s);
    Frame::set(m_view2, QRectF(0, 244, 320, 230));
    // Cleared so a rebuilt view does not keep tiles from the last build; tile(n) relies on tiles
    // being appended in order 1 to 8.
    m_tiles.clear();
    addTile(1, u"朋友圈"_s, ShareSdk::iconNameForPlatform(ShareSdk::platformNameForType(kPlatformTypes[0])), true);
    addTile(2, u"微信好友"_s, ShareSdk::iconNameForPlatform(ShareSdk::platformNameForType(kPlatformTypes[1])), true);
    addTile(3, u"QQ好友"_s, ShareSdk::iconNameForPlatform(ShareSdk::platformNameForType(kPlatformTypes[2])), true);
    addTile(4, u"QQ空间"_s, ShareSdk::iconNameForPlatform(ShareSdk::platformNameForType(kPlatformTypes[3])), true);
    init2();
}

void KorShare3ViewController::addHeader(QWidget *content)
{
    auto *header = new QWidget(content);
    header->setObjectName(u"headerView"_s);
    Frame::set(header, QRectF(0, 0, 320, 190));
    // Rules start at 65 from system major version 7, else at 75, and step 25: 65, 90, 115, 140.
    const qreal first = Device::instance().systemMajorVersion() >= 7 ? 65 : 75;
    for (int i = 0; i < 4; ++i)
        KorUILabel::make(header, u"ruleLabel%1"_s.arg(i + 1), QRectF(10, first + 25 * i, 315, 25), 14)
            ->setText(QString::fromUtf16(kRules[i]));
    // The picture lies over the rules; it is see-through where they are.
    Images::imageView(content, u"topImage"_s, u"tg_top.png"_s, QRectF(0, 3, 320, 200))
        ->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KorShare3ViewController::init2()
{
    addTile(5, u"新浪微博"_s, ShareSdk::iconNameForPlatform(ShareSdk::platformNameForType(kPlatformTypes[4])), true);
    addTile(6, u"短信"_s, ShareSdk::iconNameForPlatform(ShareSdk::platformNameForType(kPlatformTypes[5])), true);
    // Tiles 7 and 8 use local icons in a smaller frame instead of platform icons.
    addTile(7, u"二维码"_s, u"barcode-2d.png"_s, false);
    addTile(8, u"复制链接"_s, u"clipboard-copy.png"_s, false);
    // The 1-point gaps between the tiles.
    for (const qreal x : {80.0, 161.0, 242.0})
        Background::line(m_view2, u"tileLine"_s, kTileLine, QRectF(x, 0, 1, kRowStep * 2));
    for (const qreal y : {60.0, 121.0})
        Background::line(m_view2, u"tileLine"_s, kTileLine, QRectF(0, y, 320, 1));
}

void KorShare3ViewController::addTile(int n, const QString &label, const QString &icon, bool sdkIcon)
{
    const int index = n - 1;
    auto *tile = new QWidget(m_view2);
    tile->setObjectName(u"tile%1"_s.arg(n));
    Background::set(tile, Qt::white);
    // Row-major, four to a row: tile 6 (index 5) sits in column 1, row 1, at (81, 61).
    Frame::set(tile, QRectF(kTileStep * (index % 4), kRowStep * (index / 4), kTileWidth, kTileHeight));
    Images::imageView(tile, u"tileIcon"_s, icon, sdkIcon ? QRectF(20, 3, 39, 39) : QRectF(26, 6, 28, 28));
    KorUILabel::make(tile, u"tileLabel"_s, QRectF(0, 40, kTileWidth, 20), 14, KorUILabel::AlignCenter)->setText(label);
    // The tap holds a guarded pointer, so a tap after the screen is gone does nothing.
    QPointer<KorShare3ViewController> self(this);
    WidgetTap::attach(tile, [self, n](QWidget *) {
        if (self)
            self->click_t(n);
    });
    m_tiles.append(tile);
}

QWidget *KorShare3ViewController::tile(int n) const
{
    // n is 1-based; outside 1 to the number of tiles built, it gives null.
    return n >= 1 && n <= m_tiles.size() ? m_tiles.at(n - 1) : nullptr;
}

void KorShare3ViewController::click_t(int tile)
{
    // Tiles 1 to 6 map to kPlatformTypes[0..5] in the order loadView and init2 added them; a
    // number outside 1 to 8 does nothing.
    if (tile >= 1 && tile <= 6) {
        showShareList1(ShareSdk::platformNameForType(kPlatformTypes[tile - 1]));
    } else if (tile == 7) {
        ViewController *shell = KorAlertView::appRootViewController();
        // The alert is parented to the app's root view controller, not to this screen.
        m_qrAlert = new KorAlertView(u"兑换成功"_s, u"请朋友扫描下方二维码   下载Lumeno"_s, shell);
        m_qrAlert->show2(KorShareText::getUrl());
    } else if (tile == 8) {
        Pasteboard::setString(KorShareText::getShareQQText());
        Alert::show(u"复制成功"_s, u"你可以通过QQ,微信分享给好友。"_s, {u"确定"_s});
    }
}

void KorShare3ViewController::showShareList1(const QString &platform)
{
    const QString url = KorShareText::getUrl();
    const AppConfig &config = AppConfig::instance();
    ShareSdk &share = ShareSdk::instance();
    // Both SDK connections are redone on every share, with the current share URL.
    share.connectQQ({config.qqAppId, config.qqAppKey, url});
    share.connectWeChat({config.weChatAppId, config.weChatAppSecret, url});

    const QString content = KorShareText::getShareQQQzoneContent();
    const QString title = KorShareText::getShareQQQzoneTitle();
    const QString weibo = KorShareText::getShareWeibo();
    // Content is set for every platform key before any one is opened; only wxsession gets the URL
    // and a resource type.
    share.setContent(u"qzone"_s, {.text = content, .title = title, .image = {}, .url = {}});
    share.setContent(u"wxsession"_s,
                     {.text = content, .title = title, .image = kShareImage, .url = url, .urlResourceType = 1});
    share.setContent(
        u"wxtimeline"_s,
        {.text = KorShareText::getShareWx(), .title = KorShareText::getShareWxTitle(), .image = {}, .url = {}});
    share.setContent(u"sina"_s, {.text = weibo, .title = {}, .image = kShareImage, .url = {}});
    share.setContent(u"qq"_s, {.text = content, .title = title, .image = {}, .url = {}});
    share.setContent(u"tencent"_s, {.text = content, .title = title, .image = kShareImage, .url = {}});
    share.setContent(u"sms"_s, {.text = weibo, .title = {}, .image = {}, .url = {}});
    share.setDefaultContent({.text = KorShareText::getShareQQText(), .title = {}, .image = kShareImage, .url = {}});

    // Nothing is rewarded for sharing from this page: the outcome is only logged.
    share.openPlatform(platform, KorAlertView::appRootViewController(), [](const ShareSdk::Response &response) {
        Log::write(u"share to %1 finished: %2"_s.arg(response.platform).arg(response.code));
    });
}

void KorShare3ViewController::backAction()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
