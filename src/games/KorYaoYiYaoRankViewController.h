/*
 * Declares the winners' board screen, which handles HTTP results as an HttpUtilDelegate and the
 * title bar's back button as a BackActionTarget. It holds the last rows drawn and their count.
 */
#pragma once

#include "net/HttpResult.h"
#include "net/SilentReLogin.h"
#include "platform/ScrollView.h"
#include "platform/ViewController.h"
#include "ui/UiViewTop.h"

#include <QJsonArray>
#include <QPointer>

// The latest winners of the shake lotteries: nickname, prize and time in three columns,
// fetched again on every appearance.
class KorYaoYiYaoRankViewController : public ViewController, public HttpUtilDelegate, public BackActionTarget
{
    Q_OBJECT
public:
    // The grid's row height, also passed to BoardGrid::fill as its extra height.
    static constexpr int kRowHeight = 30;

    explicit KorYaoYiYaoRankViewController(QObject *parent = nullptr);
    ~KorYaoYiYaoRankViewController() override;

    // Hands the login action on to the silent re-login.
    void executeLoginAction();
    void backAction() override;
    void httpOk(const HttpResult &result) override;

    int allContentCount() const { return m_allContentCount; }
    ScrollView *myScrollView() const { return m_myScrollView; }
    QWidget *horizontalView1() const { return m_horizontalView1; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void requestList();
    void clearRows();
    void showRows(const QJsonArray &rows);

    QPointer<QWidget> m_contentView;
    QPointer<ScrollView> m_myScrollView;
    QPointer<QWidget> m_horizontalView1;
    QJsonArray m_listArr;
    // The number of rows drawn: 0 after clearRows and before any reply.
    int m_allContentCount = 0;
    SilentReLogin m_relogin;
};
