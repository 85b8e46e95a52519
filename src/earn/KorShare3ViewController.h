#pragma once

#include "platform/ViewController.h"
#include "ui/UiViewTop.h"
#include "ui/widgets/KorAlertView.h"

#include <QList>
#include <QPointer>

// The invitation page: the reward rules and eight ways to pass on the invitation link (six
// platforms of the share SDK, a QR code of the link, and the recommendation text copied to
// the pasteboard). Nothing is rewarded here; the SDK's outcome is only logged.
class KorShare3ViewController : public ViewController, public BackActionTarget
{
    Q_OBJECT
public:
    // The SDK's type codes of the first six tiles, in tile order.
    static constexpr int kPlatformTypes[] = {16, 15, 20, 10, 11, 19};
    static constexpr int kTileCount = 8;

    explicit KorShare3ViewController(QObject *parent = nullptr);

    void init2();
    // The tiles' actions, in tile order.
    void click_t1() { click_t(1); }
    void click_t2() { click_t(2); }
    void click_t3() { click_t(3); }
    void click_t4() { click_t(4); }
    void click_t5() { click_t(5); }
    void click_t6() { click_t(6); }
    void click_t7() { click_t(7); }
    void click_t8() { click_t(8); }
    // Fills every platform's content and opens the named platform's own sharing.
    void showShareList1(const QString &platform);
    void backAction() override;

    QWidget *view2() const { return m_view2; }
    // Tile 1 to 8, or nullptr.
    QWidget *tile(int n) const;
    KorAlertView *qrAlert() const { return m_qrAlert; }

protected:
    void loadView() override;

private:
    void click_t(int tile);
    void addHeader(QWidget *content);
    void addTile(int n, const QString &label, const QString &icon, bool sdkIcon);

    QPointer<QWidget> m_view2;
    QList<QPointer<QWidget>> m_tiles;
    QPointer<KorAlertView> m_qrAlert;
};
