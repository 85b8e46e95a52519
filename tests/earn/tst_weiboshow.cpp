/*
 * Opens each show page by class name on the earn tab's navigation stack and checks what it
 * displays: the title, the scroll view's place and frame, the platform named in the step text,
 * untruncated labels, and screenshots at the top and the end of the content. It also checks that
 * the page sends no requests and that back returns to the earn tab. A second test drags through
 * the content and expects it to measure 720 points tall on every appearance. Both tests take their
 * rows from page_data.
 */
#include "EarnSteps.h"
#include "SignedInTest.h"

#include "earn/KorWeiboShowPage.h"
#include "platform/Frame.h"
#include "platform/ScreenFactory.h"
#include "platform/ScrollView.h"
#include "ui/KorUILabel.h"

#include <QLabel>

class TestWeiboShow : public SignedInTest
{
    Q_OBJECT
protected:
    // open pushes onto the earn tab's stack, so each test needs the earn tab shown first.
    void afterStart() override { QVERIFY(showEarnTab(*m_world)); }

private slots:
    void page_data();
    void page();
    // Reuses the same rows so that both pages are also checked for scrolling.
    void scrollsThrough720PointsOnEveryDisplay_data() { page_data(); }
    void scrollsThrough720PointsOnEveryDisplay();

private:
    // Pushed as the activity centre pushes it: by class name.
    KorWeiboShowPage *open(const QString &className)
    {
        earnStack(*m_world)->pushViewController(ScreenFactory::create(className), false);
        // The cast gives null when the factory builds some other class, and the caller's
        // QVERIFY(page) then fails.
        return qobject_cast<KorWeiboShowPage *>(earnStack(*m_world)->topViewController());
    }
};

void TestWeiboShow::page_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("platform");
    QTest::newRow("Sina") << "KorSinaWeiboShowViewController"
                          << "新浪微博晒单有奖"
                          << "新浪微博";
    QTest::newRow("Tencent") << "KorTencentWeiboShowViewController"
                             << "腾讯微博晒单有奖"
                             << "腾讯微博";
}

void TestWeiboShow::page()
{
    QFETCH(QString, className);
    QFETCH(QString, title);
    QFETCH(QString, platform);
    KorWeiboShowPage *page = open(className);
    QVERIFY(page);
    // className() yields a const char*, so the expected name is turned into Latin-1 bytes to
    // compare it.
    QCOMPARE(page->metaObject()->className(), className.toLatin1());
    QCOMPARE(UiTest::find<QLabel>(page->view(), "topBarTitle")->text(), title);
    ScrollView *scroll = page->myScrollView();
    QCOMPARE(scroll->objectName(), QString("myScrollView"));
    QWidget *content = UiTest::find(page->view(), "topContentView");
    QCOMPARE(scroll->parentWidget(), content);
    // The scroll view fills its parent at a width of 320, from the origin down to the content
    // view's full height.
    QCOMPARE(Frame::of(scroll), QRectF(0, 0, 320, content->height()));
    QVERIFY(UiTest::find<QLabel>(scroll, "stepLabel2")->text().contains(platform));
    // Each KorUILabel inside the scroll view must fit its text, and a failure prints that text.
    for (KorUILabel *label : scroll->findChildren<KorUILabel *>())
        QVERIFY2(!label->visibleLines().truncated, qPrintable(label->text()));
    QVERIFY(!UiTest::screenshot(m_world->window(), className + "_top").isEmpty());
    // Moves to the largest offset so that the second screenshot shows the end of the content.
    scroll->setContentOffset(scroll->maximumOffset());
    QVERIFY(!UiTest::screenshot(m_world->window(), className + "_end").isEmpty());

    // It only shows: nothing is sent, and back leads to where it came from.
    QVERIFY(m_world->sandbox().requests().isEmpty());
    QVERIFY(UiTest::tap(UiTest::find(page->view(), "backButton")));
    // The pop after back is not complete until the transition finishes, and until then the page
    // would still be on top.
    earnStack(*m_world)->finishTransition();
    QCOMPARE(earnStack(*m_world)->topViewController(), earnTab(*m_world));
}

void TestWeiboShow::scrollsThrough720PointsOnEveryDisplay()
{
    QFETCH(QString, className);
    KorWeiboShowPage *page = open(className);
    QVERIFY(page);
    ScrollView *scroll = page->myScrollView();
    // QTRY allows for the content size being set after the first layout.
    QTRY_COMPARE(scroll->contentSize(), QSizeF(320, 720));
    // With a view 480 points tall, for example, the largest offset is 720 − 480 = 240.
    QCOMPARE(scroll->maximumOffset().y(), 720.0 - scroll->height());
    // The finger pushes the content up until it stops at its end.
    for (int i = 0; i < 4; ++i) {
        // Each drag moves from 10 points above the bottom to 10 points below the top, and the next
        // drag waits until deceleration stops.
        UiTest::drag(scroll, {160, scroll->height() - 10}, {160, 10});
        QTRY_VERIFY(!scroll->isDecelerating());
    }
    QCOMPARE(scroll->contentOffset().y(), 720.0 - scroll->height());
    // The last text is in view at the end of the content.
    QWidget *last = UiTest::find(scroll, "samplePost");
    // The lower-left corner of the last text, mapped into the scroll view, has to lie inside its
    // visible rect.
    QVERIFY(scroll->rect().contains(last->mapTo(scroll, last->rect().bottomLeft())));

    // Sized otherwise meanwhile: the next display scrolls through 720 points again.
    scroll->setContentSize({320, 300});
    // The reappearance must reset the content size to 320 × 720 even after the size was changed to
    // 300.
    UiTest::reappear(page);
    QCOMPARE(scroll->contentSize(), QSizeF(320, 720));
}

QTEST_MAIN(TestWeiboShow)
#include "tst_weiboshow.moc"
