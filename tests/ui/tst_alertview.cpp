/*
 * Tests the KorAlertView pop-up over a ShownWindow with a plain root screen, rebuilt with a fresh
 * TestEnv for each test. show(code) builds the button form: one centred or two side-by-side
 * buttons, a close button, and a reward icon chosen by code. show2(text) builds the QR form, which
 * has no left or right button, and zbarimg must read its code back as the text. The box flies in
 * from above with a turn and lands centred. The right button runs its block and keeps the box;
 * left and close run dismiss, drop the backdrop, and let the box fall away turning until it is
 * deleted.
 */
#include "TestEnv.h"
#include "Wait.h"
#include "WidgetTestSupport.h"

#include "platform/Button.h"
#include "platform/Frame.h"
#include "platform/QrCodeImage.h"
#include "ui/widgets/KorAlertView.h"

#include <QLabel>
#include <QtTest>

class TestAlertView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void buttonForm_data();
    void buttonForm();
    void textIsPlainAndCentred();
    void iconByRewardType_data();
    void iconByRewardType();
    void entranceDropsToTheCentre();
    void rightButtonStays();
    void leavingButtons_data();
    void leavingButtons();
    void closedScreenTakesThePopUp();
    void qrFormDecodesToItsText_data();
    void qrFormDecodesToItsText();
    void qrImageIsSharp();
    void emptyQrTextStillShowsTheBox();

private:
    // Builds the button form with a fixed title, message and right title, parented to the window's
    // root screen; a nullopt left gives the one-button form.
    KorAlertView *buttonAlert(const std::optional<QString> &left);
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ShownWindow> m_window;
};

void TestAlertView::init()
{
    m_env = std::make_unique<TestEnv>();
    m_window = std::make_unique<ShownWindow>();
}

void TestAlertView::cleanup()
{
    // Torn down in reverse of init, so the window and any alert on it go before the environment.
    m_window.reset();
    m_env.reset();
}

KorAlertView *TestAlertView::buttonAlert(const std::optional<QString> &left)
{
    return new KorAlertView("兑换成功", "兑换成功!分享到微信朋友圈还有机会获得1万Lumbi", left, "立刻分享",
                            m_window->root);
}

void TestAlertView::buttonForm_data()
{
    QTest::addColumn<std::optional<QString>>("left");
    QTest::addColumn<QRectF>("rightFrame");
    // Worked numbers in a 245-wide box: one 160-wide button at x = (245 - 160) / 2 = 42.5. Two
    // 107-wide buttons put the left at 10.5 (ending 117.5) and the right at 127.5 (ending 234.5),
    // with 10 between them and 10.5 at each edge.
    QTest::newRow("one button, centred") << std::optional<QString>() << QRectF(42.5, 180, 160, 40);
    QTest::newRow("two buttons") << std::optional<QString>("取消") << QRectF(127.5, 180, 107, 40);
}

void TestAlertView::buttonForm()
{
    QFETCH(std::optional<QString>, left);
    QFETCH(QRectF, rightFrame);
    QPointer<KorAlertView> alert = buttonAlert(left);
    // Code 21 is a reward type; the icon table below gives it qqvip.png.
    alert->show(21);
    QCOMPARE(alert->appUIViewController(), m_window->root);
    QCOMPARE(Frame::of(alert->rightBtn()), rightFrame);
    QCOMPARE(alert->rightBtn()->title(Button::Normal), QString("立刻分享"));
    QVERIFY(!alert->rightBtn()->image(Button::Normal).isNull());
    QVERIFY(!alert->rightBtn()->image(Button::Highlighted).isNull());
    // Each button's background is a filled image, so one corner pixel shows its colour: blue for
    // right, red for left.
    QCOMPARE(alert->rightBtn()->backgroundImage(Button::Normal).toImage().pixelColor(0, 0), QColor(87, 135, 173));
    QCOMPARE(alert->leftBtn() != nullptr, left.has_value());
    if (left) {
        QCOMPARE(Frame::of(alert->leftBtn()), QRectF(10.5, 180, 107, 40));
        QCOMPARE(alert->leftBtn()->title(Button::Normal), *left);
        QCOMPARE(alert->leftBtn()->backgroundImage(Button::Normal).toImage().pixelColor(0, 0), QColor(227, 100, 83));
    }
    // The 32-square close button ends at x 245, the box's right edge.
    QCOMPARE(Frame::of(alert->closeBtn()), QRectF(213, 0, 32, 32));
    QVERIFY(!alert->findChild<QLabel *>("qrImageView"));
    // Shown over the window, never blocking: show() has returned and the box is on its way.
    QVERIFY(alert->isAnimating());
    QVERIFY(m_window->window->isAncestorOf(alert));
    QVERIFY(alert->backImageView());
    QCOMPARE(alert->backImageView()->geometry(), m_window->window->rect());
    // Polled because the box itself only shows once its entrance ends.
    QTRY_VERIFY(alert->isVisible());
    saveShot(m_window->window.get(), left ? "alert-two-buttons" : "alert-one-button");
}

void TestAlertView::textIsPlainAndCentred()
{
    // Markup and an ampersand in the message test that nothing is interpreted.
    auto *alert = new KorAlertView("t", "<b>5</b> & more", std::nullopt, "ok", m_window->root);
    alert->show(1);
    QCOMPARE(alert->alertContentLabel()->text(), QString("<b>5</b> & more"));
    // PlainText keeps the tags visible as typed instead of rendering them bold.
    QCOMPARE(alert->alertContentLabel()->textFormat(), Qt::PlainText);
    QVERIFY(alert->alertContentLabel()->alignment() & Qt::AlignHCenter);
    // The label runs from x 32 to 213, where the close button begins.
    QCOMPARE(Frame::of(alert->alertContentLabel()), QRectF(32, 15, 181, 60));
}

void TestAlertView::iconByRewardType_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("image");
    // Rows probe the edges the icon table keeps: 19 and 20, 26 and 27, 30 and 31, 39 and 40, 69
    // and 70. An empty name means no picture for that code.
    QTest::newRow("0") << 0 << "qb.png";
    QTest::newRow("19") << 19 << "qb.png";
    QTest::newRow("20") << 20 << "";
    QTest::newRow("21") << 21 << "qqvip.png";
    QTest::newRow("22") << 22 << "qqhuang.png";
    QTest::newRow("23") << 23 << "qqhong.png";
    QTest::newRow("24") << 24 << "qqlan.png";
    QTest::newRow("25") << 25 << "qqlv.png";
    QTest::newRow("26") << 26 << "chaoqq.png";
    QTest::newRow("27") << 27 << "";
    QTest::newRow("30") << 30 << "";
    QTest::newRow("31") << 31 << "huafei.png";
    QTest::newRow("39") << 39 << "huafei.png";
    QTest::newRow("40") << 40 << "";
    QTest::newRow("41") << 41 << "zfb.png";
    QTest::newRow("59") << 59 << "caifutong.png";
    QTest::newRow("61") << 61 << "imac.png";
    QTest::newRow("69") << 69 << "imac.png";
    QTest::newRow("70") << 70 << "";
    QTest::newRow("100") << 100 << "";
}

void TestAlertView::iconByRewardType()
{
    QFETCH(int, code);
    QFETCH(QString, image);
    QCOMPARE(KorAlertView::iconNameForRewardType(code), image);
    auto *alert = buttonAlert(std::nullopt);
    alert->show(code);
    // The icon area is there even without a picture.
    QVERIFY(alert->iconView());
    QCOMPARE(Frame::of(alert->iconView()), QRectF(90, 90, 65, 65));
    // The pixmap is null exactly when the table gives no name.
    QCOMPARE(alert->iconView()->pixmap().isNull(), image.isEmpty());
}

void TestAlertView::entranceDropsToTheCentre()
{
    QPointer<KorAlertView> alert = buttonAlert(std::nullopt);
    alert->show(21);
    const QSize window = m_window->window->size();
    // The flight starts centred across, 245 wide and 160 high, at y -260, above the window; a
    // 320-wide window would give x 37.5.
    QCOMPARE(alert->flightFrame(), QRectF((window.width() - 245) / 2.0, -260, 245, 160));
    // Starting turn is -1/(2π), about -0.159 radians.
    QCOMPARE(alert->rotationRadians(), -1.0 / (2.0 * M_PI));
    // During flight only a picture of the box moves; the widget stays hidden until it lands.
    QVERIFY(!alert->isVisible()); // the picture of it flies
    QTRY_VERIFY(!alert->isAnimating());
    // The landing frame is 245 by 230, centred both ways, with no turn left.
    QCOMPARE(alert->flightFrame(), QRectF((window.width() - 245) / 2.0, (window.height() - 230) / 2.0, 245, 230));
    QCOMPARE(alert->rotationRadians(), 0.0);
    QVERIFY(alert->isVisible());
    QCOMPARE(Frame::of(alert), alert->flightFrame());
}

void TestAlertView::rightButtonStays()
{
    QPointer<KorAlertView> alert = buttonAlert(QString("取消"));
    // right counts right-button runs; other counts any left or dismiss run, which must stay zero.
    int right = 0, other = 0;
    alert->rightBlock = [&] { ++right; };
    alert->leftBlock = [&] { ++other; };
    alert->dismissBlock = [&] { ++other; };
    alert->show(21);
    QTRY_VERIFY(alert->isVisible());
    tap(alert->rightBtn());
    tap(alert->rightBtn());
    QCOMPARE(right, 2);
    QCOMPARE(other, 0);
    // Two taps run the right block twice, and the box neither leaves nor loses its backdrop.
    QVERIFY(alert && alert->isVisible() && !alert->isLeaving());
    QVERIFY(alert->backImageView() && alert->backImageView()->isVisible());
}

void TestAlertView::leavingButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<double>("turn");
    // Left turns the box anticlockwise and runs dismiss before the left block; close turns it
    // clockwise and runs dismiss alone.
    QTest::newRow("left: anticlockwise") << "leftBtn" << QStringList{"dismiss", "left"} << -1.0;
    QTest::newRow("close: clockwise") << "closeBtn" << QStringList{"dismiss"} << 1.0;
}

void TestAlertView::leavingButtons()
{
    QFETCH(QString, button);
    QFETCH(QStringList, blocks);
    QFETCH(double, turn);
    QPointer<KorAlertView> alert = buttonAlert(QString("取消"));
    QStringList ran;
    alert->leftBlock = [&] { ran << "left"; };
    alert->rightBlock = [&] { ran << "right"; };
    alert->dismissBlock = [&] { ran << "dismiss"; };
    alert->show(21);
    QTRY_VERIFY(alert->isVisible());
    tap(alert->findChild<Button *>(button));
    QCOMPARE(ran, blocks);
    // leftLeave is set only when the left button sent the box away.
    QCOMPARE(alert->leftLeave(), turn < 0);
    // The backdrop goes first; the box is still falling.
    QVERIFY(!alert->backImageView());
    QVERIFY(alert->isAnimating());
    // Turn sign times rotation passing 0.1 means the box has turned over 0.1 radians the expected
    // way; a null pointer is accepted because it may already be deleted.
    QTRY_VERIFY(alert.isNull() || alert->rotationRadians() * turn > 0.1);
    QTRY_VERIFY(alert.isNull());
    // The stage the box flew on is removed along with it.
    QVERIFY(!m_window->window->findChild<QWidget *>("alertStage"));
}

void TestAlertView::closedScreenTakesThePopUp()
{
    // The alert is parented to a second screen; deleting that screen while the box is up must
    // delete the alert too.
    auto *screen = new ViewController(m_window->window.get());
    QPointer<KorAlertView> alert = new KorAlertView("t", "x", std::nullopt, "ok", screen);
    alert->show(1);
    delete screen;
    QTRY_VERIFY(alert.isNull());
}

void TestAlertView::qrFormDecodesToItsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("invitation link") << "http://127.0.0.1:8080/KorvexLumeno/invite.html?userId=12000&From=IOS";
    QTest::newRow("chinese") << "请朋友扫描下方二维码   下载Lumeno";
    QTest::newRow("case kept") << "AbCdEf xyz";
}

void TestAlertView::qrFormDecodesToItsText()
{
    QFETCH(QString, text);
    // The three-argument constructor gives no button titles, which is the QR form.
    auto *alert = new KorAlertView("兑换成功", "请朋友扫描下方二维码   下载Lumeno", m_window->root);
    // Any call to the right block fails the test, since this form must have no right button.
    alert->rightBlock = [] { QFAIL("there is no right button"); };
    alert->show2(text);
    QVERIFY(!alert->leftBtn() && !alert->rightBtn());
    QVERIFY(alert->closeBtn());
    QLabel *qr = alert->qrImageView();
    QVERIFY(qr);
    // 160-square code centred across: (245 - 160) / 2 = 42.5, at y 60.
    QCOMPARE(Frame::of(qr), QRectF(42.5, 60, 160, 160));
    // 160 is the logical size; the pixmap may hold more pixels at a higher ratio.
    QCOMPARE(qr->pixmap().deviceIndependentSize(), QSizeF(160, 160));
    // Decoded bytes must equal the UTF-8 text, so Chinese characters and letter case survive the
    // round trip.
    QCOMPARE(decodeQr(qr->pixmap().toImage()), std::optional<QByteArray>(text.toUtf8()));
    QTRY_VERIFY(alert->isVisible());
    // What is on screen decodes too.
    QCOMPARE(decodeQr(m_window->window->grab().toImage()), std::optional<QByteArray>(text.toUtf8()));
    saveShot(m_window->window.get(), "alert-qr");
}

void TestAlertView::qrImageIsSharp()
{
    // 160 logical pixels at ratio 2.0 give a 320-pixel square image.
    const QImage image = QrCodeImage::image("http://example.com/x", 160, 2.0);
    QCOMPARE(image.size(), QSize(320, 320));
    QCOMPARE(image.devicePixelRatio(), 2.0);
    // Black and white only, and a white quiet zone around the code.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            QVERIFY(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255));
        }
    // The image is square, so one loop over the width checks both the top row and the left column.
    for (int i = 0; i < image.width(); ++i) {
        QCOMPARE(image.pixel(i, 0), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(0, i), qRgb(255, 255, 255));
    }
}

void TestAlertView::emptyQrTextStillShowsTheBox()
{
    QPointer<KorAlertView> alert = new KorAlertView("兑换成功", "请朋友扫描下方二维码   下载Lumeno", m_window->root);
    // Empty text must still give a full-size box and a blank code image.
    alert->show2("");
    QTRY_VERIFY(alert->isVisible());
    QCOMPARE(alert->size(), QSize(245, 230));
    const QImage qr = alert->qrImageView()->pixmap().toImage();
    // Still a 320-pixel square; the centre is white and zbarimg finds no code in it.
    QCOMPARE(qr.size(), QSize(320, 320));
    QCOMPARE(qr.pixel(160, 160), qRgb(255, 255, 255));
    QVERIFY(!decodeQr(qr));
    // Close removes the box the same way as in the button form.
    tap(alert->closeBtn());
    QTRY_VERIFY(alert.isNull());
}

QTEST_MAIN(TestAlertView)
#include "tst_alertview.moc"
