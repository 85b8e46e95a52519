/*
 * Checks the app's small widgets: KorUILabel's constructors and look, KorUITextField's length
 * limit and its toolbar, the layout of two table cells, and the resolution of bundled images. A
 * Form delegate stands in for the app's forms, ending editing whenever its field returns and
 * counting how many times that happens. Pixel tests draw the widget into an image and read single
 * pixels. Each test function gets its own TestEnv, whose log lines show whether any image failed
 * to load.
 */
#include "TestEnv.h"
#include "UiTest.h"

#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "ui/KorEarnPublicCell.h"
#include "ui/KorHomeCell.h"
#include "ui/KorUILabel.h"
#include "ui/KorUITextField.h"

#include <QLabel>
#include <QtTest>

namespace {
// A form that ends editing when its field returns, as the application's forms do.
struct Form : TextFieldDelegate {
    int returns = 0;
    // Counts every return and ends editing, so the toolbar test can see that Done went through
    // this delegate exactly once.
    bool textFieldShouldReturn(TextField *field) override
    {
        ++returns;
        field->resignFirstResponder();
        return true;
    }
};

// Draws the widget offscreen and reads one pixel, so drawing can be checked without showing a
// window.
QColor pixel(QWidget *widget, int x, int y) { return widget->grab().toImage().pixelColor(x, y); }
} // namespace

class TestUiWidgets : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void labelConstructors();
    void labelShowsMarkupAsText();
    void underlineFollowsTextColour();
    void maximumLength_data();
    void maximumLength();
    void toolbarDoneEndsEditing();
    void earnCellLayout();
    void homeCellFollowsScreenHeight_data();
    void homeCellFollowsScreenHeight();
    void bundledImagesAreDoubleResolution();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TestUiWidgets::labelConstructors()
{
    // The fractional y of 6.5 checks that Frame::of keeps sub-point positions, not the rounded
    // integer geometry.
    const QRectF frame(10, 6.5, 100, 20);
    KorUILabel byFont(frame, QFont("Sans", 20), KorUILabel::AlignCenter, Qt::red);
    QCOMPARE(Frame::of(&byFont), frame);
    QCOMPARE(byFont.alignment(), Qt::AlignCenter);
    QCOMPARE(byFont.textColor(), QColor(Qt::red));
    QCOMPARE(byFont.font().family(), QString("Sans"));

    KorUILabel bySize(frame, KorUILabel::Size{15}, KorUILabel::AlignRight);
    QCOMPARE(bySize.font().pixelSize(), 15);
    // The label's right alignment adds vertical centring, unlike AlignCenter, which already
    // centres both ways.
    QCOMPARE(bySize.alignment(), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(bySize.textColor(), QColor(Qt::black));
    QVERIFY(!bySize.isWithLine());
    // Defaults when no colour is given: black text, no underline and no filled background.
    QVERIFY(!bySize.autoFillBackground());

    KorUILabel colourThenSize(frame, QColor(1, 2, 3), KorUILabel::Size{12});
    QCOMPARE(colourThenSize.font().pixelSize(), 12);
    // With no alignment given the text sits left and vertically centred; colour and size can come
    // in either order.
    QCOMPARE(colourThenSize.alignment(), Qt::AlignLeft | Qt::AlignVCenter);

    KorUILabel fontOnly(QFont("Sans", 9), KorUILabel::AlignCenter);
    // A label built without a frame starts with an empty geometry at the origin.
    QCOMPARE(fontOnly.geometry(), QRect(0, 0, 0, 0));
    QCOMPARE(fontOnly.alignment(), Qt::AlignCenter);
}

void TestUiWidgets::labelShowsMarkupAsText()
{
    KorUILabel label(QRectF(0, 0, 200, 30));
    label.setText("<b>nick</b>");
    // Plain-text format makes markup such as <b> show up as typed characters and not as bold.
    QCOMPARE(label.textFormat(), Qt::PlainText);
}

void TestUiWidgets::underlineFollowsTextColour()
{
    KorUILabel label(QRectF(0, 0, 100, 20), KorUILabel::Size{12}, QColor(50, 200, 100));
    label.setIsWithLine(true);
    // Row 19 is the bottom row of the 20-high label, where the underline is drawn in the current
    // text colour.
    QCOMPARE(pixel(&label, 50, 19), QColor(50, 200, 100));
    label.setTextColor(Qt::black);
    QCOMPARE(pixel(&label, 50, 19), QColor(Qt::black));
    label.setIsWithLine(false);
    // After the line is turned off, the bottom row no longer shows the text colour.
    QVERIFY(pixel(&label, 50, 19) != QColor(Qt::black));
}

void TestUiWidgets::maximumLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<TextField::KeyboardType>("keyboard");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("whileEditing");
    QTest::addColumn<QString>("afterEditing");

    using K = TextField::KeyboardType;
    // The phone pad lets all 12 digits stand while editing and cuts to 11 only when editing ends.
    QTest::newRow("phone pad cuts at the end") << 11 << K::PhonePad << "138001380001" << false << "138001380001"
                                               << "13800138000";
    QTest::newRow("number pad cuts at once") << 6 << K::NumberPad << "1234567" << false << "123456"
                                             << "123456";
    QTest::newRow("decimal pad cuts at once") << 4 << K::DecimalPad << "12.345" << false << "12.3"
                                              << "12.3";
    // A length of 0 means no limit, so the 16 letters stay as typed.
    QTest::newRow("no limit") << 0 << K::Default << "abcdefghijklmnop" << false << "abcdefghijklmnop"
                              << "abcdefghijklmnop";
    // Composed Chinese text is not cut while the input method is at work; only at the end of
    // editing is it cut to 4 characters, 北京市朝.
    QTest::newRow("chinese commit") << 4 << K::Default << "北京市朝阳区" << true << "北京市朝阳区"
                                    << "北京市朝";
    QTest::newRow("chinese within limit") << 8 << K::Default << "北京市" << true << "北京市"
                                          << "北京市";
}

void TestUiWidgets::maximumLength()
{
    QFETCH(int, length);
    QFETCH(TextField::KeyboardType, keyboard);
    QFETCH(QString, typed);
    QFETCH(bool, chinese);
    QFETCH(QString, whileEditing);
    QFETCH(QString, afterEditing);

    QWidget window;
    window.resize(320, 480);
    Form form;
    auto *field = new KorUITextField(&form, QRectF(20, 20, 200, 30), &window);
    field->setKeyboardType(keyboard);
    field->setLength(length);
    QVERIFY(UiTest::showWindow(&window));

    QVERIFY(UiTest::tap(field));
    QTRY_VERIFY(field->isEditing());
    // Chinese input goes through a composition with the pinyin "beijing" before the text is
    // committed, where the other rows type keys directly.
    if (chinese)
        UiTest::commitText(field, typed, QStringLiteral("beijing"));
    else
        UiTest::type(field, typed);
    QCOMPARE(field->text(), whileEditing);
    // Ending editing is the step that applies any deferred cut, so afterEditing is read only once
    // the field has let go of focus.
    field->resignFirstResponder();
    QVERIFY(!field->isEditing());
    QCOMPARE(field->text(), afterEditing);
}

void TestUiWidgets::toolbarDoneEndsEditing()
{
    QWidget window;
    window.resize(320, 568);
    Form form;
    auto *field = new KorUITextField(&form, QRectF(20, 20, 200, 30), &window);
    field->setLength(3);
    KorUIToolBar *bar = field->textFieldToolBar();
    // The toolbar is the field's input accessory view, so it appears and hides with editing.
    QCOMPARE(field->inputAccessoryView(), bar);
    QCOMPARE(bar->size(), QSize(320, 44));
    // 236 + 74 = 310 leaves a 10-point right margin on the 320-wide bar.
    QCOMPARE(bar->doneButton()->geometry(), QRect(236, 3, 74, 38));
    QCOMPARE(bar->doneButton()->image(Button::Normal).cacheKey(), Images::image("done.png").cacheKey());
    QVERIFY(UiTest::showWindow(&window));

    QVERIFY(!bar->isVisible());
    QVERIFY(!field->isClearButtonEnabled());
    QVERIFY(UiTest::tap(field));
    QTRY_VERIFY(bar->isVisible());
    // The clear button is on only while editing, as the checks before the tap and after Done
    // confirm.
    QVERIFY(field->isClearButtonEnabled()); // only while editing
    // One letter more than the length of 3, so the stored text must end as "abc".
    UiTest::type(field, "abcd");
    // Done goes through the delegate's textFieldShouldReturn, which is what ends editing here.
    QVERIFY(UiTest::tap(bar->doneButton()));
    QCOMPARE(form.returns, 1);
    QVERIFY(!field->isEditing());
    QVERIFY(!bar->isVisible());
    QVERIFY(!field->isClearButtonEnabled());
    QCOMPARE(field->text(), QString("abc"));
}

void TestUiWidgets::earnCellLayout()
{
    KorEarnPublicCell cell(TableViewCell::Style::Default, "0,0");
    QCOMPARE(cell.reuseIdentifier(), QString("0,0"));
    QCOMPARE(cell.headImg()->geometry(), QRect(10, 9, 30, 30));
    QCOMPARE(cell.titleLabel()->geometry(), QRect(55, 8, 200, 16));
    QCOMPARE(cell.titleLabel()->font().pixelSize(), 15);
    // The detail label starts at y 24, right where the 16-high title above it ends.
    QCOMPARE(cell.deltailLabel()->geometry(), QRect(55, 24, 200, 20));
    QCOMPARE(cell.deltailLabel()->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    QCOMPARE(cell.deltailLabel()->font().pixelSize(), 12);
    QCOMPARE(cell.valueLabel()->geometry(), QRect(245, 14, 50, 20));
    QCOMPARE(cell.valueLabel()->palette().color(QPalette::WindowText), QColor(50, 200, 100));
    // A bit test, so right alignment passes whatever vertical flag comes with it.
    QVERIFY(cell.valueLabel()->alignment() & Qt::AlignRight);
    for (QLabel *label : {cell.titleLabel(), cell.deltailLabel(), cell.valueLabel()})
        QCOMPARE(label->parentWidget(), cell.contentView());
}

void TestUiWidgets::homeCellFollowsScreenHeight_data()
{
    QTest::addColumn<Device::Model>("model");
    QTest::addColumn<int>("step");
    QTest::addColumn<qreal>("leftY");
    QTest::addColumn<qreal>("rightY");
    QTest::newRow("480") << Device::Model::IPhone4 << 46 << 6.5 << -1.0;
    // From 480 to 568 the step grows by 29 and both labels move 14.5 lower, half of that: 6.5 → 21
    // and −1 → 13.5.
    QTest::newRow("568") << Device::Model::IPhone5 << 75 << 21.0 << 13.5;
}

void TestUiWidgets::homeCellFollowsScreenHeight()
{
    QFETCH(Device::Model, model);
    QFETCH(int, step);
    QFETCH(qreal, leftY);
    QFETCH(qreal, rightY);
    Device::instance().setModel(model);
    KorHomeCell cell(TableViewCell::Style::Default, "1,0");
    cell.resize(320, 120); // the row height does not move the labels
    QCOMPARE(KorHomeCell::step(), step);
    // The left label starts 20 points off the cell's left edge, at x −20, on both models.
    QCOMPARE(Frame::of(cell.leftLabel()), QRectF(-20, leftY, 100, 30));
    QCOMPARE(Frame::of(cell.rightLabel()), QRectF(180, rightY, 100, 44));
    QCOMPARE(cell.rightLabel()->palette().color(QPalette::WindowText), QColor(50, 200, 100));
    QCOMPARE(cell.leftLabel()->font().pixelSize(), 16);
}

void TestUiWidgets::bundledImagesAreDoubleResolution()
{
    // Double scale has to make every lookup pick the @2x file and mark the image with a device
    // pixel ratio of 2.
    Images::setScale(2.0); // a double-density window
    for (const char *name : {"icon_home_on.png", "icon_home_over.png", "icon_exchange_on.png", "icon_exchange_over.png",
                             "icon_role_on.png", "icon_role_over.png", "icon_aboutme_on.png", "icon_aboutme_over.png",
                             "icon_more_on.png", "icon_more_over.png", "back_selected.png", "done.png"}) {
        QVERIFY2(Images::resourcePath(name).endsWith("@2x.png"), name);
        QCOMPARE(Images::image(name).devicePixelRatio(), 2.0);
    }
    // The size in points is the @2x pixel size halved.
    QCOMPARE(Images::image("icon_home_on.png").deviceIndependentSize(), QSizeF(64, 50));
    // Asked for without the .png suffix, the back arrow still gives 35 × 30 points, the same size
    // as the back button's frame in the title bar.
    QCOMPARE(Images::image("back_selected").deviceIndependentSize(), QSizeF(35, 30));
    // No log lines means none of the images above failed to load.
    QVERIFY(m_env->logLines().isEmpty());
}

QTEST_MAIN(TestUiWidgets)
#include "tst_uiwidgets.moc"
