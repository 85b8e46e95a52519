#pragma once

#include "net/HttpResult.h"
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
// the local checks and the confirmation. The order and its share reward are OrderModel's; the
// form shows an accepted order's success pop-up, which offers a share to WeChat moments.
class KorExchangeDetailViewController : public ViewController,
                                        public HttpUtilDelegate,
                                        public TextFieldDelegate,
                                        public BackActionTarget
{
    Q_OBJECT
public:
    // The reward types' button tags; the Alipay one has its own account check.
    static constexpr int kAlipayTag = 3;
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

    // The charged price in units of 10,000 points, as the form shows it: "(105万)".
    static QString priceText(qint32 points);

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void addContentView();
    void applyRewardType();
    void sendOrder();
    void orderAccepted(int rewardTypeCode);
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
    FormKeyboardRaise m_keyboard;
};
