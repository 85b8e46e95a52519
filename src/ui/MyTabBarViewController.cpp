/*
 * Runs a tab bar: a strip of buttons at the bottom of a white shell view, and a content area above
 * holding one navigation controller per tab, each built on demand from a screen class name. A
 * click records the button's tag as the current index, disables that button to mark it chosen, and
 * setViewIndex reuses, builds or rebuilds that tab's controller. show then swaps it into the
 * content area, with appearance callbacks. The names are archived under a key at construction and
 * read back when the list is empty. Null entries are skipped by buttons() and views().
 */
#include "ui/MyTabBarViewController.h"

#include "platform/Background.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/TextNumber.h"
#include "platform/ViewTag.h"
#include "store/DataUtil.h"
#include "ui/AppColors.h"

using namespace Qt::StringLiterals;

namespace {
const QString kNamesKey = u"tab_bar_name"_s;
} // namespace

MyTabBarViewController::MyTabBarViewController(const QRect &frame, const QList<TabImages> &buttonImages,
                                               const QStringList &viewsName, QObject *parent)
    : ViewController(parent)
    , m_images(buttonImages)
    , m_names(viewsName)
{
    Q_UNUSED(frame);
    DataUtil::wrtiteObject(QVariant(viewsName), kNamesKey);
    // Below system 7, a 20-point allowance makes the content area and every tab view that much
    // shorter.
    if (TextNumber::leadingDouble(Device::instance().systemVersion()) < 7)
        m_stateHeight = 20;
}

QList<Button *> MyTabBarViewController::buttons() const
{
    QList<Button *> list;
    for (const auto &b : m_buttons)
        if (b)
            list.append(b);
    return list;
}

QMap<QString, NavigationController *> MyTabBarViewController::views() const
{
    QMap<QString, NavigationController *> map;
    for (auto it = m_views.cbegin(); it != m_views.cend(); ++it)
        if (it.value())
            map.insert(it.key(), it.value());
    return map;
}

QList<ViewController *> MyTabBarViewController::appearanceChildren() const
{
    if (m_shown)
        return {m_shown.data()};
    return {};
}

void MyTabBarViewController::loadView()
{
    const QSize screen = Device::instance().screenBounds();
    const int w = screen.width();
    const int h = screen.height();
    // The bar sits directly below the content area, which takes the screen height less the bar and
    // the status allowance.
    const int areaHeight = h - kBarHeight - m_stateHeight;

    auto *shell = new QWidget;
    shell->setGeometry(0, 0, w, h);
    Background::set(shell, Qt::white);
    setView(shell);

    m_contentView = new QWidget;
    m_contentView->setObjectName(u"contentView"_s);
    m_barView = new QWidget(shell);
    m_barView->setObjectName(u"barView"_s);
    m_barView->setGeometry(0, areaHeight, w, kBarHeight);
    Background::set(m_barView, AppColors::systemGray());
    // setBar returns early without m_barView, so it has to follow the bar view's creation.
    setBar();
    m_contentView->setGeometry(0, 0, w, areaHeight);

    // Only the current tab is built at load; the others are built when first chosen. The key is
    // the index as a string, the same key setViewIndex uses.
    NavigationController *tab = createTab(m_currentIndex);
    if (tab) {
        tab->view()->setParent(m_contentView);
        tab->view()->show();
        m_views.insert(QString::number(m_currentIndex), tab);
        m_shown = tab;
    }
    m_contentView->setParent(shell);
    m_contentView->show();
}

void MyTabBarViewController::setBar()
{
    // Calling setBar again replaces the buttons: the old ones are hidden at once and deleted from
    // the event loop.
    if (!m_barView)
        return; // no bar before the view is built
    if (m_barView) {
        const auto old = m_barView->findChildren<Button *>(QString(), Qt::FindDirectChildrenOnly);
        for (Button *b : old) {
            b->hide();
            b->deleteLater();
        }
    }
    m_buttons.clear();
    for (int i = 0; i < kTabCount; ++i) {
        auto *button = new Button(m_barView);
        button->setObjectName(u"buttons[%1]"_s.arg(i));
        button->setGeometry(kButtonWidth * i, 0, kButtonWidth, kBarHeight);
        // A missing index gives an empty TabImages, so the button has no images. The chosen look
        // comes from the disabled state, because selectIndex disables the chosen button.
        const TabImages images = m_images.value(i);
        button->setImage(images.value(u"Default"_s), Button::Normal);
        button->setImage(images.value(u"Highlighted"_s), Button::Highlighted);
        button->setImage(images.value(u"Seleted"_s), Button::Disabled);
        // The tag is the button's index, which butClick reads back.
        ViewTag::set(button, i);
        connect(button, &Button::clicked, this, [this, button] { butClick(button); });
        button->show();
        m_buttons.append(button);
    }
}

// An index outside the range leaves every button enabled.
void MyTabBarViewController::selectIndex(int n)
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i])
            m_buttons[i]->setEnabled(i != n);
}

void MyTabBarViewController::butClick(Button *button)
{
    m_currentIndex = ViewTag::of(button);
    selectIndex(m_currentIndex);
    setViewIndex(m_currentIndex);
}

void MyTabBarViewController::ensureNames()
{
    // Names passed to the constructor win; the archive only fills an empty list. A missing archive
    // leaves it empty, and createTab then returns null.
    if (!m_names.isEmpty())
        return;
    if (const auto archived = DataUtil::readObject(kNamesKey))
        m_names = archived->toStringList();
}

NavigationController *MyTabBarViewController::createTab(int n)
{
    // An index outside the names gives no tab, and setViewIndex then shows an empty content area.
    if (n < 0 || n >= m_names.size())
        return nullptr;
    ViewController *screen = ScreenFactory::create(m_names.at(n));
    auto *tab = new NavigationController(screen, this);
    addChildViewController(tab);
    tab->setNavigationBarHidden(true);
    const QSize screenSize = Device::instance().screenBounds();
    tab->view()->setGeometry(0, 0, screenSize.width(), screenSize.height() - kBarHeight - m_stateHeight);
    // The tag lets setViewIndex recognise a tab whose root view is still the one built here.
    ViewTag::set(tab->view(), kTabViewTag);
    return tab;
}

void MyTabBarViewController::setViewIndex(int n)
{
    m_currentIndex = n;
    selectIndex(n);
    if (!m_contentView)
        view();
    const QString key = QString::number(n);
    QPointer<NavigationController> tab = m_views.value(key);
    QPointer<NavigationController> dropped;
    // A tab is kept only when it holds fewer than two controllers and its view still carries the
    // tab tag; otherwise it is rebuilt from a new root screen.
    if (tab && !(tab->viewControllers().size() < 2 && ViewTag::of(tab->view()) == kTabViewTag)) {
        // Something was pushed onto this tab: it starts again from a new root screen, when
        // its class name is known; otherwise the old stack stays.
        ensureNames();
        if (n >= 0 && n < m_names.size()) {
            dropped = tab;
            tab = createTab(n);
        }
    } else if (!tab) {
        ensureNames();
        tab = createTab(n);
        if (tab)
            tab->setBarTintColor(AppColors::bar());
    }
    if (tab)
        m_views.insert(key, tab);
    show(tab);
    // The old controller is detached and deleted only after the new one is shown, so its
    // appearance callbacks have run first.
    if (dropped && dropped != tab) {
        dropped->removeFromParentViewController();
        dropped->deleteLater();
    }
}

void MyTabBarViewController::show(NavigationController *tab)
{
    QPointer<NavigationController> old = m_shown;
    // Callbacks fire only once this controller has appeared and the tab really changes. Choosing
    // the shown tab again re-parents its view without them.
    const bool callbacks = appearance() == Appearance::Appeared && old != tab;
    if (callbacks) {
        if (old)
            old->beginAppearanceTransition(false, false);
        if (tab)
            tab->beginAppearanceTransition(true, false);
    }
    // Every view in the content area goes; the chosen tab's comes (back).
    const auto shownViews = m_contentView->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Views are unparented, not deleted, so the view of a kept tab can come back later.
    for (QWidget *child : shownViews) {
        child->hide();
        child->setParent(nullptr);
    }
    m_shown = tab;
    if (tab) {
        tab->view()->setParent(m_contentView);
        tab->view()->show();
    }
    if (callbacks) {
        if (old)
            old->endAppearanceTransition();
        if (tab)
            tab->endAppearanceTransition();
    }
}
