#pragma once

#include "platform/TableView.h"
#include "platform/ViewController.h"

#include <QMap>
#include <QPointer>
#include <QStringList>

// The earn tab of a review build: fixed promotions instead of the offer walls, then the
// activity centre and the game centre. It asks the server for nothing; a promotion row opens
// the promotion's web page.
class KorZhuanMarketViewController : public ViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kRowHeight = 48;

    explicit KorZhuanMarketViewController(QObject *parent = nullptr);

    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;

    QWidget *content() const { return m_content; }
    TableView *tableView1() const { return m_tableView1; }
    QMap<QString, QString> titleArr1() const { return m_titleArr1; }
    const QStringList &detailArr1() const { return m_detailArr1; }
    const QStringList &valueArr1() const { return m_valueArr1; }
    const QStringList &imgName1() const { return m_imgName1; }
    // The promotions' addresses, one per row before the two centres.
    const QStringList &urlArr() const { return m_urlArr; }

protected:
    void loadView() override;

private:
    void initLists();
    void pushScreen(ViewController *screen);

    QPointer<QWidget> m_content;
    QPointer<TableView> m_tableView1;
    QMap<QString, QString> m_titleArr1;
    QStringList m_detailArr1;
    QStringList m_valueArr1;
    QStringList m_imgName1;
    QStringList m_urlArr;
};
