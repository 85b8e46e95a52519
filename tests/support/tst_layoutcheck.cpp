/*
 * Checks LayoutCheck::findings against one hand-built window per data row. Each Build lambda
 * places labels, panels, scroll views or cells in a white 320 by 480 window, and the window is
 * then shown. The findings must either be empty or be exactly one line starting with the expected
 * text. A TestEnv around each case gives the application's widgets fresh global state.
 */
#include "LayoutCheck.h"
#include "TestEnv.h"
#include "UiTest.h"

#include "platform/Background.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/ScrollView.h"
#include "platform/TableViewCell.h"
#include "ui/KorUILabel.h"

#include <QLabel>
#include <QtTest>
#include <functional>

namespace {
using Build = std::function<void(QWidget *window)>;

QLabel *label(QWidget *parent, const QString &text, const QRect &frame, Qt::Alignment align = Qt::AlignLeft)
{
    auto *l = new QLabel(text, parent);
    // Plain text and a fixed 15-point system font leave each row's outcome depending only on the
    // text and its frame.
    l->setTextFormat(Qt::PlainText);
    l->setFont(Font::system(15));
    l->setAlignment(align | Qt::AlignVCenter);
    l->setGeometry(frame);
    return l;
}

QWidget *panel(QWidget *parent, const QRect &frame, const QColor &colour)
{
    auto *w = new QWidget(parent);
    Background::set(w, colour);
    w->setGeometry(frame);
    return w;
}

// A scroll view of 100 points in a frame, its content 300 high with a label at `y`.
ScrollView *list(QWidget *parent, const QRect &frame, int labelY)
{
    auto *scroll = new ScrollView(parent);
    scroll->setObjectName("list");
    scroll->setGeometry(frame);
    // Content 300 high in a 100-high frame leaves 200 points of scrolling, so content from 200 to
    // 300 shows at the end.
    scroll->setContentSize(QSizeF(frame.width(), 300));
    // The objectName "lastRow" is what the out-of-reach finding names.
    label(scroll->contentView(), "最后一行", QRect(10, labelY, 100, 30))->setObjectName("lastRow");
    return scroll;
}
} // namespace

// The layout check finds what a user would see wrong, and only that.
class TestLayoutCheck : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void findings_data();
    void findings();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TestLayoutCheck::findings_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QString>("found"); // the start of the one finding; empty for none

    QTest::newRow("a text that fits") << Build([](QWidget *w) { label(w, "奖励", QRect(10, 10, 100, 30)); }) << "";
    // A 60-wide frame is too narrow for this text at 15 points, so the check reports a cut, naming
    // the label by its objectName.
    QTest::newRow("wider than its frame")
        << Build([](QWidget *w) { label(w, "邀请奖励20万Lumbi", QRect(10, 10, 60, 30))->setObjectName("wide"); })
        << "cut: \"邀请奖励20万Lumbi\" (wide) is wider than its frame";
    QTest::newRow("taller than its frame") << Build([](QWidget *w) {
        auto *l = label(w, "退出后不会删除任何历史数据,下次登陆依然可以使用本账号", QRect(10, 10, 100, 30));
        l->setWordWrap(true);
        l->setObjectName("tall");
    }) << "cut: \"退出后不会删除任何历史数据,下次登陆依然可以使用本账号\" (tall) is taller";
    // The same text and width given to KorUILabel must produce no finding.
    QTest::newRow("elided by the application's label") << Build([](QWidget *w) {
        KorUILabel::make(w, "elided", QRectF(10, 10, 60, 30), 15)->setText("邀请奖励20万Lumbi");
    }) << "";
    // The caption spans x 60 to 120 inside a 100-wide strip, so it reaches 20 points past its
    // parent's right edge.
    QTest::newRow("cut by its parent") << Build([](QWidget *w) {
        QWidget *strip = panel(w, QRect(0, 0, 100, 40), Qt::white);
        KorUILabel::make(strip, "caption", QRectF(60, 5, 60, 30), 13, KorUILabel::AlignCenter)->setText("实时");
    }) << "cut: \"实时\" (caption) reaches past";
    // Frames (10,10,200,30) and (60,15,100,30) overlap, so the two texts are reported as crossing.
    QTest::newRow("two texts crossing") << Build([](QWidget *w) {
        label(w, "强赌灰飞烟灭", QRect(10, 10, 200, 30))->setObjectName("detail");
        label(w, "100万+", QRect(60, 15, 100, 30))->setObjectName("value");
    }) << "crossing: \"强赌灰飞烟灭\" (detail) and \"100万+\" (value)";
    // The first frame ends at x 40, exactly where the second begins; touching frames must not
    // count as crossing.
    QTest::newRow("side by side") << Build([](QWidget *w) {
        label(w, "强赌", QRect(10, 10, 30, 30));
        label(w, "100万+", QRect(40, 10, 100, 30));
    }) << "";
    // The opaque white sheet is added later and covers the first label, so text hidden behind it
    // is not a crossing.
    QTest::newRow("behind a panel") << Build([](QWidget *w) {
        label(w, "强赌灰飞烟灭", QRect(10, 10, 200, 30));
        QWidget *sheet = panel(w, QRect(0, 0, 320, 60), Qt::white);
        label(sheet, "分享到", QRect(10, 10, 200, 30), Qt::AlignHCenter);
    }) << "";
    QTest::newRow("hidden") << Build([](QWidget *w) {
        label(w, "强赌灰飞烟灭", QRect(10, 10, 200, 30));
        label(w, "分享到", QRect(10, 10, 200, 30))->hide();
    }) << "";
    // The scroll view's own label sits at content y 150, beyond its 100-high frame at offset 0, so
    // it is clipped and crosses nothing.
    QTest::newRow("clipped away by a scroll view") << Build([](QWidget *w) {
        label(w, "强赌灰飞烟灭", QRect(10, 150, 200, 30));
        ScrollView *scroll = list(w, QRect(0, 0, 320, 100), 150);
        scroll->setContentOffset(QPointF(0, 0));
    }) << "";
    // The label spans 260 to 290, which fits inside the 200-to-300 range shown at the end of
    // scrolling, so it is within reach.
    QTest::newRow("a row within reach") << Build([](QWidget *w) { list(w, QRect(0, 0, 320, 100), 260); }) << "";
    // The 80-high body clips the 100-high list, so at the end of scrolling only content up to 280
    // can show; the label, reaching 290, never comes fully into sight.
    QTest::newRow("a row out of reach") << Build([](QWidget *w) {
        QWidget *body = panel(w, QRect(0, 0, 320, 80), Qt::white);
        list(body, QRect(0, 0, 320, 100), 260);
    }) << "out of reach: \"最后一行\" (lastRow) stays out of sight at the end of list";
    // A 1-wide green panel at x 50 passes through the 60-wide caption and counts as a rule
    // crossing the text.
    QTest::newRow("a rule through a text") << Build([](QWidget *w) {
        KorUILabel::make(w, "caption", QRectF(0, 5, 60, 20), 13, KorUILabel::AlignCenter)->setText("奖励Lumbi");
        panel(w, QRect(50, 0, 1, 30), Qt::green)->setObjectName("line");
    }) << "crossing: \"奖励Lumbi\" (caption) and a rule (line)";
    // A 1-high panel at y 24 lies along the bottom of the label spanning 5 to 25, like an
    // underline, and must not be reported.
    QTest::newRow("an underline") << Build([](QWidget *w) {
        label(w, "http://example.com/gjpqy", QRect(10, 5, 240, 20));
        panel(w, QRect(10, 24, 154, 1), Qt::red);
    }) << "";
    // The value's frame ends at x 305 in a 320-wide cell that shows a disclosure indicator, and
    // the check reports the two as crossing.
    QTest::newRow("a value at the disclosure mark") << Build([](QWidget *w) {
        auto *cell = new TableViewCell(TableViewCell::Style::Default, "0,0", w);
        cell->setGeometry(0, 0, 320, 48);
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        label(cell->contentView(), "100万+", QRect(250, 14, 55, 20), Qt::AlignRight)->setObjectName("value");
    }) << "crossing: \"100万+\" (value) and the disclosure mark";
}

void TestLayoutCheck::findings()
{
    QFETCH(Build, build);
    QFETCH(QString, found);
    QWidget window;
    window.resize(320, 480);
    Background::set(&window, Qt::white);
    // Everything is built before the window is shown and exposed, so the check sees the final
    // geometry.
    build(&window);
    QVERIFY(UiTest::showWindow(&window));
    const QStringList findings = LayoutCheck::findings(&window);
    if (found.isEmpty()) {
        QVERIFY2(findings.isEmpty(), qPrintable(findings.join('\n')));
    } else {
        // Exactly one finding is allowed. It is compared by prefix, so the expected text may leave
        // off the rest of the line.
        QCOMPARE(findings.size(), 1);
        QVERIFY2(findings.first().startsWith(found), qPrintable(findings.first()));
    }
}

QTEST_MAIN(TestLayoutCheck)
#include "tst_layoutcheck.moc"
