#pragma once

#include "platform/TableView.h"
#include "platform/ViewController.h"
#include "ui/UiViewTop.h"

#include <QPointer>
#include <QStringList>

// The activity centre: the eight standing activities, each opening its screen on this
// screen's own stack. It sends nothing itself.
class KorActivityCenterViewController : public ViewController,
                                        public TableViewDataSource,
                                        public TableViewDelegate,
                                        public BackActionTarget
{
    Q_OBJECT
public:
    static constexpr int kTableTag = 11;
    static constexpr qreal kRowHeight = 48;
    // The empty space below the list, except on a 4-inch display.
    static constexpr qreal kFooterHeight = 45;

    explicit KorActivityCenterViewController(QObject *parent = nullptr);

    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    qreal heightForFooterInSection(int section) const;
    void backAction() override;

    TableView *tableView() const { return m_tableView; }
    const QStringList &titleArr() const { return m_titleArr; }
    const QStringList &viewControllerNameArr() const { return m_viewControllerNameArr; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The list ends where the screen's area does (above the tab bar, or at the pager's page
    // end): the phone would let it reach under them, out of the user's reach.
    void fitTable();
    QPointer<TableView> m_tableView;
    QStringList m_imgName;
    QStringList m_titleArr;
    QStringList m_detailArr;
    QStringList m_valueArr;
    QStringList m_viewControllerNameArr;
};
