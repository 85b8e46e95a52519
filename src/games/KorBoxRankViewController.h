#pragma once

#include "platform/Button.h"
#include "ui/BoardViewController.h"
#include "ui/KorUILabel.h"

#include <QJsonValue>
#include <QPointer>

// The latest treasure-chest winners: nickname, prize and time of each win, newest first as
// the server lists them. Every appearance fetches the list again.
class KorBoxRankViewController : public BoardViewController
{
    Q_OBJECT
public:
    explicit KorBoxRankViewController(QObject *parent = nullptr);
    ~KorBoxRankViewController() override;

    void httpOk(const HttpResult &result) override;
    void backAction();

    QWidget *navigationBar() const { return m_navigationBar; }
    KorUILabel *titleView() const { return m_titleView; }
    Button *backButton() const { return m_backButton; }
    QWidget *horizontalView1() const { return m_horizontalView1; }
    // The last reply, as parsed (an error object counts as no records).
    QJsonValue listArr() const { return m_listArr; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void layoutContent() override;

private:
    void buildBar(QWidget *root, qreal top);
    void buildHeader(QWidget *root);
    void showRows(const QJsonArray &records);

    QPointer<QWidget> m_navigationBar;
    QPointer<KorUILabel> m_titleView;
    QPointer<Button> m_backButton;
    QPointer<QWidget> m_horizontalView1;
    QJsonValue m_listArr;
    qreal m_top = 0;
};
