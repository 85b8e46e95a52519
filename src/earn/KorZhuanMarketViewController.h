#pragma once

#include "earn/EarnListViewController.h"

// The earn tab of a review build: fixed promotions instead of the offer walls, then the
// activity centre and the game centre. It asks the server for nothing; a promotion row opens
// the promotion's web page.
class KorZhuanMarketViewController : public EarnListViewController
{
    Q_OBJECT
public:
    explicit KorZhuanMarketViewController(QObject *parent = nullptr);

    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;

    // The promotions' addresses, one per row before the two centres.
    const QStringList &urlArr() const { return m_urlArr; }

protected:
    void loadView() override;

private:
    void initLists();
    void pushScreen(ViewController *screen);

    QStringList m_urlArr;
};
