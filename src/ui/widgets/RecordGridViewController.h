#pragma once

#include "net/HttpResult.h"
#include "net/RecordListModel.h"
#include "platform/TableView.h"
#include "platform/ViewController.h"
#include "ui/widgets/RecordGridCell.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <functional>

// A record page of the personal account: the signed-in user's history as a grid under a row
// of column captions, loaded whole from one endpoint. The page loads when the records
// container selects it (its page notification) and on its first display when the container
// was opened on it. Each load clears the grid first; only the reply to the latest load is
// drawn, so loads that overlap never leave rows of an older one. A list reply draws its
// rows; an empty list, an error object or a body that is not a list leaves the grid empty and
// shows nothing. A body that mentions "session_error" logs in again (once per appearance)
// and loads again. The requests are the page's RecordListModel's.
//
// The grid is a table: only the rows in view are built, so long lists stay quick.
class RecordGridViewController : public ViewController,
                                 public HttpUtilDelegate,
                                 public TableViewDataSource,
                                 public TableViewDelegate
{
    Q_OBJECT
public:
    // The records container's parameter naming the page it opens on: "0" to "3".
    static constexpr qreal kHeaderHeight = 30;
    // Room below the last row.
    static constexpr qreal kFooterHeight = 40;

    struct Column {
        QString caption;
        RecordGridCell::Column cell;
        std::function<QString(const QJsonObject &record)> text; // what the column shows of a record
    };
    enum class FirstLoad { WillAppear, DidAppear };
    struct Config {
        QString endpoint;
        QString pageNotification; // posted by the records container when it selects the page
        int pageIndex = 0;        // the page's value of HandOff::RecordsPage
        FirstLoad firstLoad = FirstLoad::WillAppear;
        bool clearOnWillAppear = false;
        QString willAppearLogLine;          // written on each appearance when not empty
        bool currentDeviceIdAsImei = false; // the visitor re-login's "users[imei]"
        QList<Column> columns;
    };

    ~RecordGridViewController() override;

    // Clears the grid and requests the list.
    void getData();
    void executeLoginAction();
    // The re-login's replies.
    void httpOk(const HttpResult &result) override;

    QWidget *horizontalView0() const { return m_horizontalView0; }
    QWidget *contentView() const { return m_contentView; }
    TableView *myScrollView() const { return m_myScrollView; }
    // The list drawn, as the latest reply gave it; empty when nothing is drawn.
    const QJsonArray &listArr() const { return m_listArr; }
    int allContentCount() const { return static_cast<int>(m_listArr.size()); }
    const Config &config() const { return m_config; }

    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;

    // A column that shows a record's field as the server sent it, as plain text: 12000 reads
    // "12000", a missing field or one that is no number or text reads "".
    static Column fieldColumn(const QString &caption, const RecordGridCell::Column &cell, const QString &field);
    // A column that shows what a typed view of the record reads.
    template<class Record>
    static Column recordColumn(const QString &caption, const RecordGridCell::Column &cell,
                               QString (Record::*read)() const)
    {
        return {caption, cell, [read](const QJsonObject &record) { return (Record(record).*read)(); }};
    }

protected:
    RecordGridViewController(Config config, QObject *parent);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void layoutContent();
    void draw(const QJsonArray &list);
    bool openedOnThisPage() const;
    QList<RecordGridCell::Column> cellColumns() const;

    Config m_config;
    RecordListModel m_model;
    QPointer<QWidget> m_horizontalView0;
    QPointer<QWidget> m_contentView;
    QPointer<TableView> m_myScrollView;
    QPointer<QWidget> m_footer;
    QJsonArray m_listArr;
};
