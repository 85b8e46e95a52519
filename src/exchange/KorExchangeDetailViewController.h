#pragma once

#include "net/ActionKey.h"
#include "net/HttpResult.h"
#include "net/SilentReLogin.h"
#include "platform/Alert.h"
#include "platform/Button.h"
#include "platform/TextField.h"
#include "platform/ViewController.h"
#include "ui/FormKeyboardRaise.h"
#include "ui/KorUILabel.h"
#include "ui/KorUITextField.h"
#include "ui/UiViewTop.h"
#include "ui/widgets/KorAlertView.h"

#include <QPointer>
#include <QString>

// The order form of every reward: the item and its price, the receiving account typed twice,
// the local checks, the confirmation and the order. An accepted order is booked in the user
// record at once and offers a share to WeChat moments, whose reward is booked in turn.
class KorExchangeDetailViewController : public ViewController,
                                        public HttpUtilDelegate,
                                        public TextFieldDelegate,
                                        public BackActionTarget
{
    Q_OBJECT
public:
    // The reward types' button tags; the Alipay one has its own account check.
    static constexpr int kAlipayTag = 3;
    static inline const QString kShareTaskId = QStringLiteral("597");
    static inline const QString kSharePlatform = QStringLiteral("wxtimeline");

    explicit KorExchangeDetailViewController(QObject *parent = nullptr);
    ~KorExchangeDetailViewController() override;

    // The "兑换" button: the checks, then the confirmation.
    void confirmAction(int senderTag);
    void execuiteBusiness();
    void showShareList1();
    void excecuteTransctionForFinishedTheScoreWall();
    void executeLoginAction();
    void backAction() override;
    void httpOk(const HttpResult &result) override;

    void textFieldDidBeginEditing(TextField *field) override;
    bool textFieldShouldReturn(TextField *field) override;

    QWidget *content() const { return m_content; }
    KorUITextField *accountNO() const { return m_accountNO; }
    KorUITextField *accountNOAgain() const { return m_accountNOAgain; }
    Button *orderButton() const { return m_orderButton; }
    KorAlertView *successAlert() const { return m_successAlert; }
    QString itemName() const { return m_itemName; }
    QString withdrawType() const { return m_withdrawType; }
    qint32 exchangedSuccessNeedLumbi() const { return m_exchangedSuccessNeedLumbi; }

    // The charged price in units of 10,000 points, as the form shows it: "(105万)".
    static QString priceText(qint32 points);

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void addContentView();
    void applyRewardType();
    void sendOrder();
    void orderAccepted();
    void shareRewardReply(const HttpResult &result);
    static void showCheckFailure(const QString &message);

    QPointer<QWidget> m_content;
    QPointer<KorUITextField> m_accountNO;
    QPointer<KorUITextField> m_accountNOAgain;
    QPointer<KorUILabel> m_declare1;
    QPointer<KorUILabel> m_description;
    QPointer<KorUILabel> m_fieldLabel;
    QPointer<Button> m_orderButton;
    QPointer<Alert> m_uiAlertView;
    QPointer<KorAlertView> m_successAlert;
    QString m_itemName;
    QString m_shownPriceText;
    QString m_screenName;
    QString m_withdrawType;
    qint32 m_exchangedSuccessNeedLumbi = 0;
    // An order and its share reward are one action each, whatever their replies lose.
    ActionKey m_orderKey;
    ActionKey m_shareKey;
    QByteArray m_acceptedOrderKey;
    // The record's order count when the order was first sent: a record from the server since
    // then counts the order if the server placed it.
    qint64 m_exchangedAtOrder = 0;
    FormKeyboardRaise m_keyboard;
    SilentReLogin m_relogin;
};
