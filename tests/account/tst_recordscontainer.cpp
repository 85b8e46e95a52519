/*
 * Drives the mine tab's records container, KorMineMainViewController. It checks which page opens
 * for the key in the shared sendDictionaryData, which page notifications ("2001" to "2004") are
 * posted, the order of the pages and their tab strip, moving between pages, how many list requests
 * each page sends, and what leaving the container leaves in the shared data. The SignedInTest
 * hooks register an observer for each page notification after start and remove it before the end.
 * The names it receives collect in m_posted in order, and the shared data is cleared after each
 * test.
 */
#include "SignedInTest.h"
#include "UiTest.h"

#include "account/KorMineMainViewController.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/PlaceholderViewController.h"
#include "platform/ScrollView.h"
#include "platform/ViewTag.h"
#include "store/KorBusinessContext.h"
#include "ui/KorUILabel.h"

#include <QLabel>
#include <QtTest>

namespace {
constexpr int kMineTab = 3;
const QString kIndexKey = QStringLiteral("indexFromMineHomePage");
const QString kExchangeRcdKey = QStringLiteral("FromHomePageToMineExchangeRcd");

// The class a page was made as, also while it is still a stand-in.
QString classOf(ViewController *screen)
{
    // A placeholder reports the class name it was made for; any other screen reports its
    // meta-object's class name.
    if (auto *placeholder = qobject_cast<PlaceholderViewController *>(screen))
        return placeholder->className();
    return QString::fromLatin1(screen->metaObject()->className());
}
} // namespace

class TestRecordsContainer : public SignedInTest
{
    Q_OBJECT
protected:
    void afterStart() override;
    void beforeEnd() override;
    void afterEnd() override;

private slots:
    void opensAtTheKeysPage_data();
    void opensAtTheKeysPage();
    void pagesInStripOrder();
    void movingBetweenPages();
    void eachPageLoadsItsListOnce_data();
    void eachPageLoadsItsListOnce();
    void backButtonKeepsTheKey();
    void backToRootForgetsThePage();

private:
    // Pushes the container on the mine tab as an opener does, after writing the key.
    KorMineMainViewController *open(const QVariant &key)
    {
        QVariantMap &params = KorBusinessContext::sharedInstance().sendDictionaryData;
        // Any key from an earlier open is removed, and an invalid QVariant leaves the key absent.
        // The result is null if the pushed screen is not on top.
        params.remove(kIndexKey);
        if (key.isValid())
            params.insert(kIndexKey, key);
        NavigationController *stack = m_world->tabStack(kMineTab);
        stack->pushViewController(new KorMineMainViewController, false);
        return qobject_cast<KorMineMainViewController *>(stack->topViewController());
    }
    static KorUILabel *label(KorMineMainViewController *records, int index)
    {
        // Strip labels are tagged index + 1.
        return qobject_cast<KorUILabel *>(ViewTag::find(records->tabView(), index + 1));
    }

    // m_observer is the receiver whose registrations beforeEnd removes. m_posted holds each
    // notification name received, in order.
    QObject m_observer;
    QStringList m_posted;
};

void TestRecordsContainer::afterStart()
{
    QVERIFY(m_world->showTab(kMineTab));
    // Cleared before each test so that only this test's posts are counted.
    m_posted.clear();
    for (const char *name : {"2001", "2002", "2003", "2004"})
        NotificationCenter::addObserver(&m_observer, QString::fromLatin1(name),
                                        [this](const NotificationCenter::Notification &n) { m_posted << n.name; });
}

// The observer is removed before the world ends, so the lambda capturing this is not called
// afterwards.
void TestRecordsContainer::beforeEnd() { NotificationCenter::removeObserver(&m_observer); }

// The keys written by open and by tests are cleared so that none reaches the next test.
void TestRecordsContainer::afterEnd() { KorBusinessContext::sharedInstance().sendDictionaryData.clear(); }

void TestRecordsContainer::opensAtTheKeysPage_data()
{
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("posted");
    // Page 0 is always posted while the container is built. A missing key, or one naming no page
    // ("7"), posts nothing more and stays on page 0, while "0" posts 2001 a second time.
    QTest::newRow("no key: my data") << QVariant() << 0 << QStringList{"2001"};
    QTest::newRow("mine tab header") << QVariant("0") << 0 << QStringList{"2001", "2001"};
    QTest::newRow("task records") << QVariant("1") << 1 << QStringList{"2001", "2002"};
    QTest::newRow("exchange records") << QVariant("2") << 2 << QStringList{"2001", "2003"};
    QTest::newRow("invitation records") << QVariant("3") << 3 << QStringList{"2001", "2004"};
    QTest::newRow("no such page") << QVariant("7") << 0 << QStringList{"2001"};
}

void TestRecordsContainer::opensAtTheKeysPage()
{
    QFETCH(QVariant, key);
    QFETCH(int, page);
    QFETCH(QStringList, posted);
    auto *records = open(key);
    QVERIFY(records);
    // Page 0 is chosen while the container is built, then the key's page when it shows.
    QCOMPARE(m_posted, posted);
    QCOMPARE(records->viewControllers().indexOf(records->currentViewController()), page);
    // The selected page's strip label is drawn black.
    QCOMPARE(label(records, page)->textColor(), QColor(Qt::black));
    // The pages scroll 320 apart, so page 2 sits at x 640.
    QTRY_COMPARE(records->mainView()->contentOffset(), QPointF(320 * page, 0));
    QCOMPARE(UiTest::find<QLabel>(records->view(), "topBarTitle")->text(), "个人账户");
    if (page == 0) // my data draws from the stored record: nothing is sent
        QCOMPARE(m_world->sandbox().requests().size(), 0);
}

void TestRecordsContainer::pagesInStripOrder()
{
    auto *records = open("0");
    QVERIFY(records);
    const QStringList classes{"KorMyDataViewController", "KorMissionRecordViewController",
                              "KorExchangeRcdViewController", "KorInviteRecordViewController"};
    // The strip captions and style must match the ones openRecords in tst_recordpages.cpp passes.
    QCOMPARE(records->labels(), QStringList({"我的资料", "任务记录", "兑换记录", "邀请记录"}));
    QCOMPARE(records->topSlideStyle(), KorTopSlideViewController::kTopSlideStyle0);
    const auto pages = records->viewControllers();
    QCOMPARE(pages.size(), 4);
    for (int i = 0; i < pages.size(); ++i) {
        auto *nav = qobject_cast<NavigationController *>(pages[i]);
        QVERIFY(nav);
        // Each page is a navigation controller whose view is tagged 2001 + i, in strip order.
        QCOMPARE(ViewTag::of(nav->view()), 2001 + i);
        QCOMPARE(classOf(nav->rootViewController()), classes[i]);
    }
}

void TestRecordsContainer::movingBetweenPages()
{
    auto *records = open("1");
    QVERIFY(records);
    // The posts made while opening are dropped, so only the taps are counted.
    m_posted.clear();
    QVERIFY(UiTest::tap(label(records, 2)));
    QVERIFY(UiTest::tap(label(records, 1)));
    // Tapping the page already shown tells it again: its list is loaded again.
    QVERIFY(UiTest::tap(label(records, 1)));
    QCOMPARE(m_posted, QStringList({"2003", "2002", "2002"}));
    QCOMPARE(records->currentViewController(), records->viewControllers().at(1));
    QTRY_COMPARE(records->mainView()->contentOffset(), QPointF(320, 0));
    // Nothing chooses a page again when the container shows once more without a new key.
    KorBusinessContext::sharedInstance().sendDictionaryData.remove(kIndexKey);
    UiTest::reappear(records);
    QCOMPARE(m_posted.size(), 3);
}

void TestRecordsContainer::eachPageLoadsItsListOnce_data()
{
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QList<int>>("taps");
    // requests to list_user_tasks, list_withdraws and users/new_referers once all is shown
    QTest::addColumn<QList<int>>("counts");
    // Opened at the data page, each record page is first shown by a tap and loads once.
    QTest::newRow("my data, then each record page") << QVariant("0") << QList<int>{1, 2, 3} << QList<int>{1, 1, 1};
    // Opened at a record page, the page loads on its own first display and again on the
    // notification once it observes it: two requests, of which only the last reply is drawn.
    QTest::newRow("task records") << QVariant("1") << QList<int>{} << QList<int>{2, 0, 0};
    QTest::newRow("exchange records, back to my data") << QVariant("2") << QList<int>{0} << QList<int>{0, 2, 0};
    // The invitation page loads twice on opening, and each of the two task taps sends one load.
    QTest::newRow("invitation records, then tasks twice") << QVariant("3") << QList<int>{1, 1} << QList<int>{2, 0, 2};
}

void TestRecordsContainer::eachPageLoadsItsListOnce()
{
    QFETCH(QVariant, key);
    QFETCH(QList<int>, taps);
    QFETCH(QList<int>, counts);
    const QStringList lists{"list_user_tasks", "list_withdraws", "users/new_referers"};
    // The counts are returned in the order of lists, matching the counts column.
    const auto sent = [&] {
        QList<int> n;
        for (const QString &list : lists)
            n << m_world->sandbox().requestsTo(list).size();
        return n;
    };
    auto *records = open(key);
    QVERIFY(records);
    for (int page : std::as_const(taps))
        QVERIFY(UiTest::tap(label(records, page)));
    QTRY_COMPARE(sent(), counts);
    // one more load sent after all the others: when it has arrived, so has any second load
    QVERIFY(UiTest::tap(label(records, 1)));
    ++counts[0];
    QTRY_COMPARE(m_world->sandbox().requestsTo(lists[0]).size(), counts[0]);
    // The test waits until the current page has built its widgets, so the counts are compared
    // after drawing has finished.
    QTRY_VERIFY(!records->currentViewController()->view()->findChildren<QWidget *>().isEmpty());
    QCOMPARE(sent(), counts);
}

void TestRecordsContainer::backButtonKeepsTheKey()
{
    auto *records = open("2");
    QVERIFY(records);
    NavigationController *stack = m_world->tabStack(kMineTab);
    QVERIFY(UiTest::tap(UiTest::find(records->view(), "backButton")));
    // The tap starts an animated pop; the stack goes back to its root once the slide ends.
    QVERIFY(stack->isTransitioning()); // a slide
    QTRY_COMPARE(stack->viewControllers().size(), 1);
    // Going back leaves the page key in the shared data.
    QCOMPARE(KorBusinessContext::sharedInstance().sendDictionaryData.value(kIndexKey), QVariant("2"));
}

void TestRecordsContainer::backToRootForgetsThePage()
{
    // A second key is set so the test can check that returning to root clears both keys.
    KorBusinessContext::sharedInstance().sendDictionaryData.insert(kExchangeRcdKey, "1");
    auto *records = open("3");
    QVERIFY(records);
    NavigationController *stack = m_world->tabStack(kMineTab);
    NotificationCenter::post(KorTopSlideViewController::kBackToRootNotification);
    QTRY_COMPARE(stack->viewControllers().size(), 1);
    QVERIFY(!KorBusinessContext::sharedInstance().sendDictionaryData.contains(kIndexKey));
    QVERIFY(!KorBusinessContext::sharedInstance().sendDictionaryData.contains(kExchangeRcdKey));
}

QTEST_MAIN(TestRecordsContainer)
#include "tst_recordscontainer.moc"
