#pragma once

#include "platform/TableView.h"
#include "platform/ViewController.h"
#include "ui/UiViewTop.h"

#include <QPointer>
#include <QStringList>

// The list of the six games. Every game wants a bound mobile number, the last one also a
// level above 3; a game that passes opens over the tab shell, by its class name.
class KorGameCenterViewController : public ViewController,
                                    public TableViewDataSource,
                                    public TableViewDelegate,
                                    public BackActionTarget
{
    Q_OBJECT
public:
    static constexpr int kTableTag = 11;
    static constexpr qreal kRowHeight = 48;
    // The last row's game opens above this level.
    static constexpr qint64 kLastRowLevel = 3;

    explicit KorGameCenterViewController(QObject *parent = nullptr);

    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    void backAction() override;

    TableView *tableView() const { return m_tableView; }
    const QStringList &viewControllerArr() const { return m_viewControllerArr; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void alertViewClickedButton();

    QPointer<TableView> m_tableView;
    QStringList m_viewControllerArr;
};
