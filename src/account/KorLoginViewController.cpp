#include "account/KorLoginViewController.h"

#include "platform/TextField.h"
#include "app/KorAppDelegate.h"
#include "app/SignInRecord.h"
#include "net/HttpUtil.h"
#include "net/LoginRequests.h"
#include "platform/Alert.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/TextNumber.h"
#include "platform/ViewTag.h"
#include "store/AppConfig.h"
#include "store/JsonValue.h"
#include "store/KorConfigDeviceInfo.h"
#include "ui/AppColors.h"
#include "ui/KorUILabel.h"
#include "ui/KorUITextField.h"
#include "ui/widgets/WidgetTap.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorLoginViewController)

namespace {
const QString kRetrievePassword = u"users/retrievePassword"_s;
const QColor kOrange(255, 127, 0);

QString lockedAccountMessage()
{
    return u"帐号被临时锁定，请咨询客服QQ"_s + AppConfig::instance().customerServiceNumber;
}

void showFormError(const QString &message) { Alert::show(u"错误"_s, message, {u"确定"_s}); }
} // namespace

KorLoginViewController::KorLoginViewController()
    : m_keyboard({.homeX = 0, .extraRaise = layoutShift(), .homeOnSmallOverlap = false, .homeOnReturn = false})
{
}

int KorLoginViewController::layoutShift()
{
    const QString version = Device::instance().systemVersion();
    return TextNumber::leadingInteger(QStringView(version).left(1)) < 7 ? 20 : 0;
}

void KorLoginViewController::loadView()
{
    const QSize screen = Device::instance().screenBounds();
    const int dy = -layoutShift();
    auto *view = new QWidget;
    view->resize(screen);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, AppColors::background());
    view->setPalette(palette);

    auto *bar = new QWidget(view);
    bar->setObjectName(u"titleBar"_s);
    bar->setGeometry(0, 20 + dy, 420, 44);
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, AppColors::bar());
    bar->setPalette(barPalette);
    auto *title = new KorUILabel(QRectF(0, 0, 320, 44), KorUILabel::Size{20}, KorUILabel::AlignCenter,
                                 QColor(Qt::white), bar);
    title->setText(u"Lumeno登录"_s);

    auto makeField = [&](qreal y, const QString &name, const QString &placeholder) {
        auto *field = new KorUITextField(this, QRectF(30, y + dy, 260, 30), view);
        field->setObjectName(name);
        field->setBackgroundImage(Images::image(u"myTextfield.png"_s));
        field->setPlaceholderText(placeholder);
        field->setBorderStyle(TextField::BorderStyle::RoundedRect);
        return field;
    };
    userPhone = makeField(94, u"userPhone"_s, u"账号:手机号"_s);
    userPhone->setKeyboardType(TextField::KeyboardType::NumberPad);
    userPassword = makeField(134, u"userPassword"_s, u"密码:"_s);
    userPassword->setSecureTextEntry(true);

    auto makeBox = [&](qreal x, int tag, const QString &name, const QString &caption) {
        auto *box = new Button(view);
        box->setObjectName(name);
        box->setGeometry(int(x), 174 + dy, 30, 30);
        ViewTag::set(box, tag);
        box->setImage(Images::image(u"cb_glossy_on.png"_s), Button::Normal);
        connect(box, &Button::clicked, this, [this, box] { btnAction(box); });
        auto *label = new KorUILabel(QRectF(x + 30, 174 + dy, 60, 30), KorUILabel::Size{14}, AppColors::systemGray(),
                                     view);
        label->setText(caption);
        return box;
    };
    rememberPhone = makeBox(30, kRememberPhoneTag, u"rememberPhone"_s, u"记住账号"_s);
    rememberPassword = makeBox(150, kRememberPasswordTag, u"rememberPassword"_s, u"记住密码"_s);

    loginBtn = new Button(view);
    loginBtn->setObjectName(u"loginBtn"_s);
    loginBtn->setGeometry(30, 234 + dy, 260, 40);
    ViewTag::set(loginBtn, kLoginTag);
    loginBtn->setBackgroundImage(Images::image(u"300_80_A.png"_s), Button::Normal);
    loginBtn->setBackgroundImage(Images::image(u"300_80_B.png"_s), Button::Highlighted);
    loginBtn->setBackgroundImage(Images::image(u"300_80_B.png"_s), Button::Selected);
    auto *loginCaption = new KorUILabel(QRectF(0, 0, 260, 40), KorUILabel::Size{16}, KorUILabel::AlignCenter,
                                        QColor(Qt::white), loginBtn);
    loginCaption->setText(u"登录"_s);
    loginCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(loginBtn, &Button::clicked, this, [this] { btnAction(loginBtn); });

    auto makeTapLabel = [&](qreal x, int tag, const QString &name, const QString &caption) {
        auto *label = new KorUILabel(QRectF(x, 294 + dy, 60, 20), KorUILabel::Size{14}, KorUILabel::AlignRight, kOrange,
                                     view);
        label->setObjectName(name);
        label->setText(caption);
        ViewTag::set(label, tag);
        return label;
    };
    findPassword = makeTapLabel(95, kFindPasswordTag, u"findPassword"_s, u"找回密码"_s);
    WidgetTap::attach(findPassword, [this](QWidget *) { findPasswordGesture(); });
    auto *divider = new QWidget(view);
    divider->setGeometry(160, 294 + dy, 1, 20);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, kOrange);
    divider->setPalette(dividerPalette);
    aKeyRegister = makeTapLabel(165, kRegisterTag, u"aKeyRegister"_s, u"一键注册"_s);
    WidgetTap::attach(aKeyRegister, [this](QWidget *) { akeyRegistgerGesture(); });

    const AppConfig &config = AppConfig::instance();
    auto *service = new KorUILabel(QRectF(0, 364 + dy, 320, 20), KorUILabel::Size{14}, KorUILabel::AlignCenter,
                                   AppColors::accent(), view);
    service->setObjectName(u"serviceLine"_s);
    service->setText(u"客服QQ:"_s + config.customerServiceNumber);
    auto *group = new KorUILabel(QRectF(0, 384 + dy, 320, 20), KorUILabel::Size{14}, KorUILabel::AlignCenter,
                                 AppColors::accent(), view);
    group->setObjectName(u"groupLine"_s);
    group->setText(u"官方Q群:"_s + config.officialGroupNumber);

    setView(view);
}

void KorLoginViewController::btnAction(Button *sender)
{
    switch (ViewTag::of(sender)) {
    case kRememberPhoneTag: toggle(sender, isRememberPhone); break;
    case kRememberPasswordTag: toggle(sender, isRememberPassword); break;
    case kLoginTag: login(); break;
    default: break;
    }
}

void KorLoginViewController::toggle(Button *box, bool &flag)
{
    box->setImage(Images::image(flag ? u"cb_glossy_off.png"_s : u"cb_glossy_on.png"_s), Button::Normal);
    flag = !flag;
}

void KorLoginViewController::login()
{
    const QString phone = userPhone ? userPhone->text() : QString();
    const QString password = userPassword ? userPassword->text() : QString();
    // Spaces count as filled: nothing is trimmed.
    if (phone.isEmpty()) {
        showFormError(u"手机号不能为空"_s);
        return;
    }
    if (password.isEmpty()) {
        showFormError(u"密码不能为空"_s);
        return;
    }
    // The typed password never leaves the device; only its digest does.
    const QJsonObject credentials{{u"mobile"_s, phone}, {u"password"_s, KorConfigDeviceInfo::md5(password)}};
    HttpUtil *request = LoginRequests::mobileLogin(credentials);
    request->setDelegate(this);
    request->isCanCancel = true;
    request->isLoginCookie = true;
    request->isQueue = true;
    HttpUtil::executeTransaction(request);
}

void KorLoginViewController::akeyRegistgerGesture()
{
    HttpUtil *request = LoginRequests::visitorLogin(u"请稍后"_s);
    request->setDelegate(this);
    HttpUtil::executeTransaction(request);
}

void KorLoginViewController::findPasswordGesture()
{
    QPointer<KorLoginViewController> guard(this);
    findPasswordAlert = Alert::show(u"找回密码"_s, QString(), {u"取消"_s, u"找回"_s}, [guard](int index) {
        if (guard)
            guard->alertViewClickedButtonAtIndex(guard->findPasswordAlert, index);
    });
    findPasswordAlert->addTextField(u"请输入注册手机号"_s, TextField::KeyboardType::NumberPad);
}

void KorLoginViewController::alertViewClickedButtonAtIndex(Alert *alert, int buttonIndex)
{
    if (alert != findPasswordAlert || buttonIndex != 1)
        return;
    const TextField *field = alert->textField();
    const QString mobile = field ? field->text() : QString();
    if (mobile.isEmpty()) {
        showFormError(u"手机号不能为空!"_s);
        return;
    }
    retrieve(mobile);
}

void KorLoginViewController::retrieve(const QString &mobile)
{
    m_retrievalMobile = mobile;
    auto *request = new HttpUtil;
    request->setDelegate(this);
    request->transactionId = kRetrievePassword;
    request->isQueue = true;
    request->transactionArgument.set(u"user[mobile]"_s, mobile);
    request->transactionArgument.set(u"user[imei]"_s, KorConfigDeviceInfo::getDeviceID());
    HttpUtil::executeTransaction(request);
}

void KorLoginViewController::httpOk(const HttpResult &result)
{
    if (result.resultType == LoginRequests::kLogin)
        loginReply(Reply::parseRecord(result));
    else if (result.resultType == LoginRequests::kVisitorLogin)
        registrationReply(Reply::parseRecord(result));
    else if (result.resultType == kRetrievePassword)
        retrievalReply(Reply::parse(result));
}

void KorLoginViewController::showSignInError(const QString &text)
{
    if (text == u"session_error"_s)
        Reply::showSessionFailedAlert();
    else if (text == u"帐号被封"_s)
        Reply::showErrorAlert(lockedAccountMessage());
    else
        Reply::showErrorAlert(text);
}

void KorLoginViewController::loginReply(const Reply::Parsed &reply)
{
    if (reply.kind == Reply::Kind::Unparsed)
        return;
    if (reply.kind == Reply::Kind::Error) {
        Log::write(u"errorMsg="_s + reply.errorText);
        Log::write(u"isReal=%1"_s.arg(reply.errorText == u"帐号被封"_s ? 1 : 0));
        showSignInError(reply.errorText);
        return;
    }
    SignInRecord::store(reply.object(), {.markNotFirstRun = true, .reloadUserDic = true});
    popToTabs();
}

void KorLoginViewController::registrationReply(const Reply::Parsed &reply)
{
    aKeyRegisterOKNSObject = reply.kind == Reply::Kind::Success ? reply.object() : QJsonObject();
    if (reply.kind == Reply::Kind::Unparsed)
        return;
    if (reply.kind == Reply::Kind::Error) {
        showSignInError(reply.errorText);
        return;
    }
    SignInRecord::store(aKeyRegisterOKNSObject, {.keychainIdfa = true,
                                                 .openOnExchangeTab = true,
                                                 .markNotFirstRun = true,
                                                 .reloadUserDic = true});
    popToTabs();
}

void KorLoginViewController::retrievalReply(const Reply::Parsed &reply)
{
    if (reply.kind == Reply::Kind::Unparsed)
        return;
    if (reply.kind == Reply::Kind::Error) {
        Reply::showErrorReplyAlert(reply);
        return;
    }
    const QString newPassword = JsonValue::textOr(reply.object().value(u"newPassword"_s));
    Alert::show(u"提示"_s, u"您的新密码为:"_s + newPassword, {u"确定"_s});
    // Filled in so that "登录" signs in with it at once.
    if (userPhone)
        userPhone->setText(m_retrievalMobile);
    if (userPassword)
        userPassword->setText(newPassword);
}

void KorLoginViewController::popToTabs()
{
    if (KorAppDelegate *app = KorAppDelegate::shared(); app && app->rootViewController)
        app->rootViewController->popToRootViewController(true);
}

void KorLoginViewController::textFieldDidBeginEditing(TextField *field)
{
    m_keyboard.beginEditing(view(), field);
}

bool KorLoginViewController::textFieldShouldReturn(TextField *field) { return m_keyboard.shouldReturn(view(), field); }
