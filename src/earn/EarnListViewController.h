#pragma once

#include "platform/TableView.h"
#include "platform/ViewController.h"

#include <QColor>
#include <QMap>
#include <QPointer>
#include <QStringList>

// The list both earn tabs show (the live one and a review build's): under the title bar, a
// row per task with its picture, title, detail and value, and a disclosure mark.
class EarnListViewController : public ViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kRowHeight = 48;

    int numberOfRowsInSection(TableView *table, int section) override;
    qreal heightForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;

    QWidget *content() const { return m_content; }
    TableView *tableView1() const { return m_tableView1; }
    QMap<QString, QString> titleArr1() const { return m_titleArr1; }
    const QStringList &detailArr1() const { return m_detailArr1; }
    const QStringList &valueArr1() const { return m_valueArr1; }
    const QStringList &imgName1() const { return m_imgName1; }

protected:
    using ViewController::ViewController;

    // The list in the content under the title bar, its rows not loaded yet.
    void makeTableView();
    // What a row shows besides its title, which is its entry of m_titleArr1.
    struct Row {
        QString image;
        QString detail;
        QString value;
        QColor titleColour = Qt::black;
    };
    TableViewCell *rowCell(TableView *table, const IndexPath &indexPath, const Row &row);

    QPointer<QWidget> m_content;
    QPointer<TableView> m_tableView1;
    QMap<QString, QString> m_titleArr1;
    QStringList m_detailArr1;
    QStringList m_valueArr1;
    QStringList m_imgName1;
};
