/*
 * Builds a paged tab view: a horizontally scrolling strip of tab slots with an indicator, above or
 * below a content area that shows one child page at a time. reloadData() tears down the old tabs,
 * asks the data source for the count and for each tab's widget, lays the frames out and selects
 * the first or second tab. selectTabAtIndex() fetches that tab's page on first use, swaps it in
 * with appearance transitions, moves the indicator and scrolls the strip. Every size and colour
 * comes from valueForOption() and colorForComponent(), which start from the static defaults and
 * let the delegate override them.
 */
#include "platform/PagedTabView.h"

#include "platform/Background.h"
#include "platform/Frame.h"
#include "platform/ScrollView.h"
#include "platform/StatusBar.h"

#include <QMouseEvent>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
// A tab's place on the strip: a press and a release inside it choose the tab.
class TabSlot : public QWidget
{
public:
    // chosen runs on a completed left-button tap; reloadData() passes a lambda that selects this
    // slot's index.
    TabSlot(QWidget *parent, std::function<void()> chosen)
        : QWidget(parent)
        , m_chosen(std::move(chosen))
    {
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Only a left-button press arms the slot. Accepting the press makes this widget the mouse
        // grabber, so the release arrives here even if the pointer has left.
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the slot cancels the tap, so dragging off a tab does not choose it.
        const bool inside = rect().contains(event->position().toPoint());
        if (m_pressed && inside && m_chosen)
            m_chosen();
        // Disarmed after each release, so a later release without a fresh press does nothing.
        m_pressed = false;
        event->accept();
    }

private:
    std::function<void()> m_chosen;
    bool m_pressed = false;
};
} // namespace

PagedTabViewController::PagedTabViewController(QObject *parent)
    : ViewController(parent)
{
}

// Defaults before the delegate sees them: both flags off, the strip on top (1), 44 high, tabs
// starting 10 in and 100 wide.
qreal PagedTabViewController::defaultValue(Option option)
{
    switch (option) {
    case Option::StartFromSecondTab:
    case Option::CenterCurrentTab:
        return 0;
    case Option::TabLocation:
        return 1;
    case Option::TabHeight:
        return 44;
    case Option::TabOffset:
        return 10;
    case Option::TabWidth:
        return 100;
    }
    // Reached only for a value outside the enum.
    return 0;
}

QColor PagedTabViewController::defaultColor(Component component)
{
    switch (component) {
    case Component::Indicator:
        return QColor(0, 122, 255);
    case Component::TabsView:
        return QColor(247, 247, 247);
    case Component::Content:
        return Qt::transparent;
    }
    return Qt::transparent;
}

// The delegate gets the default and returns the value used; with no delegate the default stands.
// The cast is there because the delegate call takes a non-const pager.
qreal PagedTabViewController::valueForOption(Option option) const
{
    const qreal value = defaultValue(option);
    PagedTabViewDelegate *delegate = m_delegate.get();
    return delegate ? delegate->valueForOption(const_cast<PagedTabViewController *>(this), option, value) : value;
}

QColor PagedTabViewController::colorForComponent(Component component) const
{
    const QColor colour = defaultColor(component);
    PagedTabViewDelegate *delegate = m_delegate.get();
    return delegate ? delegate->colorForComponent(const_cast<PagedTabViewController *>(this), component, colour)
                    : colour;
}

// Out-of-range indexes, including -1 before any tab is chosen, give nullptr, as does a widget that
// has since been deleted.
QWidget *PagedTabViewController::tabView(int index) const
{
    return index >= 0 && index < m_tabs.size() ? m_tabs.at(index).view.data() : nullptr;
}

ViewController *PagedTabViewController::contentViewController(int index) const
{
    return index >= 0 && index < m_tabs.size() ? m_tabs.at(index).page.data() : nullptr;
}

QList<ViewController *> PagedTabViewController::appearanceChildren() const
{
    // Pages kept for other tabs are hidden: they neither appear nor disappear with the pager.
    ViewController *page = contentViewController(m_current);
    return page ? QList<ViewController *>{page} : QList<ViewController *>{};
}

// Creates the strip, the content area and the indicator. The indicator goes inside the strip's
// scrolled content so it scrolls with the tabs. Their frames are set only in layoutFrames().
void PagedTabViewController::loadView()
{
    ViewController::loadView();
    m_tabsView = new ScrollView(view());
    m_tabsView->setObjectName(u"tabsView"_s);
    m_tabsView->setShowsHorizontalScrollIndicator(false);
    m_tabsView->setShowsVerticalScrollIndicator(false);
    m_contentView = new QWidget(view());
    m_contentView->setObjectName(u"pagerContentView"_s);
    m_indicator = new QWidget(m_tabsView->contentView());
    m_indicator->setObjectName(u"tabIndicator"_s);
}

bool PagedTabViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Built at the screen's size, the pager is then given the area its container leaves.
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view() && m_loaded)
        layoutFrames();
    return ViewController::eventFilter(watched, event);
}

void PagedTabViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The data source is first asked here, so a pager that never appears builds no tabs unless
    // reloadData() is called.
    if (!m_loaded)
        reloadData();
}

// Each built page is detached as a child and deleted. Each slot is deleted along with the tab
// widget parented to it. m_current returns to -1, so the next selection counts as a change.
void PagedTabViewController::clear()
{
    for (Tab &tab : m_tabs) {
        if (tab.page) {
            tab.page->removeFromParentViewController();
            delete tab.page;
        }
        delete tab.slot;
    }
    m_tabs.clear();
    m_current = -1;
}

void PagedTabViewController::reloadData()
{
    // Calling view() forces the view to load, so the strip and content area exist before slots are
    // parented to them.
    view();
    clear();
    // From here on viewWillAppear() no longer reloads, and resizes run layoutFrames() again.
    m_loaded = true;
    PagedTabViewDataSource *source = m_dataSource.get();
    // A negative count is treated as zero; with no data source there are no tabs.
    const int n = source ? qMax(0, source->numberOfTabsForViewPager(this)) : 0;
    for (int i = 0; i < n; ++i) {
        Tab tab;
        // Each slot's lambda captures its own i, so a tap selects that tab.
        tab.slot = new TabSlot(m_tabsView->contentView(), [this, i] { selectTabAtIndex(i); });
        tab.slot->setObjectName(u"tabSlot%1"_s.arg(i));
        tab.view = source->viewForTabAtIndex(this, i);
        if (tab.view) {
            tab.view->setParent(tab.slot);
            // The tab widget ignores the mouse, so presses reach the slot underneath it.
            tab.view->setAttribute(Qt::WA_TransparentForMouseEvents);
            tab.view->show();
        }
        tab.slot->show();
        m_tabs.append(tab);
    }
    Background::set(m_tabsView, colorForComponent(Component::TabsView));
    Background::set(m_contentView, colorForComponent(Component::Content));
    Background::set(m_indicator, colorForComponent(Component::Indicator));
    layoutFrames();
    // Raised after the slots exist so it draws over them; hidden when there are no tabs.
    m_indicator->raise();
    m_indicator->setVisible(n > 0);
    if (n > 0)
        selectTabAtIndex(n > 1 && valueForOption(Option::StartFromSecondTab) > 0 ? 1 : 0);
}

void PagedTabViewController::layoutFrames()
{
    // Example with a 320 x 480 view, top 20 and default options: the strip sits at y 20 and is 320
    // x 44, and the content sits at y 64 and is 320 x 416. With 5 tabs the strip's content is
    // max(320, 20 + 500) = 520 wide, so it scrolls, and slot 2 sits at x 210.
    const QSize size = view()->size();
    const qreal top = StatusBar::isOpaque() ? 0 : StatusBar::kHeight;
    const qreal tabHeight = valueForOption(Option::TabHeight);
    const qreal tabWidth = valueForOption(Option::TabWidth);
    const qreal offset = valueForOption(Option::TabOffset);
    const bool onTop = valueForOption(Option::TabLocation) > 0;
    // The content height is the same whether the strip is on top or at the bottom, and it is
    // clamped to zero for a view shorter than the strip.
    const qreal below = size.height() - top - tabHeight;
    Frame::set(m_tabsView, QRectF(0, onTop ? top : size.height() - tabHeight, size.width(), tabHeight));
    Frame::set(m_contentView, QRectF(0, onTop ? top + tabHeight : top, size.width(), qMax<qreal>(0, below)));
    m_tabsView->setContentSize(QSizeF(qMax<qreal>(size.width(), 2 * offset + tabWidth * m_tabs.size()), tabHeight));
    for (int i = 0; i < m_tabs.size(); ++i) {
        const Tab &tab = m_tabs.at(i);
        Frame::set(tab.slot, QRectF(offset + tabWidth * i, 0, tabWidth, tabHeight));
        if (tab.view) {
            // The tab widget keeps its size hint, shrunk to fit the slot, and is centred in the
            // slot.
            const QSizeF hint = tab.view->sizeHint().boundedTo(QSize(int(tabWidth), int(tabHeight)));
            Frame::set(tab.view, QRectF((tabWidth - hint.width()) / 2, (tabHeight - hint.height()) / 2, hint.width(),
                                        hint.height()));
        }
        // Only pages already built and still inside the content area are refitted.
        if (tab.page && tab.page->isViewLoaded() && tab.page->view()->parentWidget() == m_contentView)
            tab.page->view()->setGeometry(m_contentView->rect());
    }
}

void PagedTabViewController::selectTabAtIndex(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    // changed is taken before showPage() updates m_current. Reselecting the current tab still
    // places the indicator and scrolls, but does not tell the delegate.
    const bool changed = index != m_current;
    showPage(index);
    const qreal tabWidth = valueForOption(Option::TabWidth);
    // The indicator covers the bottom kIndicatorHeight points of the chosen slot, in the strip's
    // content coordinates.
    Frame::set(m_indicator, QRectF(valueForOption(Option::TabOffset) + tabWidth * index,
                                   valueForOption(Option::TabHeight) - kIndicatorHeight, tabWidth, kIndicatorHeight));
    scrollTabIntoView(index);
    if (changed)
        if (PagedTabViewDelegate *delegate = m_delegate.get())
            delegate->didChangeTabToIndex(this, index);
}

void PagedTabViewController::showPage(int index)
{
    // Pages get appearance transitions only while the pager itself is appearing or has appeared.
    const bool shown = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
    ViewController *old = contentViewController(m_current);
    // The same tab with its page already shown needs nothing more.
    if (index == m_current && old)
        return;
    Tab &tab = m_tabs[index];
    // The data source is asked once per tab, even when it returns nullptr, so a tab without a page
    // stays without one until reloadData().
    if (!tab.asked) {
        tab.asked = true;
        if (PagedTabViewDataSource *source = m_dataSource.get())
            tab.page = source->contentViewControllerForTabAtIndex(this, index);
        if (tab.page) {
            // The page becomes a child controller, and its view waits hidden in the content area,
            // filling it.
            addChildViewController(tab.page);
            tab.page->view()->setParent(m_contentView);
            tab.page->view()->setGeometry(m_contentView->rect());
            tab.page->view()->hide();
        }
    }
    // The old page begins disappearing and the new one begins appearing, then each ends; the old
    // view is hidden before the new one is shown.
    if (old && shown)
        old->beginAppearanceTransition(false, false);
    if (old)
        old->view()->hide();
    m_current = index;
    if (tab.page && shown)
        tab.page->beginAppearanceTransition(true, false);
    if (tab.page)
        tab.page->view()->show();
    if (old && shown)
        old->endAppearanceTransition();
    if (tab.page && shown)
        tab.page->endAppearanceTransition();
}

// With CenterCurrentTab on, the slot's centre is placed mid-strip, clamped to the scroll range.
// Example: slot 3 spans 310..410 with centre 360, so a 320-wide strip scrolls to x 200. Otherwise
// the strip scrolls just enough to show the slot.
void PagedTabViewController::scrollTabIntoView(int index)
{
    const qreal tabWidth = valueForOption(Option::TabWidth);
    const QRectF slot(valueForOption(Option::TabOffset) + tabWidth * index, 0, tabWidth, 1);
    if (valueForOption(Option::CenterCurrentTab) > 0) {
        const qreal x = slot.center().x() - m_tabsView->width() / 2.0;
        m_tabsView->setContentOffset(QPointF(qBound<qreal>(0, x, m_tabsView->maximumOffset().x()), 0), true);
    } else {
        m_tabsView->scrollRectToVisible(slot, true);
    }
}
