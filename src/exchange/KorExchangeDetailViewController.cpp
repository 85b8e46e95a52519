/*
 * The order form for one reward, reached from a catalogue screen. loadView takes the pending
 * ExchangeOrder hand-off, builds fixed-frame controls, then fills the description, field caption,
 * button tag, keyboard and prefill from the kTypes row matching the hand-off's catalogue name. A
 * tap on the order button runs confirmAction's local checks, then a confirmation alert, then
 * sendOrder, which passes the account, withdraw id and price to the shared OrderModel. The model's
 * orderAccepted signal brings up a success pop-up whose share button posts to kSharePlatform; a
 * reply with code 200 claims the share reward through the model.
 */
#include "exchange/KorExchangeDetailViewController.h"

#include "exchange/KorBusinessValueCheck.h"
#include "exchange/KorConfigDictUtil.h"
#include "exchange/model/OrderModel.h"
#include "net/Reply.h"
#include "platform/Alert.h"
#include "platform/Background.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/ViewTag.h"
#include "platform/sdk/ShareSdk.h"
#include "protocol/ApiNames.h"
#include "store/AppConfig.h"
#include "store/KorBusinessContext.h"
#include "store/KorShareText.h"
#include "store/ScreenHandOffs.h"
#include "store/UserRecord.h"
#include "ui/KorUILabel.h"
#include "ui/KorUITextField.h"
#include "ui/widgets/KorAlertView.h"

#include <QLabel>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorExchangeDetailViewController)

namespace {
const QString kCheckTitle = Reply::kNoticeTitle;
const QString kPointsShort = u"您的可用Lumbi不够！"_s;
const QString kAccountsDiffer = u"两次输入的账号不一致，请重新输入"_s;
const QString kAccountTooShort = u"您输入的兑换账号布正确"_s;
const QString kBadAlipayAccount = u"您输入的支付宝账户格式不正确"_s;
const QString kDeliveryNote = u"工作日18:00点之前兑换当天到账，18:00后兑换第二天到账。周末和节假日正常付款。"_s;
const QString kAppleNote = u"提示:提交后，官方会有专人与您联系，确认收货信息。"_s;
const QString kShareImage = u"shareimage.png"_s;
// An account shorter than six characters fails, whatever its reward type.
constexpr int kShortestAccount = 6;
// An Alipay account of exactly 11 characters passes without the e-mail check.
constexpr int kAlipayMobileLength = 11;
const QColor kBoxColour(50, 200, 100);

// Chooses what fills the description's placeholders: the item name itself, or a value looked up in
// KorConfigDictUtil for that item.
enum class Describe { Item, Alipay, Tenpay, Apple };

// One row per catalogue screen, keyed by the screen's class name; prefill is a reference to a
// UserField key, not a copy of it.
struct RewardType {
    const char16_t *screen;
    const char16_t *description;
    Describe describe;
    const char16_t *fieldLabel;
    int tag;
    const QString &prefill;
    bool numberPad;
    int maxLength;
};

// Tags run 0 to 5 in table order and go onto the order button; tag 3 is the Alipay row and must
// stay equal to kAlipayTag. The table order differs from the main tab's button order, so these
// tags are not button tags.
const RewardType kTypes[] = {
    {u"KorExchangeQBViewController", u"%1，兑换后帮您代充，请填写QQ号，一个工作日到账", Describe::Item, u"请输入QQ号:",
     0, UserField::qq, true, 0},
    {u"KorExchangeQQBusiViewController", u"腾讯%1，兑换后帮您代充，请填写QQ号，审核通过后5分钟到账", Describe::Item,
     u"请输入QQ号:", 1, UserField::qq, true, 0},
    {u"KorExchangeCallFeeViewController", u"%1，兑换后帮您代充，请填写手机号，一个工作日到账", Describe::Item,
     u"请输入手机号:", 2, UserField::mobile, true, 11},
    {u"KorExchangeAlipayViewController", u"%1到支付宝，请填写支付宝账号，一个工作日到账", Describe::Alipay,
     u"支付宝账号:", 3, UserField::alipay, false, 0},
    {u"KorExchangeCFTViewController", u"%1到财付通，请填写财付通账号，一个工作日到账", Describe::Tenpay, u"财付通账号:",
     4, UserField::qq, false, 0},
    {u"KorExchangeAppleProViewController", u"%1国行原价RMB%2,详细配置请参看苹果官方网站。", Describe::Apple,
     u"请输入手机号:", 5, UserField::mobile, true, 11},
};

// Linear search by exact class name; an unknown catalogue gives nullptr.
const RewardType *rewardType(const QString &screen)
{
    for (const RewardType &t : kTypes)
        if (screen == QStringView(t.screen))
            return &t;
    return nullptr;
}

// The invitation link of the signed-in user: the id in base 32 under the web site's root.
} // namespace

// The keyboard helper is set once here; textFieldDidBeginEditing and textFieldShouldReturn only
// forward to it.
KorExchangeDetailViewController::KorExchangeDetailViewController(QObject *parent)
    : ViewController(parent)
    , m_keyboard({.homeX = 0, .extraRaise = 0, .homeOnSmallOverlap = true, .homeOnReturn = true})
{
    OrderModel &model = sharedModel<OrderModel>();
    // The new record prefills the fields; the user orders again by hand.
    connect(&model, &FeatureModel::reloggedIn, this, [this] { rebuildView(); });
    connect(&model, &OrderModel::orderAccepted, this, &KorExchangeDetailViewController::orderAccepted);
}

KorExchangeDetailViewController::~KorExchangeDetailViewController() = default;

// Divides by 10,000 and prints up to 12 significant digits with no trailing zeros: 1050000 gives
// "(105万)", 15000 gives "(1.5万)".
QString KorExchangeDetailViewController::priceText(qint32 points)
{
    return u"(%1万)"_s.arg(QString::number(points / 10000.0, 'g', 12));
}

// The hand-off is taken before any control is built, because addContentView and applyRewardType
// both read m_itemName and m_screenName.
void KorExchangeDetailViewController::loadView()
{
    ViewController::loadView();
    m_content = UiViewTop::initTopView2(view(), u"兑换"_s, this);
    Background::set(view(), QColor(236, 236, 236));
    KorBusinessContext::sharedInstance().loadUserDic();
    const HandOff::ExchangeOrder order = HandOff::ExchangeOrder::taken();
    m_itemName = order.itemName;
    m_screenName = order.catalogue;
    // What is charged, not the catalogue's rounded text: nobody pays more than the form shows.
    const qint32 price = KorConfigDictUtil::getExchangePointValue(m_itemName);
    // An item with no positive configured price falls back to the catalogue's own price text from
    // the hand-off.
    m_shownPriceText = price > 0 ? priceText(price) : order.lumbiValue;
    addContentView();
    applyRewardType();
}

// Lays out a 300-wide column at x 10. The price box is two horizontal rules at y 110 and 140 and
// three vertical ones at x 10, 160 and 310, giving two 150-wide cells for the caption and the
// price.
void KorExchangeDetailViewController::addContentView()
{
    QWidget *content = m_content;
    KorUILabel::make(content, u"itemNameLabel"_s, QRectF(10, 10, 300, 30), 16, KorUILabel::AlignCenter)
        ->setText(m_itemName);

    auto *line = new QLabel(content);
    line->setObjectName(u"horizontalLine"_s);
    line->setScaledContents(true);
    line->setPixmap(Images::image(u"horizontal_line.png"_s));
    Frame::set(line, QRectF(-30, 50, 400, 1));

    m_description = KorUILabel::make(content, u"descriptionLabel"_s, QRectF(10, 60, 300, 40), 14);
    m_description->setWordWrap(true);
    m_description->setNumberOfLines(2);

    Background::line(content, u"priceBoxLine"_s, kBoxColour, QRectF(10, 110, 300, 1));
    Background::line(content, u"priceBoxLine"_s, kBoxColour, QRectF(10, 140, 300, 1));
    for (const qreal x : {10.0, 160.0, 310.0})
        Background::line(content, u"priceBoxLine"_s, kBoxColour, QRectF(x, 110, 1, 30));
    KorUILabel::make(content, u"priceCaptionLabel"_s, QRectF(10, 110, 150, 30), 14, KorUILabel::AlignCenter)
        ->setText(u"兑换需要Lumbi"_s);
    KorUILabel::make(content, u"priceLabel"_s, QRectF(160, 110, 150, 30), 14, KorUILabel::AlignCenter)
        ->setText(m_shownPriceText);

    m_fieldLabel = KorUILabel::make(content, u"fieldLabel"_s, QRectF(10, 150, 100, 30), 13);
    KorUILabel::make(content, u"againLabel"_s, QRectF(10, 190, 100, 30), 13)->setText(u"再次输入确认:"_s);

    m_accountNO = new KorUITextField(this, QRectF(120, 150, 160, 30), content);
    m_accountNO->setObjectName(u"accountNO"_s);
    m_accountNOAgain = new KorUITextField(this, QRectF(120, 190, 160, 30), content);
    m_accountNOAgain->setObjectName(u"accountNOAgain"_s);

    m_orderButton = new Button(content);
    m_orderButton->setObjectName(u"orderButton"_s);
    Frame::set(m_orderButton, QRectF(80, 240, 160, 40));
    m_orderButton->setBackgroundImages(Images::image(u"300_80_A.png"_s), Images::image(u"300_80_B.png"_s));
    KorUILabel *title =
        KorUILabel::make(m_orderButton, u"orderButtonLabel"_s, QRectF(0, 0, 160, 40), 17, KorUILabel::AlignCenter);
    title->setTextColor(Qt::white);
    // Lets taps on the label reach the button underneath.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    title->setText(u"兑换"_s);
    // The tag is read at click time, so it is whatever applyRewardType set last.
    connect(m_orderButton, &Button::clicked, this, [this] {
        if (m_orderButton)
            confirmAction(ViewTag::of(m_orderButton));
    });

    m_declare1 = KorUILabel::make(content, u"declare1"_s, QRectF(10, 290, 300, 40), 14);
    m_declare1->setTextColor(Qt::red);
    m_declare1->setWordWrap(true);
    m_declare1->setNumberOfLines(2);
    // The default note; the Apple type replaces it.
    m_declare1->setText(kDeliveryNote);
}

// Must run after addContentView, since it writes into the labels, fields and button made there.
void KorExchangeDetailViewController::applyRewardType()
{
    const RewardType *type = rewardType(m_screenName);
    // An unknown catalogue leaves the description and field caption empty and gives the button tag
    // 0, the same tag as the first row of kTypes.
    if (!type) {
        ViewTag::set(m_orderButton, 0);
        return;
    }
    const QString format = QString::fromUtf16(type->description);
    switch (type->describe) {
    case Describe::Item:
        m_description->setText(format.arg(m_itemName));
        break;
    case Describe::Alipay:
        m_description->setText(format.arg(KorConfigDictUtil::getAplipayValue(m_itemName)));
        break;
    case Describe::Tenpay:
        m_description->setText(format.arg(KorConfigDictUtil::getCaiFuTongValue(m_itemName)));
        break;
    case Describe::Apple:
        // Two placeholders: %1 is the item name and %2 the configured product value.
        m_description->setText(format.arg(m_itemName, KorConfigDictUtil::getAppleProductValue(m_itemName)));
        m_declare1->setText(kAppleNote);
        break;
    }
    m_fieldLabel->setText(QString::fromUtf16(type->fieldLabel));
    ViewTag::set(m_orderButton, type->tag);
    // An absent field in the user record prefills with an empty string.
    const QString prefill = UserRecord::current().text(type->prefill).value_or(QString());
    // Both fields get the same setup and text, so a prefilled account already matches its
    // confirmation.
    for (KorUITextField *field : {m_accountNO.data(), m_accountNOAgain.data()}) {
        field->setKeyboardType(type->numberPad ? TextField::KeyboardType::NumberPad : TextField::KeyboardType::Default);
        field->setLength(type->maxLength);
        field->setText(prefill);
    }
}

// The charged points and withdraw id are read again on every appearance; confirmAction and
// sendOrder use these values.
void KorExchangeDetailViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    sharedModel<OrderModel>().noteAppearance();
    m_exchangedSuccessNeedLumbi = KorConfigDictUtil::getExchangePointValue(m_itemName);
    m_withdrawType = KorConfigDictUtil::getExchangeIDValue(m_itemName);
}

void KorExchangeDetailViewController::showCheckFailure(const QString &message)
{
    Alert::show(kCheckTitle, message, {Reply::kOk});
}

// The checks run in a fixed order and the first failure alerts and stops: balance, then match,
// then length, then the Alipay format. For example, 900000 available against a price of 1050000
// stops at the balance, whatever was typed.
void KorExchangeDetailViewController::confirmAction(int senderTag)
{
    // The balance as booked now: an earlier order from this form has already been taken off.
    const qint64 available = UserRecord::reloaded().availablePoints();
    // A field that is gone reads as empty, which passes the match check but fails the length
    // check.
    const QString account = m_accountNO ? m_accountNO->text() : QString();
    const QString again = m_accountNOAgain ? m_accountNOAgain->text() : QString();
    if (available < m_exchangedSuccessNeedLumbi) {
        showCheckFailure(kPointsShort);
        return;
    }
    if (account != again) {
        showCheckFailure(kAccountsDiffer);
        return;
    }
    if (account.size() < kShortestAccount) {
        showCheckFailure(kAccountTooShort);
        return;
    }
    // A 10-character Alipay account passes only if isValidEmail accepts it.
    if (senderTag == kAlipayTag && account.size() != kAlipayMobileLength
        && !KorBusinessValueCheck::isValidEmail(account)) {
        showCheckFailure(kBadAlipayAccount);
        return;
    }
    execuiteBusiness();
}

// Button 0 is the OK button; only it sends the order. The QPointer guard drops the answer if the
// form is destroyed while the alert is open.
void KorExchangeDetailViewController::execuiteBusiness()
{
    const QString account = m_accountNO ? m_accountNO->text() : QString();
    QPointer<KorExchangeDetailViewController> self(this);
    m_uiAlertView =
        Alert::show(u"兑换确认"_s, u"本次兑换账号为："_s + account, {Reply::kOk, u"取消"_s}, [self](int index) {
            if (self && index == 0)
                self->sendOrder();
        });
}

// The withdraw id is looked up again and the account is read from the field now; the price is the
// one stored at the last appearance.
void KorExchangeDetailViewController::sendOrder()
{
    m_withdrawType = KorConfigDictUtil::getExchangeIDValue(m_itemName);
    const QString account = m_accountNO ? m_accountNO->text() : QString();
    sharedModel<OrderModel>().placeOrder({account, m_withdrawType, m_exchangedSuccessNeedLumbi});
}

void KorExchangeDetailViewController::executeLoginAction() { sharedModel<OrderModel>().executeLoginAction(); }

void KorExchangeDetailViewController::httpOk(const HttpResult &result) { sharedModel<OrderModel>().httpOk(result); }

// Any earlier success pop-up is dismissed first, so at most one stays open.
void KorExchangeDetailViewController::orderAccepted(int rewardTypeCode)
{
    if (m_successAlert)
        m_successAlert->dismissAlert();
    m_successAlert = new KorAlertView(u"兑换成功"_s, u"兑换成功!分享到微信朋友圈还有机会获得1万Lumbi"_s, std::nullopt,
                                      u"立刻分享"_s, KorAlertView::appRootViewController());
    QPointer<KorExchangeDetailViewController> self(this);
    m_successAlert->rightBlock = [self] {
        if (self)
            self->showShareList1();
    };
    m_successAlert->show(rewardTypeCode);
}

// Registers both share services with the app's keys and the share URL before posting to
// kSharePlatform.
void KorExchangeDetailViewController::showShareList1()
{
    const QString url = KorShareText::getUrl();
    const AppConfig &config = AppConfig::instance();
    ShareSdk &share = ShareSdk::instance();
    share.connectQQ({config.qqAppId, config.qqAppKey, url});
    share.connectWeChat({config.weChatAppId, config.weChatAppSecret, url});
    share.setContent(
        kSharePlatform,
        {.text = KorShareText::getShareWx(), .title = KorShareText::getShareWxTitle(), .image = {}, .url = {}});
    QPointer<KorExchangeDetailViewController> self(this);
    share.post({kSharePlatform}, {.text = KorShareText::getShareWx(), .title = {}, .image = kShareImage, .url = {}},
               [self](const ShareSdk::Response &response) {
                   // The pop-up is dismissed whatever the response; only code 200 claims the
                   // reward.
                   if (!self)
                       return;
                   if (self->m_successAlert)
                       self->m_successAlert->dismissAlert();
                   if (response.code == 200)
                       self->excecuteTransctionForFinishedTheScoreWall();
               });
}

void KorExchangeDetailViewController::excecuteTransctionForFinishedTheScoreWall()
{
    sharedModel<OrderModel>().claimShareReward();
}

void KorExchangeDetailViewController::textFieldDidBeginEditing(TextField *field)
{
    m_keyboard.beginEditing(view(), field);
}

bool KorExchangeDetailViewController::textFieldShouldReturn(TextField *field)
{
    return m_keyboard.shouldReturn(view(), field);
}

// Outside a navigation controller the back button does nothing.
void KorExchangeDetailViewController::backAction()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
