// The reward card and the pop-up presenter: the picture and the message it reads when shown,
// its button that only tells its delegate, and the three ways it leaves the screen.
#include "SignedInTest.h"
#include "SlotSteps.h"

#include "games/KorPopRewardInfoViewController.h"
#include "platform/Animation.h"
#include "platform/Button.h"
#include "platform/Images.h"
#include "platform/PopupPresenter.h"
#include "platform/UserDefaults.h"
#include "ui/KorUILabel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

namespace {
// Records each card whose close button reached the delegate, in tap order.
class Listener : public RewardPopupDelegate
{
public:
    void cancelDButtonClicked(KorPopRewardInfoViewController *card) override { closed << card; }
    QList<KorPopRewardInfoViewController *> closed;
};

// A delegate that keeps the optional operation's default.
class Deaf : public RewardPopupDelegate
{};
} // namespace

class TestRewardCard : public SignedInTest
{
    Q_OBJECT
protected:
    void afterStart() override
    {
        // Stores level 2 in the user record, then opens the slot machine, which hosts every card.
        QVERIFY(storeUserFields(*m_world, {{"level", 2}}));
        m_host = openSlotMachine(*m_world);
        QVERIFY(m_host);
    }
    // m_card is a QPointer, so it is null if the card is already gone, and deleting null does
    // nothing.
    void beforeEnd() override { delete m_card.data(); }

private slots:
    void picture_data();
    void picture();
    void readsWhatIsSetWhenShown();
    void buttonOnlyTellsTheDelegate_data();
    void buttonOnlyTellsTheDelegate();
    void backdropTapFadesItOut();
    void slideDownDismissal();

private:
    KorPopRewardInfoViewController *show(qint64 showIndex, const QVariant &message)
    {
        // Writes the two values the card reads when presented: showIndex picks the picture and
        // getRewardMsg the message. An invalid message removes the key, so the card finds none.
        UserDefaults::setInteger("showIndex", showIndex);
        QVariantMap &params = KorBusinessContext::sharedInstance().sendDictionaryData;
        if (message.isValid())
            params.insert("getRewardMsg", message);
        else
            params.remove("getRewardMsg");
        // a card shown before this one goes with the overlay it leaves
        std::unique_ptr<KorPopRewardInfoViewController> previous(m_card.data());
        // The previous card, held by the unique_ptr, is deleted when show returns, after the new
        // card has been presented over the same host.
        m_card = new KorPopRewardInfoViewController;
        PopupPresenter::presentPopupViewController(m_card, m_host, PopupPresenter::Fade);
        return m_card;
    }

    ViewController *m_host = nullptr;
    QPointer<KorPopRewardInfoViewController> m_card;
};

void TestRewardCard::picture_data()
{
    QTest::addColumn<qint64>("showIndex");
    QTest::addColumn<QString>("image");
    // Only 0 to 3 give a symbol picture, s000 to s003. The values -1 and 4 both give the loss
    // picture.
    QTest::newRow("no win") << qint64(-1) << "cry.png";
    QTest::newRow("symbol 0") << qint64(0) << "s000.png";
    QTest::newRow("symbol 1") << qint64(1) << "s001.png";
    QTest::newRow("symbol 2") << qint64(2) << "s002.png";
    QTest::newRow("symbol 3") << qint64(3) << "s003.png";
    QTest::newRow("past the symbols") << qint64(4) << "cry.png";
}

void TestRewardCard::picture()
{
    QFETCH(qint64, showIndex);
    QFETCH(QString, image);
    auto *card = show(showIndex, "恭喜");
    QCOMPARE(card->shownImageName(), image);
    // Checks the drawn pixmap as well as its name, and that the image file exists.
    QCOMPARE(card->symbolView()->pixmap().toImage(), Images::image(image).toImage());
    QVERIFY(Images::exists(image));
    QCOMPARE(card->contentView()->pixmap().toImage(), Images::image("winAlert.png").toImage());
    // it fades in over the slot machine, the backdrop to half
    PopupPresenter *shown = PopupPresenter::presented(m_host);
    QVERIFY(shown);
    QCOMPARE(shown->popup(), card);
    // QTRY is needed because the fade animates up to these values.
    QTRY_COMPARE(shown->popupAlpha(), 1.0);
    QTRY_COMPARE(shown->backdropAlpha(), 0.5);
    QVERIFY(card->view()->isVisible());
    // centred where the phone puts it
    QCOMPARE(card->contentView()->mapTo(card->view(), QPoint(0, 0)), QPoint(20, 149));
}

void TestRewardCard::readsWhatIsSetWhenShown()
{
    // Values set before the card is made are overwritten before it is presented, and the card must
    // show only the later ones.
    UserDefaults::setInteger("showIndex", 2);
    KorBusinessContext::sharedInstance().sendDictionaryData.insert("getRewardMsg", "上一次");
    m_card = new KorPopRewardInfoViewController;
    // the spin's own values are written after the card is made, before it shows
    UserDefaults::setInteger("showIndex", -1);
    KorBusinessContext::sharedInstance().sendDictionaryData.insert("getRewardMsg", "<i>这一次</i>");
    PopupPresenter::presentPopupViewController(m_card, m_host, PopupPresenter::Fade);
    QCOMPARE(m_card->shownImageName(), "cry.png");
    QCOMPARE(m_card->messageLabel()->text(), "<i>这一次</i>");
    QCOMPARE(m_card->messageLabel()->textFormat(), Qt::PlainText);
    // and keeps them once shown
    UserDefaults::setInteger("showIndex", 1);
    KorBusinessContext::sharedInstance().sendDictionaryData.remove("getRewardMsg");
    QCOMPARE(m_card->shownImageName(), "cry.png");
    QCOMPARE(m_card->messageLabel()->text(), "<i>这一次</i>");

    // a missing message leaves the line empty
    auto *second = show(0, QVariant());
    QCOMPARE(second->messageLabel()->text(), "");
}

void TestRewardCard::buttonOnlyTellsTheDelegate_data()
{
    QTest::addColumn<int>("kind"); // 0 listener, 1 none, 2 without the operation
    QTest::newRow("delegate") << 0;
    QTest::newRow("no delegate") << 1;
    QTest::newRow("delegate without the operation") << 2;
}

void TestRewardCard::buttonOnlyTellsTheDelegate()
{
    QFETCH(int, kind);
    // Both delegates live for the whole test, and kind decides which one, if any, is set.
    Listener listener;
    Deaf deaf;
    auto *card = show(1, "恭喜");
    if (kind == 0)
        card->setDelegate(&listener);
    else if (kind == 2)
        card->setDelegate(&deaf);
    // Waits for the fade-in to finish before tapping.
    QTRY_COMPARE(PopupPresenter::presented(m_host)->popupAlpha(), 1.0);
    QVERIFY(UiTest::tap(card->closeButton()));
    // Only the listener is called, once, with this card. The other two kinds leave it empty.
    QCOMPARE(listener.closed,
             kind == 0 ? QList<KorPopRewardInfoViewController *>{card} : QList<KorPopRewardInfoViewController *>{});
    // the card never closes itself
    QCOMPARE(PopupPresenter::presented(m_host)->popup(), card);
    QVERIFY(card->view()->isVisible());
}

void TestRewardCard::backdropTapFadesItOut()
{
    Listener listener;
    auto *card = show(3, "恭喜");
    card->setDelegate(&listener);
    QPointer<PopupPresenter> shown = PopupPresenter::presented(m_host);
    QTRY_COMPARE(shown->popupAlpha(), 1.0);
    // a tap beside the card reaches the backdrop's button
    QWidget *window = m_world->window();
    // Takes a point 10 px in from the presenter's left edge and 10 px above its bottom, mapped to
    // the window. childAt must return the dismiss button there, so nothing covers it.
    const QPoint corner = shown->mapTo(window, QPoint(10, shown->height() - 10));
    QWidget *hit = window->childAt(corner);
    QCOMPARE(hit, static_cast<QWidget *>(shown->dismissButton()));
    QVERIFY(UiTest::tapAt(hit, QPoint(10, hit->height() - 10)));
    // The host loses its presented popup at once, while the presenter object is destroyed later.
    // The delegate is never told.
    QVERIFY(!PopupPresenter::presented(m_host));
    QTRY_VERIFY(!shown);
    QVERIFY(!card->view()->isVisible());
    QVERIFY(listener.closed.isEmpty());
}

void TestRewardCard::slideDownDismissal()
{
    auto *card = show(-1, "没中");
    QPointer<PopupPresenter> shown = PopupPresenter::presented(m_host);
    QTRY_COMPARE(shown->popupAlpha(), 1.0);
    // Scale 1 lets the slide be seen midway. The scale is set back to 0 after the presenter is
    // gone.
    Animation::setDurationScale(1);
    PopupPresenter::dismissPopupViewController(m_host, PopupPresenter::SlideBottomBottom);
    // presented() is cleared at once, while the animation still runs.
    QVERIFY(!PopupPresenter::presented(m_host));
    // the card moves down, the backdrop fades, then both go
    QTRY_VERIFY(shown && card->view()->y() > 0 && shown->backdropAlpha() < 0.5);
    QVERIFY(card->view()->isVisible());
    QTRY_VERIFY(!shown);
    Animation::setDurationScale(0);
    QVERIFY(!card->view()->isVisible());
}

QTEST_MAIN(TestRewardCard)
#include "tst_rewardcard.moc"
