#pragma once

#include "earn/model/InviterModel.h"
#include "net/HttpResult.h"
#include "platform/Alert.h"
#include "platform/Button.h"
#include "platform/TextField.h"
#include "platform/ViewController.h"
#include "ui/FormKeyboardRaise.h"
#include "ui/KorUITextField.h"

#include <QPointer>

// The one-time inviter-code task: a user nobody has invited names the person who did (or
// "0") and is rewarded once.
class KorGetInvitationViewController : public ViewController, public HttpUtilDelegate, public TextFieldDelegate
{
    Q_OBJECT
public:
    static inline const QString &kFlag = InviterModel::kFlag;

    explicit KorGetInvitationViewController(QObject *parent = nullptr);
    ~KorGetInvitationViewController() override;

    void confirmAction();
    void executeLoginAction();
    void backAction();
    void httpOk(const HttpResult &result) override;
    void textFieldDidBeginEditing(TextField *field) override;
    bool textFieldShouldReturn(TextField *field) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void buildBar(int top);
    // Either alert's button leaves the screen.
    Alert *showLeavingAlert(const QString &message);

    QPointer<KorUITextField> m_refererCodeTF;
    QPointer<Button> m_confirmButton;
    QPointer<Alert> m_alertToBack;
    QPointer<Alert> m_successGetScore;
    FormKeyboardRaise m_keyboard;
};
