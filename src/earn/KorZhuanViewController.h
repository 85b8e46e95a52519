#pragma once

#include "net/HttpResult.h"
#include "platform/TableView.h"
#include "platform/ViewController.h"
#include "store/Task.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

// The earn tab: the invitation row, one row per offer wall of the stored task list, then the
// activity centre and the game centre. The list is fetched again when the last fetch is at
// least 300 s old; until a usable reply arrives the stored list is shown.
class KorZhuanViewController : public ViewController,
                               public TableViewDataSource,
                               public TableViewDelegate,
                               public HttpUtilDelegate
{
    Q_OBJECT
public:
    static constexpr qint64 kRefetchSecs = 300;
    static constexpr int kTableTag = 11;
    static constexpr qreal kRowHeight = 48;

    explicit KorZhuanViewController(QObject *parent = nullptr);

    void init2();
    void system_offer();
    void init_table_view();
    void httpOk(const HttpResult &result) override;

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
    // The tasks the rows show, in row order (row r shows entry r - 1).
    const QList<Task> &rowTasks() const { return m_rowTasks; }

protected:
    void loadView() override;

private:
    void openTask(int row);
    void pushScreen(const QString &className);

    QPointer<QWidget> m_content;
    QPointer<TableView> m_tableView1;
    QMap<QString, QString> m_titleArr1;
    QStringList m_detailArr1;
    QStringList m_valueArr1;
    QStringList m_imgName1;
    QList<Task> m_rowTasks;
};
