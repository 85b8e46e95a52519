/*
 * Builds the sign-in screen in code, checks what the user typed, and hands each request to the
 * shared LoginModel, whose signals come back to this screen. A login returns to the tab shell, a
 * registration stores the reply record and may select tab 1 first, and a retrieved password fills
 * both fields. The two check boxes and the login button share one click handler that tells them
 * apart by view tag, while the two orange labels get tap handlers. Every vertical position is
 * offset by layoutShift(), and the same value is given to the keyboard raiser, which moves the
 * view while a field is edited.
 */
#include "account/KorLoginViewController.h"

#include "account/AccountForm.h"
#include "account/model/LoginModel.h"

#include "app/AppNavigation.h"
#include "platform/Alert.h"
#include "platform/Background.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/TextField.h"
#include "platform/TextNumber.h"
#include "platform/ViewTag.h"
#include "store/AppConfig.h"
#include "ui/AppColors.h"
#include "ui/KorUILabel.h"
#include "ui/KorUITextField.h"
#include "ui/widgets/WidgetTap.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorLoginViewController)

namespace {
// Used for both tap labels and the one-point divider between them.
const QColor kOrange(255, 127, 0);
} // namespace

// The keyboard raiser gets the same 20-or-0 shift that loadView subtracts from every y, so both
// work from the same layout.
KorLoginViewController::KorLoginViewController()
    : m_keyboard({.homeX = 0, .extraRaise = layoutShift(), .homeOnSmallOverlap = false, .homeOnReturn = false})
{
    // The model is shared, so the connections carry this screen as context and Qt drops them when
    // the screen is destroyed. Making them here, before loadView, means replies are handled even
    // if the view was never built.
    LoginModel &model = sharedModel<LoginModel>();
    connect(&model, &LoginModel::loggedIn, this, [] { AppNavigation::backToTabs(true); });
    connect(&model, &LoginModel::registered, this, &KorLoginViewController::registered);
    connect(&model, &LoginModel::passwordRetrieved, this, &KorLoginViewController::passwordRetrieved);
}

// Only the version's first character is parsed. For example, "6.1" gives 6, which is below 7, so
// the result is 20. "7.0" gives 7, so the result is 0.
int KorLoginViewController::layoutShift()
{
    const QString version = Device::instance().systemVersion();
    return TextNumber::leadingInteger(QStringView(version).left(1)) < 7 ? 20 : 0;
}

void KorLoginViewController::loadView()
{
    const QSize screen = Device::instance().screenBounds();
    // Negative, so on older systems everything moves up by 20. The title bar, for example, goes
    // from y 20 to y 0.
    const int dy = -layoutShift();
    auto *view = new QWidget;
    view->resize(screen);
    Background::set(view, AppColors::background());

    auto *bar = new QWidget(view);
    bar->setObjectName(u"titleBar"_s);
    bar->setGeometry(0, 20 + dy, 420, 44);
    Background::set(bar, AppColors::bar());
    auto *title =
        new KorUILabel(QRectF(0, 0, 320, 44), KorUILabel::Size{20}, KorUILabel::AlignCenter, QColor(Qt::white), bar);
    title->setText(u"Lumeno登录"_s);

    // The y positions passed in are before the shift; dy is added inside, so each caller uses the
    // unshifted layout.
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

    // Both boxes start with the "on" picture, which matches isRememberPhone and isRememberPassword
    // starting true. toggle relies on the picture and the flag starting in step.
    auto makeBox = [&](qreal x, int tag, const QString &name, const QString &caption) {
        auto *box = new Button(view);
        box->setObjectName(name);
        box->setGeometry(int(x), 174 + dy, 30, 30);
        ViewTag::set(box, tag);
        box->setImage(Images::image(u"cb_glossy_on.png"_s), Button::Normal);
        connect(box, &Button::clicked, this, [this, box] { btnAction(box); });
        auto *label =
            new KorUILabel(QRectF(x + 30, 174 + dy, 60, 30), KorUILabel::Size{14}, AppColors::systemGray(), view);
        label->setText(caption);
        return box;
    };
    rememberPhone = makeBox(30, kRememberPhoneTag, u"rememberPhone"_s, u"记住账号"_s);
    rememberPassword = makeBox(150, kRememberPasswordTag, u"rememberPassword"_s, u"记住密码"_s);

    loginBtn = new Button(view);
    loginBtn->setObjectName(u"loginBtn"_s);
    loginBtn->setGeometry(30, 234 + dy, 260, 40);
    ViewTag::set(loginBtn, kLoginTag);
    loginBtn->setBackgroundImages(Images::image(u"300_80_A.png"_s), Images::image(u"300_80_B.png"_s));
    // The caption is a child drawn over the button.
    auto *loginCaption = new KorUILabel(QRectF(0, 0, 260, 40), KorUILabel::Size{16}, KorUILabel::AlignCenter,
                                        QColor(Qt::white), loginBtn);
    loginCaption->setText(u"登录"_s);
    // Without this the label would take the clicks on its text and the button would never see
    // them.
    loginCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(loginBtn, &Button::clicked, this, [this] { btnAction(loginBtn); });

    // Each label is 60 wide and right-aligned. At x 95 and 165 they sit on either side of the
    // divider at x 160.
    auto makeTapLabel = [&](qreal x, int tag, const QString &name, const QString &caption) {
        auto *label =
            new KorUILabel(QRectF(x, 294 + dy, 60, 20), KorUILabel::Size{14}, KorUILabel::AlignRight, kOrange, view);
        label->setObjectName(name);
        label->setText(caption);
        ViewTag::set(label, tag);
        return label;
    };
    findPassword = makeTapLabel(95, kFindPasswordTag, u"findPassword"_s, u"找回密码"_s);
    WidgetTap::attach(findPassword, [this](QWidget *) { findPasswordGesture(); });
    auto *divider = new QWidget(view);
    divider->setGeometry(160, 294 + dy, 1, 20);
    Background::set(divider, kOrange);
    aKeyRegister = makeTapLabel(165, kRegisterTag, u"aKeyRegister"_s, u"一键注册"_s);
    WidgetTap::attach(aKeyRegister, [this](QWidget *) { akeyRegistgerGesture(); });

    // The numbers are read once, when the view is built; a later change to AppConfig shows only
    // after the view is rebuilt.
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
    // Any other tag is ignored.
    switch (ViewTag::of(sender)) {
    case kRememberPhoneTag:
        toggle(sender, isRememberPhone);
        break;
    case kRememberPasswordTag:
        toggle(sender, isRememberPassword);
        break;
    case kLoginTag:
        login();
        break;
    default:
        break;
    }
}

// The picture is chosen from the old value before the flag flips. For example, a flag of true
// shows "cb_glossy_off" and becomes false.
void KorLoginViewController::toggle(Button *box, bool &flag)
{
    box->setImage(Images::image(flag ? u"cb_glossy_off.png"_s : u"cb_glossy_on.png"_s), Button::Normal);
    flag = !flag;
}

// A field that is gone reads as an empty string. The checks stop at the first failure, the number
// is checked before the password, and the password is only checked for being empty.
void KorLoginViewController::login()
{
    const QString phone = userPhone ? userPhone->text() : QString();
    const QString password = userPassword ? userPassword->text() : QString();
    if (const QString problem = AccountForm::mobileProblem(phone); !problem.isEmpty()) {
        AccountForm::showCheckFailure(problem);
        return;
    }
    if (password.isEmpty()) {
        AccountForm::showCheckFailure(u"密码不能为空"_s);
        return;
    }
    sharedModel<LoginModel>().login(phone, password);
}

void KorLoginViewController::akeyRegistgerGesture()
{
    // Cleared before the request, so the member holds a record only once registered() has stored
    // the new reply.
    aKeyRegisterOKNSObject = {};
    sharedModel<LoginModel>().registerVisitor();
}

void KorLoginViewController::findPasswordGesture()
{
    // The alert's callback can fire after this screen is destroyed. The QPointer is then null and
    // the button press is dropped.
    QPointer<KorLoginViewController> guard(this);
    findPasswordAlert = Alert::show(u"找回密码"_s, QString(), {u"取消"_s, u"找回"_s}, [guard](int index) {
        if (guard)
            guard->alertViewClickedButtonAtIndex(guard->findPasswordAlert, index);
    });
    // The text field is added after show; alertViewClickedButtonAtIndex reads it back through
    // alert->textField().
    findPasswordAlert->addTextField(u"请输入注册手机号"_s, TextField::KeyboardType::NumberPad);
}

void KorLoginViewController::alertViewClickedButtonAtIndex(Alert *alert, int buttonIndex)
{
    // Only the "找回" button of the alert held in findPasswordAlert goes on. A cancel, or a press on
    // an older alert, is ignored.
    if (alert != findPasswordAlert || buttonIndex != 1)
        return;
    const TextField *field = alert->textField();
    const QString mobile = field ? field->text() : QString();
    // Here only emptiness is checked, not the fuller mobile check that login() uses.
    if (mobile.isEmpty()) {
        AccountForm::showCheckFailure(u"手机号不能为空!"_s);
        return;
    }
    sharedModel<LoginModel>().retrievePassword(mobile);
}

// Replies go straight to the model, which emits the loggedIn, registered and passwordRetrieved
// signals that are connected in the constructor.
void KorLoginViewController::httpOk(const HttpResult &result) { sharedModel<LoginModel>().httpOk(result); }

void KorLoginViewController::registered(const QJsonObject &record, bool onExchangeTab)
{
    aKeyRegisterOKNSObject = record;
    // The tab is chosen before returning to the tab shell, so the shell comes up on tab 1.
    if (onExchangeTab)
        AppNavigation::openOnTab(1);
    AppNavigation::backToTabs(true);
}

void KorLoginViewController::passwordRetrieved(const QString &mobile, const QString &newPassword)
{
    // Filled in so that "登录" signs in with it at once.
    if (userPhone)
        userPhone->setText(mobile);
    if (userPassword)
        userPassword->setText(newPassword);
}

// Both delegate calls pass the root view, which is what the raiser moves.
void KorLoginViewController::textFieldDidBeginEditing(TextField *field) { m_keyboard.beginEditing(view(), field); }

bool KorLoginViewController::textFieldShouldReturn(TextField *field) { return m_keyboard.shouldReturn(view(), field); }
