#include "LaunchedApp.h"
#include "LayoutCheck.h"
#include "RecordingWebView.h"
#include "SignedInWorld.h"
#include "UiTest.h"

#include "account/KorOtherViewController.h"
#include "launcher/DesktopFrame.h"
#include "net/HttpUtil.h"
#include "platform/ActionSheet.h"
#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/NavigationController.h"
#include "platform/PagedTabView.h"
#include "platform/ScreenFactory.h"
#include "platform/ScrollView.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "ui/AlertUtil.h"
#include "ui/MyTabBarViewController.h"
#include "ui/widgets/KorTopSlideViewController.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

using Sandbox::ScriptedReply;
using namespace Qt::StringLiterals;

namespace {
// Screens the application presents over the tab shell; every other one it pushes on a tab.
const QStringList kPresented{
    "KorUIGuideViewController",       "KorLoginViewController",          "KorTigerMachineViewController",
    "KorLittleChickenViewController", "KorGuessForRewordViewController", "KorStudentInteractViewController",
    "KorGuaGuaLeViewController",      "KorCaiQuanViewController",        "KorAdvertiseInfoViewController",
};
// Shown only as pages of another screen (the records, the account settings, the earn pager).
const QStringList kPagesOnly{
    "KorMyDataViewController",        "KorMissionRecordViewController", "KorExchangeRcdViewController",
    "KorInviteRecordViewController",  "KorAlterInfoViewController",     "KorAlterPasswordViewController",
    "KorMissionCenterViewController",
};
// Seen at launch, before the tabs.
const QString kLoading = QStringLiteral("KorLoadingViewController");
constexpr int kHomeTab = 0;
constexpr int kEarnTab = 2;
constexpr int kSettleMs = 10000;

QString nameOf(ViewController *screen) { return UiTest::className(screen); }
} // namespace

// Every screen the application shows, at both sizes of the phone, looked at as a user sees
// it: no text cut or drawn over another, every row of a list within reach (LayoutCheck).
// One signed-in application per size walks them in turn: the launch, the five tabs, each
// screen the factory makes (pushed on a tab, or presented as the application presents it),
// every page of the screens made of pages, and the sheets, alerts and stand-in screens of
// the "more" menu and the offer wall.
class TestLayout : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        m_world.reset();
        m_found.clear();
        m_walked.clear();
    }

    void everyScreenAtBothSizes_data();
    void everyScreenAtBothSizes();
    void deviceMenuShowsItsShortcuts();

private:
    // Nothing in flight, moving or waiting; false when that does not come.
    bool settle();
    // Runs the check on the window (once it has settled); what it finds is kept, named by
    // `where`.
    void look(const QString &where, bool settled = true);
    void closeOverlays();
    void launchAt(Device::Model model);
    void walkTabs();
    void walkScreen(const QString &name);
    void walkPages(ViewController *screen, const QString &where);
    void walkMoreMenu();
    void walkOfferWall();
    bool tapRow(TableView *table, const IndexPath &path);
    NavigationController *stack(int tab) const { return m_world->tabStack(tab); }

    std::unique_ptr<SignedInWorld> m_world;
    QString m_device;
    QStringList m_found;
    QStringList m_walked;
};

bool TestLayout::settle()
{
    return Wait::until(
        [this] {
            NavigationController *root = m_world->root();
            return HttpUtil::inFlightCount() == 0 && Animation::runningCount() == 0
                   && !AlertUtil::sharedInstance().isShowing() && root && !root->isTransitioning();
        },
        kSettleMs);
}

void TestLayout::look(const QString &where, bool settled)
{
    if (settled && !settle())
        m_found << m_device + u' ' + where + QStringLiteral(": still busy");
    QCoreApplication::sendPostedEvents();
    m_walked << where;
    const QStringList found = LayoutCheck::findings(m_world->window());
    for (const QString &line : found)
        m_found << m_device + u' ' + where + QStringLiteral(": ") + line;
    // A picture of what was found; of every screen when LUMENO_SHOTS names a folder (to look at
    // by eye).
    QString file = m_device + u'-' + where;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
    if (!found.isEmpty())
        UiTest::screenshot(m_world->window(), QStringLiteral("layout-") + file);
    if (const QString shots = qEnvironmentVariable("LUMENO_SHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        m_world->window()->grab().save(shots + QStringLiteral("/layout-") + file + QStringLiteral(".png"));
    }
}

// Alerts and sheets a screen left open are looked at, then closed.
void TestLayout::closeOverlays()
{
    for (int i = 0; i < 10; ++i) {
        if (Alert *alert = Alert::topAlert())
            alert->press(0);
        else if (!ActionSheet::visibleSheets().isEmpty())
            ActionSheet::visibleSheets().last()->choose(-1);
        else
            break;
        settle();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestLayout::launchAt(Device::Model model)
{
    m_world = std::make_unique<SignedInWorld>();
    // The splash stays while the version check is answered.
    const QJsonObject version{{"versionName", AppConfig::instance().bundleVersion}, {"content", ""}, {"url", ""}};
    Sandbox::ReplyGate versionReply;
    m_world->sandbox().script("iosVersion", ScriptedReply::json(QJsonDocument(version).toJson()).heldBy(versionReply));
    m_world->relaunchOnly([model] {
        Device::instance().setModel(model);
        RecordingWebView::install();
    });
    QVERIFY(Wait::until([this] { return nameOf(m_world->root()->topViewController()) == kLoading; }));
    look(kLoading, false);
    versionReply.open();
    QVERIFY(Wait::until(
        [this] {
            return m_world->tabs() && m_world->root()->topViewController() == m_world->tabs()
                   && HttpUtil::inFlightCount() == 0;
        },
        20000));
    closeOverlays();
}

void TestLayout::walkTabs()
{
    for (int tab = 0; tab < MyTabBarViewController::kTabCount; ++tab) {
        ViewController *screen = m_world->showTab(tab);
        QVERIFY(screen);
        look(nameOf(screen));
        closeOverlays();
    }
}

void TestLayout::walkPages(ViewController *screen, const QString &where)
{
    if (auto *slide = qobject_cast<KorTopSlideViewController *>(screen)) {
        const QList<ViewController *> pages = slide->viewControllers();
        for (int i = 0; i < pages.size(); ++i) {
            slide->selectTabWithIndex(i);
            const QString page = UiTest::className(UiTest::visibleScreen(pages.at(i)));
            look(u"%1 page %2 (%3)"_s.arg(where).arg(i).arg(page));
            closeOverlays();
        }
    } else if (auto *pager = qobject_cast<PagedTabViewController *>(screen)) {
        for (int i = 0; i < pager->numberOfTabs(); ++i) {
            pager->selectTabAtIndex(i);
            const QString page = UiTest::className(pager->contentViewController(i));
            look(u"%1 page %2 (%3)"_s.arg(where).arg(i).arg(page));
            closeOverlays();
        }
    } else if (auto *guide = nameOf(screen) == QLatin1String("KorUIGuideViewController")
                                 ? UiTest::find<ScrollView>(screen, QStringLiteral("scrollView"))
                                 : nullptr) {
        // The guide's pages, in turn, as the tour turns them.
        const int pages = qRound(guide->contentSize().width() / guide->width());
        for (int i = 0; i < pages; ++i) {
            guide->setContentOffset(QPointF(i * guide->width(), 0));
            look(u"%1 page %2"_s.arg(where).arg(i));
        }
    } else {
        look(where);
        closeOverlays();
    }
}

void TestLayout::walkScreen(const QString &name)
{
    ViewController *screen = ScreenFactory::create(name);
    if (kPresented.contains(name)) {
        m_world->tabs()->presentViewController(screen, false);
        walkPages(screen, name);
        m_world->tabs()->dismissViewController(false);
    } else {
        NavigationController *tab = stack(kHomeTab);
        if (m_world->tabs()->currentIndex() != kHomeTab)
            QVERIFY(m_world->showTab(kHomeTab));
        tab->pushViewController(screen, false);
        walkPages(screen, name);
        tab->popToRootViewController(false);
    }
    settle();
    closeOverlays();
}

bool TestLayout::tapRow(TableView *table, const IndexPath &path)
{
    table->scrollToRowAtIndexPath(path, false);
    TableViewCell *cell = table->cellForRowAtIndexPath(path);
    return cell && UiTest::tap(cell);
}

void TestLayout::walkMoreMenu()
{
    auto *more = m_world->showTab<KorOtherViewController>(KorOtherViewController::kTabIndex);
    QVERIFY(more && more->tableView2());
    DataUtil::wrtiteString(QStringLiteral("系统维护通知"), QStringLiteral("annoucement_title"));
    DataUtil::wrtiteString(QStringLiteral("今晚22:00至23:00系统维护，期间兑换暂停，请谅解。"),
                           QStringLiteral("annoucement_body"));
    const struct {
        IndexPath row;
        const char *what;
    } rows[] = {
        {KorOtherViewController::kTodayEarnings, "today's earnings"},
        {KorOtherViewController::kRating, "rating prompt"},
        {KorOtherViewController::kShare, "share sheet"},
        {KorOtherViewController::kAnnouncement, "announcement"},
        {KorOtherViewController::kFeedback, "feedback"},
        {KorOtherViewController::kExit, "log-out sheet"},
    };
    for (const auto &row : rows) {
        QVERIFY(tapRow(more->tableView2(), row.row));
        look(u"KorOtherViewController %1"_s.arg(QLatin1String(row.what)));
        closeOverlays();
        // A screen shown over the tabs (the feedback form) goes again.
        if (m_world->root()->presentedViewController())
            m_world->root()->dismissViewController(false);
        if (m_world->tabs()->presentedViewController())
            m_world->tabs()->dismissViewController(false);
        settle();
    }
}

// A wall's channel, and the stand-in's wall over the tabs, as the tour opens them.
void TestLayout::walkOfferWall()
{
    QVERIFY(m_world->showTab(kEarnTab));
    DataUtil::wrtiteString(QStringLiteral("211"), QStringLiteral("taskId"));
    DataUtil::wrtiteString(QStringLiteral("精品应用体验"), QStringLiteral("taskName"));
    DataUtil::wrtiteInteger(1, QStringLiteral("currentIndex"));
    stack(kEarnTab)->pushViewController(ScreenFactory::create(QStringLiteral("KorQuDao2ViewController")), false);
    look(QStringLiteral("KorQuDao2ViewController"));
    closeOverlays();
    auto *open = UiTest::find<Button>(m_world->visibleScreen(), QStringLiteral("appListBtn"));
    QVERIFY(open);
    QVERIFY(UiTest::tap(open));
    QTRY_COMPARE(nameOf(m_world->visibleScreen()), QStringLiteral("OfferWallScreen"));
    look(QStringLiteral("OfferWallScreen"));
    closeOverlays();
    QVERIFY(UiTest::tap(UiTest::find(m_world->visibleScreen(), QStringLiteral("closeWallButton"))));
    QTRY_COMPARE(nameOf(m_world->visibleScreen()), QStringLiteral("KorQuDao2ViewController"));
    stack(kEarnTab)->popToRootViewController(false);
    settle();
}

void TestLayout::everyScreenAtBothSizes_data()
{
    QTest::addColumn<Device::Model>("model");
    QTest::newRow("iphone4 320x480") << Device::Model::IPhone4;
    QTest::newRow("iphone5 320x568") << Device::Model::IPhone5;
}

void TestLayout::everyScreenAtBothSizes()
{
    QFETCH(Device::Model, model);
    m_device = model == Device::Model::IPhone4 ? QStringLiteral("iphone4") : QStringLiteral("iphone5");
    launchAt(model);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Device::instance().screenBounds().height(), model == Device::Model::IPhone4 ? 480 : 568);
    walkTabs();
    walkMoreMenu();
    walkOfferWall();

    const QStringList names = ScreenFactory::classNames();
    for (const QString &name : names) {
        if (name == kLoading || kPagesOnly.contains(name) || m_walked.contains(name))
            continue;
        walkScreen(name);
        if (QTest::currentTestFailed())
            return;
    }
    qInfo("%s: looked at %d screens: %s", qPrintable(m_device), int(m_walked.size()),
          qPrintable(m_walked.join(QStringLiteral(", "))));
    for (const QString &line : std::as_const(m_found))
        qWarning("%s", qPrintable(line));
    QVERIFY2(m_found.isEmpty(), qPrintable(u"%1 findings"_s.arg(m_found.size())));
}

// The desktop's Device menu, open over the phone in its frame, in the application's face:
// it lies within the frame and each shortcut shows whole.
void TestLayout::deviceMenuShowsItsShortcuts()
{
    const QFont font = QApplication::font();
    Font::useSystemFamilyEverywhere();
    LaunchedApp app;
    DesktopFrame frame;
    app.launch();
    QCOMPARE(app.window()->window(), &frame);
    QMenu *device = frame.menuBar()->actions().value(0) ? frame.menuBar()->actions().value(0)->menu() : nullptr;
    QVERIFY(device);
    device->popup(frame.mapToGlobal(QPoint(0, frame.menuBar()->height())));
    QVERIFY(QTest::qWaitForWindowExposed(device));
    const QStringList found = LayoutCheck::menuFindings(device, &frame);
    UiTest::screenshot(device, QStringLiteral("layout-device-menu"));
    device->hide();
    QApplication::setFont(font);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
