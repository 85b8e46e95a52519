#pragma once

#include "exchange/model/ExchangeListModel.h"
#include "net/HttpResult.h"
#include "platform/TableView.h"
#include "platform/ViewController.h"

#include <QJsonArray>
#include <QPointer>
#include <QStringList>

class KorUILabel;

// The exchange tab: the exchangeable balance in the title, six buttons that open the reward
// catalogues, and the latest exchanges of all users. The list is fetched at most once every
// 300 s while the screen lives; in between, appearances show the cached copy of the last
// usable reply.
class KorExchangeMainViewController : public ViewController,
                                      public TableViewDataSource,
                                      public TableViewDelegate,
                                      public HttpUtilDelegate
{
    Q_OBJECT
public:
    static constexpr qint64 kRefetchSecs = 300;
    static constexpr qreal kRowHeight = 20;
    static inline const QString &kCacheFile = ExchangeListModel::kCacheFile;
    // The catalogue screens by button tag.
    static const QStringList &catalogueScreens();
    // The buttons' images and the list's rule: the tab a stored visitor's launch ends on.
    static QStringList images();

    explicit KorExchangeMainViewController(QObject *parent = nullptr);

    // Opens the catalogue of the button's tag; a tag past the six buttons does nothing.
    void skipToExchange(int tag);
    void httpOk(const HttpResult &result) override;

    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;

    bool isServerData() const { return m_isServerData; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void showBalance();
    void requestList();
    void showCache();
    void showList(const QJsonArray &rows);

    QPointer<QWidget> m_content;
    QPointer<KorUILabel> m_titleLabel;
    QPointer<TableView> m_myTableView;
    bool m_isFirstComeIn = true;
    bool m_isServerData = false;
    qint64 m_oldTime = 0;
    // What the list shows: the last usable reply, or the cache on a cached appearance.
    QJsonArray m_rows;
};
