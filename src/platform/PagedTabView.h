#pragma once

#include "platform/ScrollView.h"
#include "platform/ViewController.h"
#include "platform/WeakDelegate.h"

#include <QColor>
#include <QList>
#include <QPointer>

class PagedTabViewController;

// What a paged tab view shows: how many tabs, the widget on each tab and the page behind it.
class PagedTabViewDataSource
{
public:
    virtual ~PagedTabViewDataSource() = default;
    virtual int numberOfTabsForViewPager(PagedTabViewController *pager) = 0;
    // The widget drawn in the tab's place on the strip; the pager takes it.
    virtual QWidget *viewForTabAtIndex(PagedTabViewController *pager, int index) = 0;
    // The page of the tab, or nullptr for none; the pager takes it.
    virtual ViewController *contentViewControllerForTabAtIndex(PagedTabViewController *pager, int index) = 0;
};

class PagedTabViewDelegate
{
public:
    enum class Option { StartFromSecondTab, CenterCurrentTab, TabLocation, TabHeight, TabOffset, TabWidth };
    enum class Component { Indicator, TabsView, Content };

    virtual ~PagedTabViewDelegate() = default;
    virtual void didChangeTabToIndex(PagedTabViewController *pager, int index)
    {
        Q_UNUSED(pager);
        Q_UNUSED(index);
    }
    // The value the pager uses for an option; the default is passed in.
    virtual qreal valueForOption(PagedTabViewController *pager, Option option, qreal value)
    {
        Q_UNUSED(pager);
        Q_UNUSED(option);
        return value;
    }
    virtual QColor colorForComponent(PagedTabViewController *pager, Component component, const QColor &color)
    {
        Q_UNUSED(pager);
        Q_UNUSED(component);
        return color;
    }
};

// The phone's paged tab view: a scrolling strip of tabs (on top, or at the bottom when the
// tab location option is 0) with an indicator under the chosen one, and the chosen tab's page
// below it. A page is asked for when its tab is first chosen and kept; only the chosen page
// follows the pager's appearance. It asks its data source when it first appears, and again
// on reloadData().
class PagedTabViewController : public ViewController
{
    Q_OBJECT
public:
    using Option = PagedTabViewDelegate::Option;
    using Component = PagedTabViewDelegate::Component;
    static constexpr qreal kIndicatorHeight = 2;

    explicit PagedTabViewController(QObject *parent = nullptr);

    void setDataSource(PagedTabViewDataSource *dataSource) { m_dataSource.set(dataSource); }
    void setDelegate(PagedTabViewDelegate *delegate) { m_delegate.set(delegate); }

    void reloadData();
    void selectTabAtIndex(int index);

    int numberOfTabs() const { return int(m_tabs.size()); }
    int currentIndex() const { return m_current; }
    QWidget *tabView(int index) const;
    // The page built for a tab so far, else nullptr.
    ViewController *contentViewController(int index) const;
    ScrollView *tabsView() const { return m_tabsView; }
    QWidget *indicator() const { return m_indicator; }
    QWidget *contentView() const { return m_contentView; }

    qreal valueForOption(Option option) const;
    QColor colorForComponent(Component component) const;
    static qreal defaultValue(Option option);
    static QColor defaultColor(Component component);

    QList<ViewController *> appearanceChildren() const override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    // A resized pager lays its strip, content and pages out again.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Tab {
        QPointer<QWidget> slot;
        QPointer<QWidget> view;
        QPointer<ViewController> page;
        bool asked = false;
    };
    void clear();
    void layoutFrames();
    void showPage(int index);
    void scrollTabIntoView(int index);

    WeakDelegate<PagedTabViewDataSource> m_dataSource;
    WeakDelegate<PagedTabViewDelegate> m_delegate;
    QList<Tab> m_tabs;
    int m_current = -1;
    bool m_loaded = false;
    QPointer<ScrollView> m_tabsView;
    QPointer<QWidget> m_indicator;
    QPointer<QWidget> m_contentView;
};
