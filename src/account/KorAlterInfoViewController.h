#pragma once

#include "net/HttpResult.h"
#include "platform/Alert.h"
#include "platform/Button.h"
#include "platform/TextField.h"
#include "platform/ViewController.h"
#include "ui/FormKeyboardRaise.h"
#include "ui/KorUILabel.h"
#include "ui/KorUITextField.h"

#include <QPointer>
#include <QString>

// The profile page of the account settings. A member edits the nickname, QQ number and Alipay
// account ("users/update"); a visitor, who has no mobile number, completes the account with a
// mobile number and a password as well ("users/update2") and signs in with them from then on.
// The mode is chosen when the page is built; the saves are ProfileModel's.
class KorAlterInfoViewController : public ViewController, public HttpUtilDelegate, public TextFieldDelegate
{
    Q_OBJECT
public:
    explicit KorAlterInfoViewController(QObject *parent = nullptr);
    ~KorAlterInfoViewController() override;

    // Fills the page from the stored record and chooses the mode.
    void addInfo();
    // The save button: the checks, then the visitor's confirmation or the member's update.
    void saveAction();
    void executeLoginAction();
    void httpOk(const HttpResult &result) override;
    void textFieldDidBeginEditing(TextField *field) override;
    bool textFieldShouldReturn(TextField *field) override;

    bool isVisitorMode() const { return mobileStr.isEmpty(); }

    QString mobileStr;
    QPointer<KorUILabel> ID;
    QPointer<KorUILabel> phoneNum;
    QPointer<KorUITextField> firstPhoneNum;
    QPointer<KorUITextField> nickName;
    QPointer<KorUITextField> qqNum;
    QPointer<KorUITextField> alipayNum;
    QPointer<KorUITextField> password1;
    QPointer<KorUITextField> password2;
    QPointer<Button> saveBtn;
    QPointer<Alert> saveInfoAlert;
    QPointer<Alert> saveInfoSuccess;
    QPointer<Alert> alterInfoSuccess;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void addVisitorRows();
    void saveVisitor();
    void saveMember();
    void sendUpdate2();
    void saved(bool bound);
    void backToTabRoot();

    FormKeyboardRaise m_keyboard;
};
