#pragma once

#include "net/ActionKey.h"
#include "net/HttpResult.h"
#include "net/SilentReLogin.h"
#include "platform/Button.h"
#include "platform/ScrollView.h"
#include "platform/ViewController.h"
#include "ui/KorUILabel.h"
#include "ui/UiViewTop.h"

#include <QList>
#include <QPointer>

// The daily sign-in: once a day, plainly or after a Qzone share, for what the server grants;
// the level it raises, and the eleven level gifts, each claimed once when the level and the
// total points are high enough.
class KorEverydaySignInViewController : public ViewController, public HttpUtilDelegate, public BackActionTarget
{
    Q_OBJECT
public:
    static constexpr int allContentCount = 11;

    explicit KorEverydaySignInViewController(QObject *parent = nullptr);
    ~KorEverydaySignInViewController() override;

    void signInBtnAction();
    // The sign-in choice's button: 0 signs in plainly, any other shares to Qzone first.
    void signInChoice(int buttonIndex);
    void showShareList1();
    void getScoreBtnAction(int tag);
    void executeLoginAction();
    void httpOk(const HttpResult &result) override;
    void backAction() override;

    KorUILabel *signInInfo() const { return m_signInInfo; }
    Button *signInButton() const { return m_signInButton; }
    QWidget *horizontalView() const { return m_horizontalView; }
    ScrollView *myScrollView() const { return m_myScrollView; }
    // Gift i's claim label and button.
    KorUILabel *claimLabel(int i) const { return m_allLabels.value(i); }
    Button *claimButton(int i) const { return m_claimButtons.value(i); }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void buildHeader(QWidget *header);
    void buildBody(QWidget *body);
    void sendSignIn(bool shared);
    void levelReply(const HttpResult &result);
    void signInReply(const HttpResult &result);
    void giftReply(const HttpResult &result);
    void fillEmptyLabels();
    void markClaimed(int gift);

    QPointer<KorUILabel> m_signInInfo;
    QPointer<Button> m_signInButton;
    QPointer<QWidget> m_horizontalView;
    QPointer<ScrollView> m_myScrollView;
    QList<QPointer<KorUILabel>> m_allLabels;
    QList<QPointer<Button>> m_claimButtons;
    SilentReLogin m_relogin;
    ActionKey m_signInKey;
    // The days signed in when the sign-in was first sent: a record from the server since then
    // counts the day if the server granted it.
    qint64 m_signCountAtSignIn = 0;
    ActionKey m_giftKey;
};
