/*
 * Reaches the about and help pages by tapping their rows in the "more" tab's menu, then checks
 * what they show. For the about page: its version, site and service texts, its whole description
 * and its back action. For the help page: its content height on each system version and its ten
 * Q/A paragraphs. The back-to-root notice must cut the tab's stack back to the menu.
 */
#include "SignedInTest.h"
#include "UiTest.h"

#include "account/KorAboutUsViewController.h"
#include "account/KorHelpViewController.h"
#include "account/KorOtherViewController.h"
#include "platform/Device.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/TableViewCell.h"
#include "store/AppConfig.h"
#include "ui/KorUILabel.h"
#include "ui/widgets/KorTopSlideViewController.h"

#include <QtTest>

namespace {
// The menu's tab index, used both to show the tab and to find its navigation stack.
constexpr int kMoreTab = KorOtherViewController::kTabIndex;
} // namespace

// The about and help pages, reached from the "more" menu as the user reaches them.
class TestAboutPages : public SignedInTest
{
    Q_OBJECT
private slots:
    void aboutShowsTheBundleVersionAsWritten_data();
    void aboutShowsTheBundleVersionAsWritten();
    void helpScrollsFurtherBelowSystem7_data();
    void helpScrollsFurtherBelowSystem7();
    void backToRootNotice();

private:
    // Returns the page of type T that the tapped row leads to, or null when the tab doesn't show,
    // the tap misses or the wait runs out. The row is scrolled into view first so its cell is on
    // screen to tap.
    template<typename T>
    T *open(const IndexPath &row)
    {
        auto *more = m_world->showTab<KorOtherViewController>(kMoreTab);
        if (!more)
            return nullptr;
        more->tableView2()->scrollToRowAtIndexPath(row, false);
        if (!UiTest::tap(more->tableView2()->cellForRowAtIndexPath(row)))
            return nullptr;
        NavigationController *nav = m_world->tabStack(kMoreTab);
        // Waiting for the transition to end as well keeps the test from acting on a page that is
        // still sliding in.
        if (!Wait::until([&] { return qobject_cast<T *>(m_world->visibleScreen()) && !nav->isTransitioning(); }))
            return nullptr;
        return qobject_cast<T *>(m_world->visibleScreen());
    }
};

void TestAboutPages::aboutShowsTheBundleVersionAsWritten_data()
{
    QTest::addColumn<QString>("bundleVersion");
    QTest::newRow("1.0") << "1.0";
    // "2.10" checks that the version is shown as written, not as a number that would read "2.1".
    QTest::newRow("a trailing zero") << "2.10";
    QTest::newRow("three parts") << "1.0.3";
}

void TestAboutPages::aboutShowsTheBundleVersionAsWritten()
{
    QFETCH(QString, bundleVersion);
    AppConfig::instance().bundleVersion = bundleVersion;
    auto *about = open<KorAboutUsViewController>(KorOtherViewController::kAbout);
    QVERIFY(about);
    QCOMPARE(UiTest::find<QLabel>(about->view(), "versionLabel")->text(), "版本:" + bundleVersion);
    QCOMPARE(UiTest::find<QLabel>(about->view(), "siteLabel")->text(), AppConfig::instance().webSiteRoot());
    QCOMPARE(UiTest::find<QLabel>(about->view(), "serviceLabel")->text(),
             "客服QQ:" + AppConfig::instance().customerServiceNumber);
    const auto *description = UiTest::find<KorUILabel>(about->view(), "descriptionLabel");
    QVERIFY(description);
    QVERIFY(!description->visibleLines().truncated);
    UiTest::screenshot(m_world->window(), "about");

    // Back flips to the menu, and the page is gone.
    QPointer<KorAboutUsViewController> page(about);
    about->backAction();
    // The page goes away only after the flip, so the check polls rather than testing at once.
    QTRY_VERIFY(page.isNull());
    QVERIFY(qobject_cast<KorOtherViewController *>(m_world->visibleScreen()));
}

void TestAboutPages::helpScrollsFurtherBelowSystem7_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<qreal>("contentHeight");
    // Below system 7 the content is 70 points taller: 950 against 880.
    QTest::newRow("6.1") << "6.1" << qreal(950);
    QTest::newRow("7.1") << "7.1" << qreal(880);
}

void TestAboutPages::helpScrollsFurtherBelowSystem7()
{
    QFETCH(QString, system);
    QFETCH(qreal, contentHeight);
    Device::instance().setSystemVersion(system);
    auto *help = open<KorHelpViewController>(KorOtherViewController::kHelp);
    QVERIFY(help);
    ScrollView *scroll = help->myScrollView();
    QCOMPARE(scroll->contentSize(), QSizeF(320, contentHeight));
    // The page ends where it shows, so the last answer scrolls into view.
    QVERIFY(scroll->parentWidget()->rect().contains(scroll->geometry()));
    scroll->setContentOffset(scroll->maximumOffset());
    // The largest offset is the content height minus the view's height, so the content's bottom
    // meets the view's bottom.
    QCOMPARE(scroll->contentOffset().y(), contentHeight - scroll->height());

    const KorUILabel *label = help->contentLabel();
    const KorUILabel::Lines lines = label->visibleLines();
    QVERIFY(!lines.truncated);
    const QStringList paragraphs = label->text().split(QStringLiteral("\n\n"));
    QCOMPARE(paragraphs.size(), 10);
    for (const QString &pair : paragraphs)
        QVERIFY2(pair.startsWith(QStringLiteral("Q：")) && pair.contains(QStringLiteral("\nA：")), qPrintable(pair));
    // Every line shown lies within the scrolled content.
    QVERIFY(label->contentsMargins().top() + lines.lines.size() * label->lineHeight() <= contentHeight);
    UiTest::screenshot(m_world->window(), "help-" + system);
}

void TestAboutPages::backToRootNotice()
{
    QPointer<KorHelpViewController> help = open<KorHelpViewController>(KorOtherViewController::kHelp);
    QVERIFY(help);
    NotificationCenter::post(KorTopSlideViewController::kBackToRootNotification);
    // The stack drops to its root as soon as the notice posts. The help page itself is deleted
    // later, hence the polled check.
    QCOMPARE(m_world->tabStack(kMoreTab)->viewControllers().size(), 1);
    QTRY_VERIFY(help.isNull());
}

QTEST_MAIN(TestAboutPages)
#include "tst_aboutpages.moc"
