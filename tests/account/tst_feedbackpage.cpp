// The feedback web page: the form of the program's web site, under the site's root.
#include "RecordingWebView.h"
#include "SignedInTest.h"
#include "UiTest.h"

#include "account/KorFKViewController.h"
#include "platform/NavigationController.h"
#include "store/AppConfig.h"

#include <QLabel>
#include <QtTest>

class TestFeedbackPage : public SignedInTest
{
    Q_OBJECT
protected:
    // Installs the recording web view once the signed-in app has started, so the page's web view
    // records each URL it loads and RecordingWebView::last() can return it.
    void afterStart() override { RecordingWebView::install(); }

private slots:
    void loadsTheFormThenGoesBack_data();
    void loadsTheFormThenGoesBack();
};

void TestFeedbackPage::loadsTheFormThenGoesBack_data()
{
    QTest::addColumn<QString>("siteRoot"); // the setting; empty: the server root's host
    QTest::addColumn<QString>("address");  // "SITE" stands for the sandbox's site
    QTest::newRow("the server's site") << ""
                                       << "SITE/t2/fankui_ios.jsp";
    QTest::newRow("a site of its own") << "https://site.example/"
                                       << "https://site.example/t2/fankui_ios.jsp";
    QTest::newRow("a root without slash") << "https://site.example"
                                          << "https://site.example/t2/fankui_ios.jsp";
}

void TestFeedbackPage::loadsTheFormThenGoesBack()
{
    QFETCH(QString, siteRoot);
    QFETCH(QString, address);
    AppConfig::instance().siteRoot = siteRoot;
    address.replace("SITE", "http://127.0.0.1:" + QString::number(m_world->sandbox().port()));
    QVERIFY(m_world->showTab(4)); // the "more" tab, whose menu has the feedback row
    NavigationController *stack = m_world->tabStack(4);
    QVERIFY(stack);
    // The depth before the push is kept so the back tap can be shown to remove exactly the one
    // pushed page.
    const qsizetype before = stack->viewControllers().size();
    auto *page = new KorFKViewController;
    stack->pushViewController(page, false);

    QCOMPARE(UiTest::find<QLabel>(page->view(), "topBarTitle")->text(), "用户反馈");
    // The list must hold this one URL only, so a second load or a different address fails the row.
    QCOMPARE(RecordingWebView::last()->loads(), QList<QUrl>{QUrl(address)});
    QVERIFY(UiTest::tap(UiTest::find(page->view(), "backButton")));
    // The stack size is compared only after the pop transition is finished.
    stack->finishTransition();
    QCOMPARE(stack->viewControllers().size(), before);
}

QTEST_MAIN(TestFeedbackPage)
#include "tst_feedbackpage.moc"
