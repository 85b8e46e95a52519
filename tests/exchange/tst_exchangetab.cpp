/*
 * Checks the exchange tab of a signed-in app running against a sandboxed server. It covers the
 * list fetched at launch and its disk cache, the 300-second window before a fetch is repeated,
 * replies that carry an error or an empty list, the balance title, the buttons that open
 * catalogues, and the bundled images. Each test drives the tab through m_world. It leaves for
 * kEarnTab and comes back to trigger an appearance. It advances the test clock to open or close
 * the fetch window. Then it reads labels found by object name in the tab's table and top bar.
 */
#include "DiskWriter.h"
#include "SignedInTest.h"
#include "UiTest.h"

#include "app/KorAppDelegate.h"
#include "exchange/KorExchangeCatalogueViewController.h"
#include "exchange/KorExchangeMainViewController.h"
#include "net/HttpUtil.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Images.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "store/KorBusinessContext.h"
#include "ui/MyTabBarViewController.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QtTest>

using Sandbox::ScriptedReply;

namespace {
// Tab indexes passed to tabRoot and showTab. Switching to kEarnTab and back to kExchangeTab is how
// every test makes the exchange tab appear again.
constexpr int kExchangeTab = 1;
constexpr int kEarnTab = 2;
// The path whose replies are scripted in the sandbox and whose requests are counted through
// sent().
const QString kEndpoint = QStringLiteral("public/withdraws");

// Builds one record per nickname, in the given order, all with the same type and time. The result
// serves both as a scripted reply body and as the expected cache content. Callers compare it as
// parsed JSON, so the compact formatting does not have to match the file byte for byte.
QByteArray exchanges(const QStringList &nicknames)
{
    QJsonArray list;
    for (const QString &name : nicknames)
        list.append(QJsonObject{{"nickname", name}, {"withdraw_type", "Q币"}, {"created_at", "12-12 12:00"}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// Reads the bytes of the tab's cache file from the app's documents folder, under the name the
// controller itself declares.
QByteArray cacheFile() { return onDisk(AppPaths::documentFile(KorExchangeMainViewController::kCacheFile)); }
} // namespace

class TestExchangeTab : public SignedInTest
{
    Q_OBJECT
protected:
    // The reply is scripted before start(). Scripting it in a test would be too late for the fetch
    // that happens at launch.
    void beforeStart() override
    {
        // The tab is the one shown at launch: its first fetch is part of start().
        m_world->sandbox().script(kEndpoint, ScriptedReply::json(exchanges({"甲", "乙"})));
    }

private slots:
    void launchFetchesAndCaches();
    void tabDrawnAsChosen();
    void refetchWindow_data();
    void refetchWindow();
    void refreshShowsNewRows();
    void cacheShownAfterRelaunch();
    void replies_data();
    void replies();
    void titleFollowsStoredBalance();
    void buttonsOpenCatalogues_data();
    void buttonsOpenCatalogues();
    void imagesAreBundled();

private:
    // The root controller of the exchange tab; null if the tab holds another type.
    KorExchangeMainViewController *tab() const { return m_world->tabRoot<KorExchangeMainViewController>(kExchangeTab); }
    static TableView *listOf(KorExchangeMainViewController *tab)
    {
        return UiTest::find<TableView>(tab->view(), QStringLiteral("myTableView"));
    }
    // Leaves the tab and comes back: one more appearance.
    void reappear()
    {
        QVERIFY(m_world->showTab(kEarnTab));
        QVERIFY(m_world->showTab(kExchangeTab));
    }
    // Reads the nickname label of every row in section 0. A row with no cell or no label adds an
    // empty string, so the list length still equals the row count.
    QStringList shownNicknames() const
    {
        QStringList names;
        TableView *table = listOf(tab());
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            TableViewCell *cell = table->cellForRowAtIndexPath({0, row});
            auto *label = cell ? UiTest::find<QLabel>(cell, "nicknameLabel") : nullptr;
            names.append(label ? label->text() : QString());
        }
        return names;
    }
    QString title() const { return UiTest::find<QLabel>(tab()->view(), "topBarTitle")->text(); }
};

// The launch fetch must fill the table and write the cache; the second row's other labels show
// that each record's fields reach its cell.
void TestExchangeTab::launchFetchesAndCaches()
{
    QVERIFY(tab());
    QTRY_COMPARE(shownNicknames(), QStringList({"甲", "乙"}));
    // Compared after parsing, so whitespace or key order in the file does not matter.
    QCOMPARE(QJsonDocument::fromJson(cacheFile()), QJsonDocument::fromJson(exchanges({"甲", "乙"})));
    TableViewCell *cell = listOf(tab())->cellForRowAtIndexPath({0, 1});
    QCOMPARE(UiTest::find<QLabel>(cell, "withdrawTypeLabel")->text(), "Q币");
    QCOMPARE(UiTest::find<QLabel>(cell, "createdAtLabel")->text(), "12-12 12:00");
}

// The launch opens on this tab without a tap: the tab itself marks its button as chosen.
void TestExchangeTab::tabDrawnAsChosen()
{
    // The enabled state of the five tab bar buttons. The chosen tab is the one whose button is
    // disabled, so index 1 chosen gives {true, false, true, true, true}.
    const auto chosen = [] {
        QList<bool> enabled;
        QWidget *shell = KorAppDelegate::shared()->tabBarViewController->view();
        for (int i = 0; i < 5; ++i)
            enabled.append(UiTest::find<QWidget>(shell, QString("buttons[%1]").arg(i))->isEnabled());
        return enabled;
    };
    QCOMPARE(chosen(), QList<bool>({true, false, true, true, true}));
    QVERIFY(m_world->showTab(kEarnTab));
    QCOMPARE(chosen(), QList<bool>({true, true, false, true, true}));
    QVERIFY(m_world->showTab(kExchangeTab));
    QCOMPARE(chosen(), QList<bool>({true, false, true, true, true}));
}

// secs is how far the clock moves before the first reappearance. requests is how many fetches that
// causes, and after299More is the total after another 299 s. Traces: "1 s later" gets no fetch at
// 1 s, then 300 s since launch gives 1. "300 s later" fetches at 300 s, and 299 s after that is
// still inside the window, so the total stays 1.
void TestExchangeTab::refetchWindow_data()
{
    QTest::addColumn<int>("secs");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("after299More");
    QTest::newRow("at once") << 0 << 0 << 0;
    QTest::newRow("1 s later") << 1 << 0 << 1;
    QTest::newRow("299 s later") << 299 << 0 << 1;
    QTest::newRow("300 s later") << 300 << 1 << 1;
    QTest::newRow("an hour later") << 3600 << 1 << 1;
}

void TestExchangeTab::refetchWindow()
{
    QFETCH(int, secs);
    QFETCH(int, requests);
    QFETCH(int, after299More);
    // Scripted with always() so that every fetch in the row gets the same reply.
    m_world->sandbox().script(kEndpoint, ScriptedReply::json(exchanges({"丙", "丁"})).always());
    m_world->env().clock().advanceSecs(secs);
    reappear();
    // Waits for the network to go idle so that the count of sent requests is final before it is
    // compared.
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(m_world->sent(kEndpoint).size(), requests);
    if (requests) {
        const auto token = m_world->sent(kEndpoint).first().param("token");
        QVERIFY(token);
        // The request carries exactly one parameter, a 64-character token.
        QCOMPARE(token->size(), 64);
        QCOMPARE(m_world->sent(kEndpoint).first().paramNames(), QStringList({"token"}));
    }
    // The window runs from the last request, not from the last appearance.
    m_world->env().clock().advanceSecs(299);
    reappear();
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(m_world->sent(kEndpoint).size(), after299More);
}

// Moving the clock 300 s opens the window, so the reappearance fetches and the three new records
// replace the launch ones.
void TestExchangeTab::refreshShowsNewRows()
{
    QTRY_COMPARE(shownNicknames(), QStringList({"甲", "乙"}));
    m_world->sandbox().script(kEndpoint, ScriptedReply::json(exchanges({"丙", "丁", "戊"})));
    m_world->env().clock().advanceSecs(300);
    reappear();
    QTRY_COMPARE(shownNicknames(), QStringList({"丙", "丁", "戊"}));
    // A cached appearance shows the cache's rows in the same cells again.
    reappear();
    // The second appearance is within the window: no fetch, and the rows come from the cache that
    // the refresh wrote.
    QCOMPARE(tab()->isServerData(), false);
    QCOMPARE(shownNicknames(), QStringList({"丙", "丁", "戊"}));
}

void TestExchangeTab::cacheShownAfterRelaunch()
{
    // This reply is taken by the fetch of the relaunched app, so that fetch returns an error and
    // the table starts empty.
    m_world->sandbox().script(kEndpoint, ScriptedReply::json(R"({"error":"session_error"})"));
    QVERIFY(m_world->relaunch());
    QVERIFY(tab());
    QCOMPARE(m_world->sent(kEndpoint).size(), 0); // emptied by the launch, which fetched once
    // An error reply at launch leaves the table empty even though a cache exists on disk.
    QCOMPARE(shownNicknames(), QStringList());
    reappear();
    QCOMPARE(m_world->sent(kEndpoint).size(), 0);
    // Back within the window, the appearance fills the table from the cache kept across the
    // relaunch, with no request.
    QCOMPARE(shownNicknames(), QStringList({"甲", "乙"}));
    // The cached list is also loaded into the shared business context, with its two records.
    QCOMPARE(KorBusinessContext::sharedInstance().homePageExchangeListArr.first().toArray().size(), 2);
}

// body is the refetch reply. shown is the rows expected after it, and cached is the expected cache
// file. An error object, whatever its text, keeps both the rows and the cache from before. An
// empty array clears both.
void TestExchangeTab::replies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QByteArray>("cached");
    const QByteArray before = exchanges({"甲", "乙"});
    QTest::newRow("error object") << QByteArray(R"({"error":"session_error"})") << QStringList({"甲", "乙"}) << before;
    QTest::newRow("error object, other text")
        << QByteArray(R"({"error":"busy"})") << QStringList({"甲", "乙"}) << before;
    QTest::newRow("one record") << exchanges({"丙"}) << QStringList({"丙"}) << exchanges({"丙"});
    QTest::newRow("empty list") << QByteArray("[]") << QStringList() << QByteArray("[]");
}

void TestExchangeTab::replies()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, shown);
    QFETCH(QByteArray, cached);
    // Waits for the launch rows so that the refetch below has a known state to replace or keep.
    QTRY_COMPARE(shownNicknames(), QStringList({"甲", "乙"}));
    m_world->sandbox().script(kEndpoint, ScriptedReply::json(body));
    m_world->env().clock().advanceSecs(300);
    reappear();
    QTRY_COMPARE(m_world->sent(kEndpoint).size(), 1);
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(shownNicknames(), shown);
    // No reply in the table raises an alert, not even an error object.
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
    QCOMPARE(QJsonDocument::fromJson(cacheFile()), QJsonDocument::fromJson(cached));
    // The next cached appearance shows what was cached.
    reappear();
    // In every row the cache holds an array: for the error rows it is still the launch list, so
    // the rows shown stay the same on the cached appearance.
    QCOMPARE(shownNicknames(), QStringList(QJsonDocument::fromJson(cached).isArray() ? shown : QStringList()));
}

// The title shows the stored record's available points in units of 10,000 with one decimal. For
// example, 123456 gives 12.3万.
void TestExchangeTab::titleFollowsStoredBalance()
{
    QVERIFY(title().startsWith("可兑换:"));
    QJsonObject record = m_world->storedUser();
    record.insert("available_points_count", 123456);
    QVERIFY(KorBusinessContext::writeUserRecord(record));
    reappear();
    QCOMPARE(title(), "可兑换:12.3万");
    // The count is also read when stored as a string: "15000" gives 1.5万.
    record.insert("available_points_count", "15000");
    QVERIFY(KorBusinessContext::writeUserRecord(record));
    reappear();
    QCOMPARE(title(), "可兑换:1.5万");
}

// Tag n is the n in the object name exchangeButtonN. screen is the class name of the catalogue it
// must open.
void TestExchangeTab::buttonsOpenCatalogues_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("screen");
    QTest::newRow("Q coins") << 0 << "KorExchangeQBViewController";
    QTest::newRow("QQ memberships") << 1 << "KorExchangeQQBusiViewController";
    QTest::newRow("Alipay") << 2 << "KorExchangeAlipayViewController";
    QTest::newRow("phone credit") << 3 << "KorExchangeCallFeeViewController";
    QTest::newRow("Tenpay") << 4 << "KorExchangeCFTViewController";
    QTest::newRow("Apple products") << 5 << "KorExchangeAppleProViewController";
}

void TestExchangeTab::buttonsOpenCatalogues()
{
    QFETCH(int, tag);
    QFETCH(QString, screen);
    QVERIFY(UiTest::tap(UiTest::find<QWidget>(tab()->view(), QString("exchangeButton%1").arg(tag))));
    // The push may finish later, so the test waits until the visible screen is a catalogue before
    // it compares its class name.
    QTRY_VERIFY(qobject_cast<KorExchangeCatalogueViewController *>(m_world->visibleScreen()));
    QCOMPARE(qobject_cast<KorExchangeCatalogueViewController *>(m_world->visibleScreen())->className(), screen);
}

// Each name is passed as the failure message, so a missing image is named in the output.
void TestExchangeTab::imagesAreBundled()
{
    for (const char *name :
         {"icon_qb.png", "icon_qb_selected.png", "icon_qq.png", "icon_qq_selected.png", "icon_zfb.png",
          "icon_zfb_selected.png", "icon_fee.png", "icon_fee_selected.png", "icon_cft.png", "icon_cft_selected.png",
          "icon_apple.png", "icon_apple_selected.png", "icon_voice.png", "horizontal_line.png"})
        QVERIFY2(Images::exists(QString::fromLatin1(name)), name);
}

QTEST_MAIN(TestExchangeTab)
#include "tst_exchangetab.moc"
