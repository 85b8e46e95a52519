/*
 * Builds and runs the profile form. loadView lays out the common rows and calls addInfo, which
 * reads the stored UserRecord and picks the mode from whether a mobile number is stored. A member
 * gets the number as a read-only label. A visitor gets an editable number field and two password
 * rows, and the save button moves below them. saveAction checks the input and hands the save to
 * the shared ProfileModel. The model's saved signal brings up a success notice, and closing the
 * notice unwinds to the tab's root.
 */
#include "account/KorAlterInfoViewController.h"

#include "account/AccountForm.h"
#include "account/model/ProfileModel.h"
#include "net/Reply.h"
#include "platform/Alert.h"
#include "platform/Background.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "store/UserRecord.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorAlterInfoViewController)

namespace {
// Rows are 30 high and start every 40 points, so the captions sit at y 0, 40, 80, 120 and 160.
constexpr int kRowHeight = 30;
constexpr int kRowPitch = 40;
// A visitor's extra password rows take y 200 and 240, which pushes the button from 200 down to
// 280.
constexpr int kVisitorSaveY = 280;
constexpr int kMemberSaveY = 200;

// Right-aligned, 60 wide from x 20, so each caption ends at x 80, just left of the fields at x 85.
KorUILabel *addCaption(QWidget *parent, const QRectF &frame, const QString &text)
{
    auto *label = new KorUILabel(frame, Font::system(14), KorUILabel::AlignRight, parent);
    label->setText(text);
    return label;
}

// Every field reports editing and return to the delegate, which is how the keyboard raise sees it.
KorUITextField *addField(TextFieldDelegate *delegate, QWidget *parent, const QString &name, int y)
{
    auto *field = new KorUITextField(delegate, QRectF(85, y, 180, kRowHeight), parent);
    field->setObjectName(name);
    return field;
}
} // namespace

KorAlterInfoViewController::KorAlterInfoViewController(QObject *parent)
    : ViewController(parent)
    , m_keyboard({.homeX = 0, .extraRaise = 0, .homeOnSmallOverlap = false, .homeOnReturn = true})
{
    // Connected in the constructor, so the connection outlives any rebuild of the view.
    connect(&sharedModel<ProfileModel>(), &ProfileModel::saved, this, &KorAlterInfoViewController::saved);
}

KorAlterInfoViewController::~KorAlterInfoViewController() = default;

void KorAlterInfoViewController::loadView()
{
    ViewController::loadView();
    QWidget *page = view();
    Background::set(page, QColor(236, 236, 236));
    const QStringList captions{u"ID:"_s, u"手机号:"_s, u"昵称:"_s, u"QQ:"_s, u"支付宝:"_s};
    for (int i = 0; i < captions.size(); ++i)
        addCaption(page, QRectF(20, kRowPitch * i, 60, kRowHeight), captions.at(i));

    // The id is only shown, never edited, so it is a label rather than a field.
    ID = new KorUILabel(QRectF(85, 0, 220, kRowHeight), Font::system(14), KorUILabel::AlignLeft, page);
    ID->setObjectName(u"ID"_s);
    nickName = addField(this, page, u"nickName"_s, 80);
    qqNum = addField(this, page, u"qqNum"_s, 120);
    qqNum->setKeyboardType(TextField::KeyboardType::NumberPad);
    alipayNum = addField(this, page, u"alipayNum"_s, 160);

    saveBtn = new Button(page);
    saveBtn->setObjectName(u"saveBtn"_s);
    Frame::set(saveBtn, QRectF(85, kMemberSaveY, 180, kRowHeight));
    saveBtn->setBackgroundImages(Images::image(u"300_80_A.png"_s), Images::image(u"300_80_B.png"_s));
    auto *caption = new KorUILabel(QRectF(0, 0, 180, kRowHeight), KorUILabel::Size{16}, KorUILabel::AlignCenter,
                                   QColor(Qt::white), saveBtn);
    caption->setText(u"保存"_s);
    // Lets clicks on the caption reach the button beneath it.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(saveBtn, &Button::clicked, this, &KorAlterInfoViewController::saveAction);

    // Must run last: addInfo fills the fields and moves the save button created above.
    addInfo();
}

void KorAlterInfoViewController::addInfo()
{
    // Read again on each load, so the page shows the record as it is now.
    const UserRecord user = UserRecord::reloaded();
    ID->setText(user.id());
    // This value alone decides isVisitorMode for the rest of the page's life, so it must be set
    // before any mode test below.
    mobileStr = user.mobile();
    // Which mode only: the number and the id are the user's own business.
    Log::write(isVisitorMode() ? u"profile: visitor"_s : u"profile: member"_s);
    nickName->setText(user.nickname());
    qqNum->setText(user.qq());
    alipayNum->setText(user.alipay());

    if (isVisitorMode()) {
        addVisitorRows();
        Frame::set(saveBtn, QRectF(85, kVisitorSaveY, 180, kRowHeight));
        return;
    }
    // Member path only. For a visitor phoneNum stays null, which saveMember allows for.
    phoneNum = new KorUILabel(QRectF(85, 40, 180, kRowHeight), Font::system(14), KorUILabel::AlignLeft, view());
    phoneNum->setObjectName(u"phoneNum"_s);
    phoneNum->setText(mobileStr);
    Frame::set(saveBtn, QRectF(85, kMemberSaveY, 180, kRowHeight));
}

void KorAlterInfoViewController::addVisitorRows()
{
    QWidget *page = view();
    firstPhoneNum = addField(this, page, u"firstPhoneNum"_s, 40);
    firstPhoneNum->setKeyboardType(TextField::KeyboardType::NumberPad);
    // Wider and further left (x 15, 65 wide) than the other captions to fit four characters, and
    // still ending at x 80.
    addCaption(page, QRectF(15, 200, 65, kRowHeight), u"设置密码:"_s);
    password1 = addField(this, page, u"password1"_s, 200);
    password1->setSecureTextEntry(true);
    addCaption(page, QRectF(15, 240, 65, kRowHeight), u"确认密码:"_s);
    password2 = addField(this, page, u"password2"_s, 240);
    password2->setSecureTextEntry(true);
}

void KorAlterInfoViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    sharedModel<ProfileModel>().noteAppearance();
}

void KorAlterInfoViewController::saveAction()
{
    if (isVisitorMode())
        saveVisitor();
    else
        saveMember();
}

void KorAlterInfoViewController::saveVisitor()
{
    const QString mobile = firstPhoneNum->text();
    const QString password = password1->text();
    const QString again = password2->text();
    // The account's new login name: checked as the login screen checks it, before all else.
    QString problem = AccountForm::mobileProblem(mobile);
    // Each later check runs only while no problem has been found, so just the first failure is
    // shown. Example: an empty nickname and an empty QQ show only the nickname message.
    if (problem.isEmpty() && nickName->text().isEmpty())
        problem = u"昵称不能为空！"_s;
    if (problem.isEmpty() && qqNum->text().isEmpty())
        problem = u"QQ号不能为空！"_s;
    if (problem.isEmpty() && password.isEmpty())
        problem = u"请输入密码！"_s;
    if (problem.isEmpty() && again.isEmpty())
        problem = u"请输入确认密码！"_s;
    if (problem.isEmpty() && password != again)
        problem = u"两次输入的密码不一致！"_s;
    if (!problem.isEmpty()) {
        AccountForm::showCheckFailure(problem);
        return;
    }
    // The alert's callback can run after the page is gone; the guard turns it into a no-op then.
    QPointer<KorAlterInfoViewController> self(this);
    // The password is masked: an alert is no place to show a secret, however briefly.
    saveInfoAlert = Alert::show(Reply::kNoticeTitle,
                                u"你的账号为:%1,密码为:******。请牢记您的帐号密码方便以后兑换奖励。"_s.arg(mobile),
                                {u"返回修改"_s, u"确认保存"_s}, [self](int index) {
                                    // Index 1 is "确认保存". "返回修改" just closes the alert and leaves
                                    // the form as typed.
                                    if (self && index == 1)
                                        self->sendUpdate2();
                                });
}

void KorAlterInfoViewController::sendUpdate2()
{
    // The fields are read again when the user confirms. The second password is sent, which the
    // checks have made equal to the first.
    sharedModel<ProfileModel>().bind({firstPhoneNum->text(), nickName->text(), qqNum->text(), alipayNum->text()},
                                     password2->text());
}

void KorAlterInfoViewController::saveMember()
{
    // A member's Alipay account may stay empty; only the nickname and QQ are required.
    if (nickName->text().isEmpty()) {
        AccountForm::showCheckFailure(u"昵称不能为空"_s);
        return;
    }
    if (qqNum->text().isEmpty()) {
        AccountForm::showCheckFailure(u"QQ号不能为空"_s);
        return;
    }
    sharedModel<ProfileModel>().update(
        {phoneNum ? phoneNum->text() : QString(), nickName->text(), qqNum->text(), alipayNum->text()});
}

// Both calls pass straight to the shared model, which owns the requests.
void KorAlterInfoViewController::executeLoginAction() { sharedModel<ProfileModel>().executeLoginAction(); }

void KorAlterInfoViewController::httpOk(const HttpResult &result) { sharedModel<ProfileModel>().httpOk(result); }

void KorAlterInfoViewController::saved(bool bound)
{
    QPointer<KorAlterInfoViewController> self(this);
    // The notice is kept only when it really is an Alert; otherwise the stored pointer is null.
    // Closing it with any button leaves for the tab's root.
    auto *done = qobject_cast<Alert *>(Reply::showNotice(bound ? u"资料保存成功"_s : u"修改资料成功"_s, [self](int) {
        if (self)
            self->backToTabRoot();
    }));
    // bound picks which of the two pointers holds the notice and which message it shows.
    if (bound)
        saveInfoSuccess = done;
    else
        alterInfoSuccess = done;
}

void KorAlterInfoViewController::backToTabRoot()
{
    if (NavigationController *nav = navigationController())
        nav->popToRootViewController(true);
}

// Every field on the page shares one keyboard raise, configured in the constructor to return home
// when editing ends with return.
void KorAlterInfoViewController::textFieldDidBeginEditing(TextField *field) { m_keyboard.beginEditing(view(), field); }

bool KorAlterInfoViewController::textFieldShouldReturn(TextField *field)
{
    return m_keyboard.shouldReturn(view(), field);
}
