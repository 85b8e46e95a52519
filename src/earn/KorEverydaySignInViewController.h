#pragma once

#include "net/HttpResult.h"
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

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void buildHeader(QWidget *header);
    void buildBody(QWidget *body);
    void showClaimed(const QList<int> &gifts);

    QPointer<KorUILabel> m_signInInfo;
    QPointer<Button> m_signInButton;
    QPointer<QWidget> m_horizontalView;
    QPointer<ScrollView> m_myScrollView;
    QList<QPointer<KorUILabel>> m_allLabels;
    QList<QPointer<Button>> m_claimButtons;
};
