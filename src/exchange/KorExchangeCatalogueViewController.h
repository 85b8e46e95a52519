#pragma once

#include "platform/TableView.h"
#include "platform/ViewController.h"
#include "store/ScreenHandOffs.h"
#include "ui/UiViewTop.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// One reward catalogue as the screen shows it: every catalogue screen is this description
// drawn by KorExchangeCatalogueViewController.
struct ExchangeCatalogue {
    enum class ItemName {
        Row,     // the row's name is the reward's name
        CallFee, // a phone-credit card names the reward through getCallFeeCardValue
    };
    struct Row {
        QString name;
        QString image;
        QRectF imageFrame; // null: the catalogue's
    };

    QString className;
    QString title;
    QList<Row> rows;
    QRectF imageFrame;
    QRectF priceFrame;
    Qt::Alignment priceAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor firstPriceColour;
    QColor otherPriceColour;
    bool scrolls = false;
    qreal heightTrim = 1; // the table is rows x 50 high less this
    QString footer;
    ItemName itemName = ItemName::Row;

    // The six catalogues in the order of the exchange tab's buttons.
    static const QList<ExchangeCatalogue> &all();
    static const ExchangeCatalogue *find(const QString &className);

    // The reward a row orders, and its price as shown: the charged points in units of 10,000,
    // so that nobody is charged more than the row said.
    QString itemNameOf(int row) const;
    QString priceTextOf(int row) const;
    QRectF imageFrameOf(int row) const;
};

// A catalogue screen: one row per reward with its image, name and price. A tapped row opens
// the order form for a user with a bound mobile number; anyone else is asked to complete the
// account first.
class KorExchangeCatalogueViewController : public ViewController,
                                           public TableViewDataSource,
                                           public TableViewDelegate,
                                           public BackActionTarget
{
    Q_OBJECT
public:
    static constexpr qreal kRowHeight = 50;
    static inline const QString kAlertTitle = QStringLiteral("提示");
    static inline const QString kAlertMessage = QStringLiteral("完善手机号（登录帐号）和密码才可以兑换哦！");
    static inline const QString kAlertButton = QStringLiteral("马上完善帐号密码");

    explicit KorExchangeCatalogueViewController(const ExchangeCatalogue &catalogue, QObject *parent = nullptr);

    // The class name the screen is opened by.
    QString className() const { return m_catalogue.className; }
    // What the order form is handed for a row.
    HandOff::ExchangeOrder orderFor(int row) const;

    void backAction() override;

    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;

    const QStringList &nameArr() const { return m_nameArr; }
    const QStringList &valueArr() const { return m_valueArr; }
    const QStringList &imageArr() const { return m_imageArr; }
    TableView *myTableView() const { return m_myTableView; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void pushScreen(const QString &className);

    const ExchangeCatalogue &m_catalogue;
    QStringList m_nameArr;
    QStringList m_valueArr;
    QStringList m_imageArr;
    QPointer<TableView> m_myTableView;
};
