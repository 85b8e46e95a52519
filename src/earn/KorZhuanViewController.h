#pragma once

#include "earn/EarnListViewController.h"
#include "net/HttpResult.h"
#include "store/Task.h"

#include <QList>

// The earn tab: the invitation row, one row per offer wall of the stored task list, then the
// activity centre and the game centre. The list is fetched again when the last fetch is at
// least 300 s old; until a usable reply arrives the stored list is shown.
class KorZhuanViewController : public EarnListViewController, public HttpUtilDelegate
{
    Q_OBJECT
public:
    static constexpr qint64 kRefetchSecs = 300;
    static constexpr int kTableTag = 11;

    explicit KorZhuanViewController(QObject *parent = nullptr);

    void init2();
    void system_offer();
    void init_table_view();
    void httpOk(const HttpResult &result) override;

    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;

    // The tasks the rows show, in row order (row r shows entry r - 1).
    const QList<Task> &rowTasks() const { return m_rowTasks; }

protected:
    void loadView() override;

private:
    void openTask(int row);
    void pushScreen(const QString &className);

    QList<Task> m_rowTasks;
};
