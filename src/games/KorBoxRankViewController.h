#pragma once

#include "net/HttpResult.h"
#include "net/SilentReLogin.h"
#include "platform/Button.h"
#include "platform/ScrollView.h"
#include "platform/ViewController.h"
#include "ui/KorUILabel.h"

#include <QJsonValue>
#include <QPointer>

// The latest treasure-chest winners: nickname, prize and time of each win, newest first as
// the server lists them. Every appearance fetches the list again.
class KorBoxRankViewController : public ViewController, public HttpUtilDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 30;

    explicit KorBoxRankViewController(QObject *parent = nullptr);
    ~KorBoxRankViewController() override;

    void executeLoginAction();
    void httpOk(const HttpResult &result) override;
    void backAction();

    QWidget *navigationBar() const { return m_navigationBar; }
    KorUILabel *titleView() const { return m_titleView; }
    Button *backButton() const { return m_backButton; }
    QWidget *horizontalView1() const { return m_horizontalView1; }
    QWidget *contentView() const { return m_contentView; }
    ScrollView *myScrollView() const { return m_myScrollView; }
    // The last reply, as parsed (an error object counts as no records).
    QJsonValue listArr() const { return m_listArr; }
    int allContentCount() const { return m_allContentCount; }
    // Row i's texts, left to right (empty past the list's end).
    QStringList rowTexts(int i) const;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildBar(QWidget *root, qreal top);
    void buildHeader(QWidget *root);
    void layoutContent();
    void clearRows();
    void showRows(const QJsonArray &records);

    QPointer<QWidget> m_navigationBar;
    QPointer<KorUILabel> m_titleView;
    QPointer<Button> m_backButton;
    QPointer<QWidget> m_horizontalView1;
    QPointer<QWidget> m_contentView;
    QPointer<ScrollView> m_myScrollView;
    QJsonValue m_listArr;
    int m_allContentCount = 0;
    qreal m_top = 0;
    SilentReLogin m_relogin;
};
