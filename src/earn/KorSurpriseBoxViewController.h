#pragma once

#include "platform/Button.h"
#include "platform/TableView.h"
#include "platform/ViewController.h"
#include "ui/KorUILabel.h"

#include <QPointer>

// The treasure chests: seven levels, the total points each needs and the rewards it may
// hold, and a link to the chest winners list. It sends nothing and changes nothing.
class KorSurpriseBoxViewController : public ViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kRows = 7;

    explicit KorSurpriseBoxViewController(QObject *parent = nullptr);

    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;

    void prizeListAction();
    void backAction();

    TableView *tableView() const { return m_tableView; }
    KorUILabel *prizeListLabel() const { return m_prizeListLabel; }
    Button *backButton() const { return m_backButton; }
    // The table's height as the screen gives it, before it is fitted to what is visible.
    static qreal designedTableHeight();
    static qreal footerHeight();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addBar(QWidget *root, qreal top);
    void layoutTable();

    QPointer<TableView> m_tableView;
    QPointer<KorUILabel> m_prizeListLabel;
    QPointer<Button> m_backButton;
    qreal m_tableTop = 0;
};
