#pragma once

#include "net/HttpResult.h"
#include "platform/ActionSheet.h"
#include "platform/IndexPath.h"
#include "platform/TableView.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QString>

// The "more" tab: a grouped list of ten rows that open the rankings, the account settings,
// today's earnings, the help page, the rating prompt, the share sheet, the announcement, the
// feedback screen, the about page and the log-out sheet. Every tapped row is deselected again
// by the list shortly after.
class KorOtherViewController : public ViewController,
                               public TableViewDataSource,
                               public TableViewDelegate,
                               public HttpUtilDelegate
{
    Q_OBJECT
public:
    static constexpr int kTabIndex = 4;
    static constexpr int kTableTag = 11;
    static constexpr qreal kHeaderHeight = 21;
    static constexpr qreal kLastFooterHeight = 60;
    static inline const QString kExitTitle = QStringLiteral("退出后不会删除任何历史数据,下次登陆依然可以使用本账号");
    static inline const QString kExitButton = QStringLiteral("退出登陆");

    // The rows' places, section and row.
    static constexpr IndexPath kRankings{0, 0};
    static constexpr IndexPath kAccountSettings{0, 1};
    static constexpr IndexPath kTodayEarnings{0, 2};
    static constexpr IndexPath kHelp{1, 0};
    static constexpr IndexPath kRating{1, 1};
    static constexpr IndexPath kShare{1, 2};
    static constexpr IndexPath kAnnouncement{2, 0};
    static constexpr IndexPath kFeedback{2, 1};
    static constexpr IndexPath kAbout{2, 2};
    static constexpr IndexPath kExit{3, 0};

    explicit KorOtherViewController(QObject *parent = nullptr);

    // The share sheet of the application, with every platform's content.
    void showShareList2();
    // The log-out sheet; its "退出登陆" ends the process and nothing else.
    void exitSystem();
    // Signs the session out on the server; nothing in the menu offers it.
    void terminateWithSuccess();
    void httpOk(const HttpResult &result) override;

    int numberOfSectionsInTableView(TableView *table) override;
    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeaderInSection(TableView *table, int section) override;
    void didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;

    TableView *tableView2() const { return m_tableView2; }
    ActionSheet *exitActionSheet() const { return m_exitActionSheet; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void pushScreen(const QString &className, bool flip);
    void openAccountSettings();
    void requestTodayEarnings();
    void showTodayEarnings(const HttpResult &result);
    void rate();
    void showAnnouncement();
    void showFeedback();

    QPointer<TableView> m_tableView2;
    QPointer<ActionSheet> m_exitActionSheet;
};
