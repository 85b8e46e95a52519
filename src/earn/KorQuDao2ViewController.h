#pragma once

#include "earn/WallChannel.h"
#include "earn/WallLedger.h"
#include "platform/Button.h"
#include "platform/ViewController.h"
#include "platform/sdk/OfferWall.h"
#include "ui/UiViewTop.h"

#include <QPointer>
#include <optional>

class QLabel;

// One earning channel: the chosen task, the rules, and the button that opens the task's
// offer wall over the tab shell. The wall's points are its WallLedger's, which outlives the
// screen; the screen shows the wall, reports its appearances and draws what the ledger says.
class KorQuDao2ViewController : public ViewController, public BackActionTarget
{
    Q_OBJECT
public:
    // Without a channel the screen opens the one the store names.
    explicit KorQuDao2ViewController(QObject *parent = nullptr);
    explicit KorQuDao2ViewController(const WallChannel &channel, QObject *parent = nullptr);
    ~KorQuDao2ViewController() override;

    // YES initialises the wall's SDK, NO opens the wall.
    void offerWallInitOrOpen(bool init);
    void appListBtnAction();
    void tgrAction();
    void backAction() override;
    void showBtn();

    int currentTaskId() const { return m_channel ? m_channel->wallNumber() : 0; }
    QString strCurrentTaskId() const { return m_channel ? m_channel->wallId : QString(); }
    QString taskName() const { return m_channel ? m_channel->name : QString(); }
    int currentIndex() const { return m_channel ? m_channel->index : 0; }
    Button *appListBtn() const { return m_appListBtn; }
    OfferWall *wall() const { return m_wall; }
    // Built with the view.
    WallLedger *ledger() const { return m_ledger; }

    static QString iconFor(int index);
    static QString valueFor(int index);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<WallChannel> m_channel;
    QPointer<WallLedger> m_ledger;
    QPointer<Button> m_appListBtn;
    QPointer<QLabel> m_recruitLabel;
    QPointer<OfferWall> m_wall;
};
