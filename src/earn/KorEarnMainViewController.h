#pragma once

#include "net/HttpResult.h"
#include "platform/PagedTabView.h"

#include <QPointer>
#include <QVariant>

class QLabel;

// The earning area's pager: the task centre, the activity centre and the game centre under a
// strip of three tabs. No screen opens it; the earn tab is the area's entry point.
class KorEarnMainViewController : public PagedTabViewController,
                                  public PagedTabViewDataSource,
                                  public PagedTabViewDelegate,
                                  public HttpUtilDelegate
{
    Q_OBJECT
public:
    using Option = PagedTabViewDelegate::Option;
    using Component = PagedTabViewDelegate::Component;
    static constexpr qint64 kRefetchSecs = 300;

    explicit KorEarnMainViewController(QObject *parent = nullptr);

    int numberOfTabsForViewPager(PagedTabViewController *pager) override;
    QWidget *viewForTabAtIndex(PagedTabViewController *pager, int index) override;
    ViewController *contentViewControllerForTabAtIndex(PagedTabViewController *pager, int index) override;
    void didChangeTabToIndex(PagedTabViewController *pager, int index) override;
    qreal valueForOption(PagedTabViewController *pager, Option option, qreal value) override;
    QColor colorForComponent(PagedTabViewController *pager, Component component, const QColor &color) override;
    using PagedTabViewController::colorForComponent;
    using PagedTabViewController::valueForOption;

    // "selectedEarnTabIndex" sets selectedTab; nothing registers for it.
    void observeValueForKeyPath(const QString &keyPath, const QVariant &newValue);
    // Fetches the task list when the last fetch is 300 s old or more; nothing calls it.
    void system_offer();
    void httpOk(const HttpResult &result) override;

    QLabel *label() const { return m_label; }
    int selectedTab() const { return m_selectedTab; }
    void setSelectedTab(int tab) { m_selectedTab = tab; }

protected:
    void loadView() override;

private:
    QPointer<QLabel> m_label;
    int m_selectedTab = 0;
};
