#pragma once

#include "platform/TableView.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QStringList>

// The task centre, the earn pager's first page: sign-in, the free shake, and the offer-wall
// channels. While "kCloseMyWallSuccess" is set only the first two rows show.
class KorMissionCenterViewController : public ViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kAllRows = 10;
    static constexpr int kRowsWithoutWalls = 2;

    explicit KorMissionCenterViewController(QObject *parent = nullptr);

    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;

    // The footer's height under the rows: 0 while the walls are closed.
    static qreal footerHeight();

    TableView *tableView() const { return m_tableView; }
    const QStringList &imgName() const { return m_imgName; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool wallsClosed();

    QPointer<TableView> m_tableView;
    QStringList m_imgName;
};
