/*
 * Builds the change-password form and hands a checked change to the shared PasswordModel. The
 * model's changed signal shows a success notice. Its reloggedIn signal rebuilds the view so the
 * three fields start empty. Every field reports editing to this page, which passes it on to one
 * FormKeyboardRaise set with this page's home x.
 */
#include "account/KorAlterPasswordViewController.h"

#include "account/AccountForm.h"
#include "account/model/PasswordModel.h"
#include "net/Reply.h"
#include "platform/Background.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/ScreenFactory.h"
#include "ui/KorUILabel.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorAlterPasswordViewController)

namespace {
constexpr int kRowHeight = 30;
} // namespace

KorAlterPasswordViewController::KorAlterPasswordViewController(QObject *parent)
    : ViewController(parent)
    , m_keyboard({.homeX = kHomeX, .extraRaise = 0, .homeOnSmallOverlap = false, .homeOnReturn = true})
{
    // Both connections are made once in the constructor, so they hold across view rebuilds.
    PasswordModel &model = sharedModel<PasswordModel>();
    connect(&model, &PasswordModel::changed, this, &KorAlterPasswordViewController::changed);
    // Typed passwords may be stale after a new login: the form starts empty.
    connect(&model, &FeatureModel::reloggedIn, this, &ViewController::rebuildView);
}

KorAlterPasswordViewController::~KorAlterPasswordViewController() = default;

void KorAlterPasswordViewController::loadView()
{
    ViewController::loadView();
    QWidget *page = view();
    Background::set(page, QColor(236, 236, 236));
    const QStringList captions{u"初始密码:"_s, u"新密码:"_s, u"确认密码:"_s};
    // Captions at y 20, 60 and 100, 40 apart, right-aligned to end at x 80.
    for (int i = 0; i < captions.size(); ++i) {
        auto *label =
            new KorUILabel(QRectF(15, 20 + 40 * i, 65, kRowHeight), Font::system(14), KorUILabel::AlignRight, page);
        label->setText(captions.at(i));
    }
    // All three fields are masked and report to this page as their delegate.
    auto addField = [this, page](const QString &name, int y) {
        auto *field = new KorUITextField(this, QRectF(85, y, 180, kRowHeight), page);
        field->setObjectName(name);
        field->setSecureTextEntry(true);
        return field;
    };
    oldPassword = addField(u"oldPassword"_s, 20);
    myNewPassword = addField(u"myNewPassword"_s, 60);
    confirmPassword = addField(u"confirmPassword"_s, 100);

    saveBtn = new Button(page);
    saveBtn->setObjectName(u"saveBtn"_s);
    // Placed at y 150, twenty points below the last row, which ends at 100 + 30 = 130.
    Frame::set(saveBtn, QRectF(85, 150, 180, kRowHeight));
    saveBtn->setBackgroundImages(Images::image(u"300_80_A.png"_s), Images::image(u"300_80_B.png"_s));
    auto *caption = new KorUILabel(QRectF(0, 0, 180, kRowHeight), KorUILabel::Size{16}, KorUILabel::AlignCenter,
                                   QColor(Qt::white), saveBtn);
    caption->setText(u"确认"_s);
    // Lets clicks on the caption fall through to the button.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(saveBtn, &Button::clicked, this, &KorAlterPasswordViewController::saveAction);
}

void KorAlterPasswordViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    sharedModel<PasswordModel>().noteAppearance();
}

void KorAlterPasswordViewController::saveAction()
{
    const QString current = oldPassword->text();
    const QString fresh = myNewPassword->text();
    const QString again = confirmPassword->text();
    // The current password is the server's to judge: it may be empty here.
    if (fresh.isEmpty() || again.isEmpty()) {
        AccountForm::showCheckFailure(u"新密码为空！"_s);
        return;
    }
    if (fresh != again) {
        AccountForm::showCheckFailure(u"新密码和确认密码不同！"_s);
        return;
    }
    // Compares against the typed current password, not against anything stored.
    if (fresh == current) {
        AccountForm::showCheckFailure(u"新密码和原密码相同！"_s);
        return;
    }
    // Only a change that passed every check reaches the model.
    sharedModel<PasswordModel>().change(current, fresh);
}

void KorAlterPasswordViewController::executeLoginAction() { sharedModel<PasswordModel>().executeLoginAction(); }

void KorAlterPasswordViewController::httpOk(const HttpResult &result) { sharedModel<PasswordModel>().httpOk(result); }

void KorAlterPasswordViewController::changed()
{
    // Null when the notice is not an Alert.
    passwordChangedAlert = qobject_cast<Alert *>(Reply::showNotice(u"密码修改成功！"_s));
}

void KorAlterPasswordViewController::textFieldDidBeginEditing(TextField *field)
{
    m_keyboard.beginEditing(view(), field);
}

bool KorAlterPasswordViewController::textFieldShouldReturn(TextField *field)
{
    return m_keyboard.shouldReturn(view(), field);
}
