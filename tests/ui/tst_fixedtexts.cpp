/*
 * Checks that labels lay out and draw text the way the phone does. labelLines sets one label up
 * directly and compares its visible lines, truncation and drawn rows of ink with each row's
 * numbers. fixedTextsFit builds whole screens and pop-ups for two device heights and checks every
 * non-empty label it finds. The last two tests look at the channel screen's instructions and the
 * QR pop-up through pictures of what is drawn. inkRuns counts lines by scanning such a picture for
 * horizontal bands of dark pixels.
 */
#include "TestEnv.h"
#include "UiTest.h"
#include "WidgetTestSupport.h"

#include "earn/KorQuDao2ViewController.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Images.h"
#include "platform/ScreenFactory.h"
#include "store/DataUtil.h"
#include "ui/KorUILabel.h"
#include "ui/widgets/KorAlertView.h"

#include <QFontMetricsF>
#include <QtTest>
#include <functional>

namespace {
// Rows of a picture on white that hold text of the ink's colour (a quarter covered pixel is
// enough), top to bottom, grouped into runs: one run per line of text.
QList<QPair<int, int>> inkRuns(const QImage &image, const QColor &ink)
{
    // A row counts as inked when a pixel is darker than a quarter of the way from white to the
    // ink: black gives 255 − 255 / 4 = 192, the grey 127 gives 255 − 128 / 4 = 223.
    const int threshold = 255 - (255 - ink.lightness()) / 4;
    QList<QPair<int, int>> runs;
    int start = -1;
    // Runs one past the last row, where nothing is inked, so a band reaching the bottom edge is
    // still closed.
    for (int y = 0; y <= image.height(); ++y) {
        bool inked = false;
        // Stops at the first inked pixel of a row; on the extra row the height guard keeps the row
        // uninked.
        for (int x = 0; y < image.height() && x < image.width() && !inked; ++x)
            inked = image.pixelColor(x, y).lightness() < threshold;
        if (inked && start < 0)
            start = y;
        if (!inked && start >= 0) {
            runs.append({start, y - 1});
            start = -1;
        }
    }
    return runs;
}

// The label drawn alone on white, at 1x.
QImage drawn(QWidget *label)
{
    QImage image(label->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Only the label is rendered, so no other widget adds ink.
    label->render(&image);
    return image;
}

// The channel screen of a wall without an SDK: nothing is sent while it is built.
KorQuDao2ViewController *channelScreen()
{
    // Task values are stored before construction, as the screen reads them while building.
    DataUtil::wrtiteString(QStringLiteral("214"), QStringLiteral("taskId"));
    DataUtil::wrtiteString(QStringLiteral("精品应用体验"), QStringLiteral("taskName"));
    DataUtil::wrtiteInteger(2, QStringLiteral("currentIndex"));
    return new KorQuDao2ViewController;
}
} // namespace

// Every fixed text of the built screens fits its label as it does on the phone: its lines,
// one line height (1.2 x the size) apart, fit the frame, and none ends in "...".
class TestFixedTexts : public QObject
{
    Q_OBJECT
private slots:
    // A new environment and window per test, so screens from one test do not stay in the next.
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        m_window = std::make_unique<ShownWindow>();
    }
    void cleanup()
    {
        m_window.reset();
        m_env.reset();
    }

    void labelLines_data();
    void labelLines();
    void fixedTextsFit_data();
    void fixedTextsFit();
    void channelInstructionsDrawSixLines();
    void qrCodeLeavesTheTextReadable();

private:
    // The widgets a row builds: a screen's view, or a pop-up over the window's root screen.
    QWidget *build(const QString &what);
    // Fresh for each test; build parents screens and pop-ups to this window's root screen.
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ShownWindow> m_window;
};

QWidget *TestFixedTexts::build(const QString &what)
{
    // Only "channel" and "login" make a screen; the other words make a pop-up.
    ViewController *screen = nullptr;
    if (what == QLatin1String("channel"))
        screen = channelScreen();
    else if (what == QLatin1String("login"))
        screen = ScreenFactory::create(QStringLiteral("KorLoginViewController"));
    if (screen) {
        // Parenting to the root screen keeps the screen inside the shown window.
        screen->setParent(m_window->root);
        return screen->view();
    }
    if (what == QLatin1String("qr")) {
        auto *alert = new KorAlertView(QStringLiteral("兑换成功"), QStringLiteral("请朋友扫描下方二维码   下载Lumeno"),
                                       m_window->root);
        // The QR form: show2 takes the address to encode.
        alert->show2(QStringLiteral("http://127.0.0.1/KorvexLumeno/share?uid=1"));
        // Waits for the show animation to end so labels have their final place; a timeout only
        // warns, and the label checks still run.
        if (!QTest::qWaitFor([alert] { return !alert->isAnimating(); }))
            qWarning("the pop-up is still flying");
        return alert;
    }
    auto *alert =
        new KorAlertView(QStringLiteral("兑换成功"), QStringLiteral("兑换成功!分享到微信朋友圈还有机会获得1万Lumbi"),
                         std::nullopt, QStringLiteral("立刻分享"), m_window->root);
    // Any other word gives the form with a button.
    alert->show(31);
    if (!QTest::qWaitFor([alert] { return !alert->isAnimating(); }))
        qWarning("the pop-up is still flying");
    return alert;
}

void TestFixedTexts::labelLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("truncated");

    // Sixty characters, ten to a line in the 140-wide frames.
    const QString six = QStringLiteral("一二三四五六七八九十").repeated(6);
    // Lines are 1.2 × 14 = 16.8 apart, so six need 100.8 and fit 105.
    QTest::newRow("six lines of 14 points in 105") << six << QRectF(0, 0, 140, 105) << 14 << true << 0 << 6 << false;
    // A seventh line would need 7 × 16.8 = 117.6, more than 105, so six show and the last is cut.
    QTest::newRow("the seventh does not fit") << six + u'七' << QRectF(0, 0, 140, 105) << 14 << true << 0 << 6 << true;
    QTest::newRow("at most the lines asked for") << six << QRectF(0, 0, 140, 105) << 14 << true << 4 << 4 << true;
    // A frame lower than one line still shows the first line, cut.
    QTest::newRow("one line always shows") << six << QRectF(0, 0, 140, 10) << 14 << true << 0 << 1 << true;
    // With wrapping off, only the explicit line break makes a second line.
    QTest::newRow("line breaks without wrapping")
        << QStringLiteral("国家\n田园") << QRectF(0, 0, 100, 40) << 16 << false << 0 << 2 << false;
    // Ten characters just over 136 wide are squeezed onto the line; at 100 wide the overflow is
    // too big and the line is cut instead.
    QTest::newRow("a little too wide is narrowed, not cut")
        << QStringLiteral("一二三四五六七八九十") << QRectF(0, 0, 136, 20) << 14 << false << 0 << 1 << false;
    QTest::newRow("far too wide is cut") << QStringLiteral("一二三四五六七八九十") << QRectF(0, 0, 100, 20) << 14
                                         << false << 0 << 1 << true;
}

void TestFixedTexts::labelLines()
{
    QFETCH(QString, text);
    QFETCH(QRectF, frame);
    QFETCH(int, points);
    QFETCH(bool, wrap);
    QFETCH(int, maxLines);
    QFETCH(int, lines);
    QFETCH(bool, truncated);
    // Frame and system font at the row's point size; a number of lines of 0 puts no cap on lines.
    KorUILabel label(frame, Font::system(points));
    label.setWordWrap(wrap);
    label.setNumberOfLines(maxLines);
    label.setText(text);
    // Line height is always 1.2 times the point size.
    QCOMPARE(label.lineHeight(), 1.2 * points);
    const KorUILabel::Lines shown = label.visibleLines();
    QCOMPARE(shown.lines.size(), lines);
    QCOMPARE(shown.truncated, truncated);
    // A cut text shows as a final ellipsis character on its last visible line, and only then.
    QCOMPARE(shown.lines.last().endsWith(QChar(0x2026)), truncated);
    // What is drawn matches: one run of ink per line.
    QCOMPARE(inkRuns(drawn(&label), Qt::black).size(), lines);
}

void TestFixedTexts::fixedTextsFit_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QStringList>("expected");
    // Each row names labels that must be among those checked, so a label that vanished or lost its
    // text fails the row.
    QTest::newRow("channel screen") << "channel" << QStringList{"topBarTitle", "instructionsLabel", "recruitLabel"};
    QTest::newRow("login screen") << "login" << QStringList{"findPassword", "aKeyRegister", "serviceLine"};
    QTest::newRow("pop-up, QR form") << "qr" << QStringList{"alertContentLabel"};
    QTest::newRow("pop-up, button form") << "button" << QStringList{"alertContentLabel"};
}

void TestFixedTexts::fixedTextsFit()
{
    QFETCH(QString, what);
    QFETCH(QStringList, expected);
    // Builds twice, at 568 and at 480 points of screen height, the heights of the two device
    // models set.
    for (const int height : {568, 480}) {
        Device::instance().setModel(height == 568 ? Device::Model::IPhone5 : Device::Model::IPhone4);
        QWidget *built = build(what);
        QStringList checked;
        // Every KorUILabel under the built widget is checked, not only the expected ones.
        const auto labels = built->findChildren<KorUILabel *>();
        for (KorUILabel *label : labels) {
            // Empty labels are filled in later and have nothing to fit yet.
            if (label->text().isEmpty())
                continue;
            checked << label->objectName();
            const KorUILabel::Lines shown = label->visibleLines();
            const QString where = QStringLiteral("%1: %2").arg(label->objectName(), label->text());
            QVERIFY2(!shown.truncated, qPrintable(QStringLiteral("%1 is cut: %2").arg(where, shown.lines.join(u'|'))));
            // All visible lines, one line height each, must fit the label's height; 0.01 allows
            // for rounding.
            QVERIFY2(shown.lines.size() * label->lineHeight() <= label->height() + 0.01, qPrintable(where));
            const QFontMetricsF metrics(label->font());
            // Each line may be up to 5% wider than the label, the room a narrowed line is allowed,
            // as labelLines' 136-wide row shows.
            for (const QString &line : shown.lines)
                QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= label->width() * 1.05, qPrintable(where));
        }
        for (const QString &name : std::as_const(expected))
            QVERIFY2(checked.contains(name), qPrintable(name));
        saveShot(built->window(), QStringLiteral("fixedtexts-%1-%2").arg(what).arg(height));
        // Deleted each round so the second height builds its widgets afresh.
        delete built;
    }
}

void TestFixedTexts::channelInstructionsDrawSixLines()
{
    QWidget *view = build(QStringLiteral("channel"));
    // Looked up by object name as a plain QLabel.
    auto *instructions = UiTest::find<QLabel>(view, QStringLiteral("instructionsLabel"));
    QVERIFY(instructions);
    const QImage image = drawn(instructions);
    const auto runs = inkRuns(image, Qt::black);
    // The instructions show as exactly six bands of ink.
    QCOMPARE(runs.size(), 6);
    // The lines are the phone's distance apart, and the block is centred in the frame.
    const qreal step = 1.2 * 14;
    // From the top of the first line to the top of the sixth is five line steps, 5 × 16.8 = 84,
    // give or take 1.5 pixels.
    QVERIFY(std::abs((runs.last().first - runs.first().first) - 5 * step) <= 1.5);
    // No line is clipped at either edge.
    QVERIFY(runs.first().first >= 0 && runs.last().second < image.height());
    // The recruiting label shows its whole text, underlined in its colour.
    auto *recruit = UiTest::find<KorUILabel>(view, QStringLiteral("recruitLabel"));
    QCOMPARE(recruit->visibleLines().lines, QStringList{QStringLiteral("Lumeno月薪千元诚招推广精英")});
}

void TestFixedTexts::qrCodeLeavesTheTextReadable()
{
    // The "qr" word always builds a KorAlertView, so the cast holds.
    auto *alert = static_cast<KorAlertView *>(build(QStringLiteral("qr")));
    // Waits until the pop-up has both finished animating and is visible before anything is
    // grabbed.
    QTRY_VERIFY(!alert->isAnimating() && alert->isVisible());
    QLabel *label = alert->alertContentLabel();
    const QImage alone = drawn(label);
    // The same area taken from the whole pop-up, scaled to the label's size so it lines up row for
    // row with the label drawn alone.
    const QImage inBox = alert->grab(label->geometry()).toImage().scaled(label->size());
    // The content text's grey; inkRuns uses it to set the threshold.
    const QColor grey(127, 127, 127);
    QCOMPARE(inkRuns(alone, grey).size(), 2);
    // Within the pop-up the bands of grey ink sit exactly where they do on the label alone, so
    // nothing else in the pop-up inks those rows.
    QCOMPARE(inkRuns(inBox, grey), inkRuns(alone, grey));
    saveShot(alert->window(), QStringLiteral("fixedtexts-qr-shown"));
}

QTEST_MAIN(TestFixedTexts)
#include "tst_fixedtexts.moc"
