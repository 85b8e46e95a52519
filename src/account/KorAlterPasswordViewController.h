#pragma once

#include "net/HttpResult.h"
#include "platform/Alert.h"
#include "platform/Button.h"
#include "platform/TextField.h"
#include "platform/ViewController.h"
#include "ui/FormKeyboardRaise.h"
#include "ui/KorUITextField.h"

#include <QPointer>
#include <QString>

// The password page of the account settings: the current password, the new one twice. The
// stored record keeps the new password's digest, which the next automatic login sends; the
// change is PasswordModel's.
class KorAlterPasswordViewController : public ViewController, public HttpUtilDelegate, public TextFieldDelegate
{
    Q_OBJECT
public:
    // The page's place in the account settings' paging area.
    static constexpr int kHomeX = 320;

    explicit KorAlterPasswordViewController(QObject *parent = nullptr);
    ~KorAlterPasswordViewController() override;

    // The "确认" button: the checks, then the request.
    void saveAction();
    void executeLoginAction();
    void httpOk(const HttpResult &result) override;
    void textFieldDidBeginEditing(TextField *field) override;
    bool textFieldShouldReturn(TextField *field) override;

    QPointer<KorUITextField> oldPassword;
    QPointer<KorUITextField> myNewPassword;
    QPointer<KorUITextField> confirmPassword;
    QPointer<Button> saveBtn;
    QPointer<Alert> passwordChangedAlert;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void changed();

    FormKeyboardRaise m_keyboard;
};
