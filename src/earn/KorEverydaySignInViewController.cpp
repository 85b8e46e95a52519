/*
 * Runs the daily sign-in screen: a header with the rules, a sign-in button and a line showing
 * sign-in days and level, and a scrolling grid of level gifts built from Protocol::kLevelGifts,
 * each with its claim button. Signing in first asks for a choice between a plain sign-in, which
 * goes straight to the model, and a QQ-zone share, which signs in with the bonus only when the
 * platform reports success. All requests go through the shared SignInModel. Its giftsClaimed
 * signal marks the gifts, and its rewarded and reloggedIn signals re-run viewWillAppear, which
 * reloads the user record to refresh the day and level line.
 */
#include "earn/KorEverydaySignInViewController.h"

#include "app/AppNavigation.h"
#include "earn/model/SignInModel.h"
#include "net/Reply.h"
#include "platform/Alert.h"
#include "platform/Background.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/ScrollView.h"
#include "platform/ViewTag.h"
#include "platform/sdk/ShareSdk.h"
#include "protocol/ApiNames.h"
#include "protocol/DailyRewards.h"
#include "store/AppConfig.h"
#include "store/KorShareText.h"
#include "store/UserRecord.h"
#include "ui/KorUILabel.h"
#include "ui/MyTabBarViewController.h"

#include <algorithm>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorEverydaySignInViewController)

namespace {
const QColor kLineColour(50, 200, 100);
// The platform key used both for the QQ-zone share content and to open that share.
const QString kQzone = u"qzone"_s;
// The claim label reads kClaim while a gift can still be taken and kClaimed once the model reports
// it taken.
const QString kClaim = u"领取"_s;
const QString kClaimed = u"已领取"_s;
// The height of one gift row; it sets each row's position and the scroll content's height.
constexpr int kRowHeight = 30;

// Makes a button that shows one image normally and the other while pressed.
Button *imageButton(QWidget *parent, const QString &name, const QRectF &frame, const QString &normal,
                    const QString &pressed)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    Frame::set(button, frame);
    button->setBackgroundImages(Images::image(normal), Images::image(pressed));
    return button;
}

SignInModel &model() { return sharedModel<SignInModel>(); }

// The record's field as it is stored: a number shows as its digits, a text as it is.
QString storedText(const UserRecord &record, const QString &field) { return record.text(field).value_or(QString()); }
} // namespace

KorEverydaySignInViewController::KorEverydaySignInViewController(QObject *parent)
    : ViewController(parent)
{
    SignInModel &signIn = model();
    // Claimed gifts are marked as soon as the model reports them, whether or not the screen is
    // visible.
    connect(&signIn, &SignInModel::giftsClaimed, this, &KorEverydaySignInViewController::showClaimed);
    // After a reward the screen runs its appearance steps again, so the day and level line is
    // re-read from the reloaded record.
    connect(&signIn, &SignInModel::rewarded, this, [this] { viewWillAppear(true); });
    connect(&signIn, &FeatureModel::reloggedIn, this, [this] { viewWillAppear(false); });
}

KorEverydaySignInViewController::~KorEverydaySignInViewController() = default;

void KorEverydaySignInViewController::loadView()
{
    ViewController::loadView();
    QWidget *content = UiViewTop::initTopView2(view(), u"每日签到"_s, this);
    const QSize screen = Device::instance().screenBounds();
    auto *header = new QWidget(content);
    header->setObjectName(u"headerView"_s);
    // The header is 190 points high; the body starts right below it and is the screen height less
    // 290 tall, so a 568-point screen gives a 278-point body.
    Frame::set(header, QRectF(0, 0, screen.width(), 190));
    auto *body = new QWidget(content);
    body->setObjectName(u"bodyView"_s);
    Frame::set(body, QRectF(0, 190, screen.width(), screen.height() - 290));
    buildHeader(header);
    buildBody(body);
}

void KorEverydaySignInViewController::buildHeader(QWidget *header)
{
    const QSize screen = Device::instance().screenBounds();
    auto *icon = new QLabel(header);
    icon->setObjectName(u"iconView"_s);
    icon->setScaledContents(true);
    icon->setPixmap(Images::image(u"icon_qiandao.png"_s));
    Frame::set(icon, QRectF(20, 30, 40, 40));
    KorUILabel::make(header, u"titleLabel"_s, QRectF(70, 20, 190, 40), 16)->setText(u"每日签到升级送礼包"_s);
    KorUILabel *value = KorUILabel::make(header, u"valueLabel"_s, QRectF(70, 40, 100, 40), 14);
    value->setTextColor(kLineColour);
    value->setText(u"50万+"_s);

    auto *line = new QLabel(header);
    line->setObjectName(u"horizontalLine"_s);
    line->setScaledContents(true);
    line->setPixmap(Images::image(u"horizontal_line.png"_s));
    Frame::set(line, QRectF(0, 82, screen.width(), 1));

    KorUILabel *rules = KorUILabel::make(header, u"rulesLabel"_s, QRectF(20, 90, 300, 60), 14);
    rules->setWordWrap(true);
    rules->setNumberOfLines(3);
    rules->setText(
        u"每日签到，可立即奖励2000Lumbi。同时签到可以提升等级，等级=签到天数/3+1，升级后可以领取对应等级礼包奖励哦！"_s);

    m_signInButton = imageButton(header, u"signInButton"_s, QRectF(20, 150, 60, 30), u"signin_unselected.png"_s,
                                 u"signin_selected.png"_s);
    connect(m_signInButton, &Button::clicked, this, &KorEverydaySignInViewController::signInBtnAction);

    m_signInInfo = KorUILabel::make(header, u"signInInfo"_s, QRectF(120, 150, 200, 30), 14);
    m_signInInfo->setTextColor(Qt::red);
}

void KorEverydaySignInViewController::buildBody(QWidget *body)
{
    const QSize screen = Device::instance().screenBounds();
    m_horizontalView = new QWidget(body);
    m_horizontalView->setObjectName(u"horizontalView"_s);
    Background::set(m_horizontalView, QColor(90, 200, 150));
    Frame::set(m_horizontalView, QRectF(10, 0, 298, 30));
    // Lines at the edges of the three 100-point columns, with the last one at 298 to stay inside
    // the 298-wide strip.
    for (const qreal x : {0.0, 100.0, 200.0, 298.0})
        Background::line(m_horizontalView, u"gridLine"_s, kLineColour, QRectF(x, 0, 1, 30));
    const QStringList captions{u"等级数"_s, u"奖励Lumbi"_s, u"领取奖励"_s};
    // Caption c sits at x = 100·c, so the three captions line up with the columns of the gift grid
    // below.
    for (int c = 0; c < captions.size(); ++c) {
        KorUILabel *caption =
            KorUILabel::make(m_horizontalView, u"caption"_s, QRectF(100 * c, 5, 100, 20), 13, KorUILabel::AlignCenter);
        caption->setTextColor(Qt::white);
        caption->setText(captions.at(c));
    }

    m_myScrollView = new ScrollView(body);
    m_myScrollView->setObjectName(u"myScrollView"_s);
    Background::set(m_myScrollView, Qt::white);
    // The phone lets the list reach under the tab bar; Qt would cut its last rows off there,
    // so it ends where the screen's content does and every row still scrolls into view.
    const qreal inSight = body->parentWidget()->height() - body->y() - 30;
    // For example, a 504-point content area with the body at y 190 leaves 504 − 190 − 30 = 284,
    // while a 568-point screen allows 568 − 300 = 268, so the list is 268 points high.
    Frame::set(m_myScrollView, QRectF(10, 30, 300, std::min<qreal>(screen.height() - 300, inSight)));
    // The content is one row per counted gift plus 20 points of space below the last row.
    m_myScrollView->setContentSize(QSizeF(300, allContentCount * kRowHeight + 20));
    m_myScrollView->setShowsVerticalScrollIndicator(true);
    m_myScrollView->setPagingEnabled(false);
    QWidget *rows = m_myScrollView->contentView();

    // Each gift's tag fixes its row: the bottom line lies at 30·(tag + 1) and the texts 25 points
    // above it, so tag 0 has its line at 30 and its labels at 5.
    for (const Protocol::LevelGift &gift : Protocol::kLevelGifts) {
        const int i = gift.tag;
        const qreal y = kRowHeight * (i + 1);
        Background::line(rows, u"gridLine"_s, kLineColour, QRectF(0, y, 299, 1));
        KorUILabel::make(rows, u"levelLabel"_s, QRectF(0, y - 25, 100, 20), 12, KorUILabel::AlignCenter)
            ->setText(QString::number(gift.level));
        KorUILabel::make(rows, u"rewardLabel"_s, QRectF(100, y - 25, 100, 20), 12, KorUILabel::AlignCenter)
            ->setText(QString::number(gift.reward));
        Button *button = imageButton(rows, u"claimButton%1"_s.arg(i), QRectF(220, y - 25, 60, 20), u"150_80_A.png"_s,
                                     u"150_80_B.png"_s);
        ViewTag::set(button, i);
        // The lambda captures the tag, so each button claims its own gift.
        connect(button, &Button::clicked, this, [this, i] { getScoreBtnAction(i); });
        KorUILabel *label =
            KorUILabel::make(button, u"claimLabel%1"_s.arg(i), QRectF(0, 0, 60, 20), 12, KorUILabel::AlignCenter);
        label->setTextColor(Qt::white);
        // The label lets mouse events pass through, so a tap on its text still reaches the button
        // underneath.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The label's tag is the gift tag offset by kGiftTaskIdBase, which keeps it apart from the
        // button's own tag.
        ViewTag::set(label, i + Protocol::kGiftTaskIdBase);
        // Both lists are filled in kLevelGifts order, and showClaimed looks entries up by position
        // using the numbers the model reports; value() returns null past the end, and that case is
        // skipped.
        m_allLabels.append(label);
        m_claimButtons.append(button);
    }
    for (const qreal x : {0.0, 100.0, 200.0, 298.0})
        Background::line(rows, u"gridLine"_s, kLineColour, QRectF(x, 0, 1, allContentCount * kRowHeight));
}

void KorEverydaySignInViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The record is reloaded on every appearance; a field missing from the record shows as empty
    // text.
    const UserRecord record = UserRecord::reloaded();
    if (m_signInInfo)
        m_signInInfo->setText(u"您的签到天数:%1,等级:%2"_s.arg(storedText(record, UserField::signCount),
                                                               storedText(record, UserField::level)));
    model().appeared();
}

void KorEverydaySignInViewController::signInBtnAction()
{
    // The alert answers later, so the callback first checks that the screen still exists and does
    // nothing if it has been destroyed.
    QPointer<KorEverydaySignInViewController> self(this);
    Alert::show(Reply::kNoticeTitle, u"普通签到奖励2000Lumbi,签到分享到qq空间奖励3000Lumbi"_s,
                {u"普通签到"_s, u"签到并分享"_s}, [self](int index) {
                    if (self)
                        self->signInChoice(index);
                });
}

void KorEverydaySignInViewController::signInChoice(int buttonIndex)
{
    // Button 0 signs in plainly; any other answer goes to the share path.
    if (buttonIndex == 0)
        model().signIn(false);
    else
        showShareList1();
}

void KorEverydaySignInViewController::showShareList1()
{
    const QString url = KorShareText::getUrl();
    const AppConfig &config = AppConfig::instance();
    ShareSdk &share = ShareSdk::instance();
    // QQ and WeChat are set up with the app's IDs from AppConfig and the same share URL before any
    // share opens.
    share.connectQQ({config.qqAppId, config.qqAppKey, url});
    share.connectWeChat({config.weChatAppId, config.weChatAppSecret, url});
    const QString image = u"shareimage.png"_s;
    // The QQ-zone share gets its own text and title; the default content, with the share image,
    // applies to every other platform.
    share.setContent(kQzone, {.text = KorShareText::getShareQQQzoneContent(),
                              .title = KorShareText::getShareQQQzoneTitle(),
                              .image = {},
                              .url = {}});
    share.setDefaultContent({.text = KorShareText::getShareQQText(), .title = {}, .image = image, .url = {}});
    // The share UI opens over the tab shell rather than over this screen.
    ViewController *shell = AppNavigation::tabs();
    // Only a share the platform confirms signs in with the share's bonus.
    QPointer<KorEverydaySignInViewController> self(this);
    share.openPlatform(kQzone, shell, [self](const ShareSdk::Response &response) {
        Log::write(u"share finished: code %1"_s.arg(response.code));
        if (!self)
            return;
        // Only response code 200 counts as a confirmed share; any other code shows a failure
        // notice and does not sign in.
        if (response.code == 200)
            model().signIn(true);
        else
            Reply::showNotice(u" 分享失败"_s);
    });
}

void KorEverydaySignInViewController::getScoreBtnAction(int tag) { model().claimGift(tag); }

void KorEverydaySignInViewController::executeLoginAction() { model().executeLoginAction(); }

void KorEverydaySignInViewController::httpOk(const HttpResult &result) { model().httpOk(result); }

void KorEverydaySignInViewController::showClaimed(const QList<int> &gifts)
{
    // Each reported gift gets the claimed text and a disabled button; a number with no matching
    // entry is skipped.
    for (const int gift : gifts) {
        if (KorUILabel *label = m_allLabels.value(gift))
            label->setText(kClaimed);
        if (Button *button = m_claimButtons.value(gift))
            button->setEnabled(false);
    }
    // Afterwards, every label still empty gets the claim text, and labels already set keep their
    // text; for example, with gifts {0, 2} reported among four, labels 0 and 2 read kClaimed and
    // labels 1 and 3 read kClaim.
    for (KorUILabel *label : std::as_const(m_allLabels))
        if (label && label->text().isEmpty())
            label->setText(kClaim);
}

void KorEverydaySignInViewController::backAction()
{
    // Pops only this screen, and only when it is on a navigation stack.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
