#pragma once

#include "net/HttpResult.h"
#include "platform/Alert.h"
#include "platform/Button.h"
#include "platform/TextField.h"
#include "platform/ViewController.h"
#include "ui/FormKeyboardRaise.h"
#include "ui/KorUILabel.h"
#include "ui/KorUITextField.h"

#include <QJsonObject>
#include <QPointer>

// Sign-in with a mobile number and a password, one-tap registration as a visitor bound to the
// device, and retrieval of a forgotten password (their requests are LoginModel's). It has no
// back button: a successful login or registration pops the root navigation controller back to
// the tab shell.
class KorLoginViewController : public ViewController, public HttpUtilDelegate, public TextFieldDelegate
{
    Q_OBJECT
public:
    enum Tag { kRememberPhoneTag = 1000, kRememberPasswordTag = 1001, kLoginTag = 1002 };
    enum LabelTag { kFindPasswordTag = 100, kRegisterTag = 101 };

    KorLoginViewController();

    // The check boxes and the login button, told apart by tag.
    void btnAction(Button *sender);
    void findPasswordGesture();
    void akeyRegistgerGesture();
    // The retrieval alert's buttons: 0 "取消", 1 "找回".
    void alertViewClickedButtonAtIndex(Alert *alert, int buttonIndex);
    void httpOk(const HttpResult &result) override;
    void textFieldDidBeginEditing(TextField *field) override;
    bool textFieldShouldReturn(TextField *field) override;

    bool isRememberPhone = true;
    bool isRememberPassword = true;
    QJsonObject aKeyRegisterOKNSObject;

    // The layout's vertical shift: 20 points up when the system version's first character is
    // below 7.
    static int layoutShift();

protected:
    void loadView() override;

private:
    void toggle(Button *box, bool &flag);
    void login();
    void registered(const QJsonObject &record, bool onExchangeTab);
    void passwordRetrieved(const QString &mobile, const QString &newPassword);

    // Found by their object names, as the members are named.
    QPointer<KorUITextField> userPhone;
    QPointer<KorUITextField> userPassword;
    QPointer<Button> rememberPhone;
    QPointer<Button> rememberPassword;
    QPointer<Button> loginBtn;
    QPointer<KorUILabel> findPassword;
    QPointer<KorUILabel> aKeyRegister;
    QPointer<Alert> findPasswordAlert;
    FormKeyboardRaise m_keyboard;
};
