#pragma once

#include "platform/TableView.h"
#include "platform/ViewController.h"
#include "ui/KorUILabel.h"

#include <QPointer>

class QLabel;

// The mine tab: the user's standing from the stored record (no request) and three rows that
// open the records container at the task, exchange or invitation records; the header's arrow
// opens it at my data.
class KorMineHomePageViewController : public ViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowCount = 3;

    explicit KorMineHomePageViewController(QObject *parent = nullptr);

    // The header's arrow: the records container at my data.
    void skipToMineInformation();

    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;

    TableView *myTableView() const { return m_myTableView; }
    KorUILabel *totalEarn() const { return m_totalEarn; }
    KorUILabel *availabelLumbi() const { return m_availabelLumbi; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void addHeader(QWidget *content);
    void addFigures(QWidget *content);
    void openRecords(int page);

    QPointer<QLabel> m_backgroundIV;
    QPointer<KorUILabel> m_exchangedLine;
    QPointer<KorUILabel> m_levelLine;
    QPointer<KorUILabel> m_totalEarn;
    QPointer<KorUILabel> m_availabelLumbi;
    QPointer<TableView> m_myTableView;
};
