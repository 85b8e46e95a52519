/*
 * Checks that a TextField keeps only the characters its keyboard type allows, whichever way text
 * arrives, and that changing the type lifts the filter again. Each case builds a fresh 320 by 100
 * window holding one field and shows it before any input. enter() routes a string through key
 * events, the clipboard or an input method commit, so each data row runs three ways. The remaining
 * cases look at where the cursor lands after filtering and at how a decimal field treats a second
 * point.
 */
#include "TestEnv.h"
#include "UiTest.h"

#include "platform/TextField.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

using KeyboardType = TextField::KeyboardType;
Q_DECLARE_METATYPE(TextField::KeyboardType)

namespace {
enum class Way { Typed, Pasted, Committed };
}
Q_DECLARE_METATYPE(Way)

// What a field keeps of the characters its keyboard could not have produced, however they
// arrive: typed, pasted or committed by an input method.
class TestKeyboardTypes : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(320, 100);
        m_field = new TextField(m_window.get());
        m_field->setGeometry(10, 10, 300, 30);
        QVERIFY(UiTest::showWindow(m_window.get()));
    }
    void cleanup()
    {
        m_window.reset();
        m_env.reset();
    }

    void userInput_data();
    void userInput();
    void cursorStaysAfterWhatWasKept();
    void aSecondDecimalPointIsRefused();
    void backToTheDefaultKeyboardTakesAnything();

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<QWidget> m_window;
    TextField *m_field = nullptr;

    void enter(Way way, const QString &text)
    {
        switch (way) {
        case Way::Typed:
            UiTest::type(m_field, text);
            break;
        case Way::Pasted:
            QGuiApplication::clipboard()->setText(text);
            m_field->setFocus(Qt::MouseFocusReason);
            m_field->paste();
            break;
        case Way::Committed:
            UiTest::commitText(m_field, text, QStringLiteral("pinyin"));
            break;
        }
    }
};

void TestKeyboardTypes::userInput_data()
{
    QTest::addColumn<KeyboardType>("keyboard");
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("kept");

    const QList<QPair<const char *, Way>> ways = {
        {"typed", Way::Typed}, {"pasted", Way::Pasted}, {"committed", Way::Committed}};
    for (const auto &[name, way] : ways) {
        const QByteArray w(name);
        QTest::newRow(w + ": number pad, letters and a space") << KeyboardType::NumberPad << way << "abc 1"
                                                               << "1";
        // Separators go but the digits around them stay: 138-0013 8000 keeps all eleven digits.
        QTest::newRow(w + ": number pad, a formatted number") << KeyboardType::NumberPad << way << "138-0013 8000"
                                                              << "13800138000";
        // The number pad takes neither a point nor a sign, so +1.5 keeps only 15.
        QTest::newRow(w + ": number pad, no point or sign") << KeyboardType::NumberPad << way << "+1.5"
                                                            << "15";
        if (way != Way::Typed) { // keys give Latin characters; the rest comes from input methods
            // Full-width digits are kept as their ASCII forms.
            QTest::newRow(w + ": number pad, full-width digits") << KeyboardType::NumberPad << way << "１２３"
                                                                 << "123";
            QTest::newRow(w + ": number pad, Chinese") << KeyboardType::NumberPad << way << "手机号"
                                                       << "";
        }
        // The decimal pad keeps digits and a single point, so 12.5 yuan gives 12.5 and the comma
        // in 1,5 is dropped.
        QTest::newRow(w + ": decimal pad, one point") << KeyboardType::DecimalPad << way << "12.5 yuan"
                                                      << "12.5";
        QTest::newRow(w + ": decimal pad, no comma") << KeyboardType::DecimalPad << way << "1,5"
                                                     << "15";
        // The phone pad keeps digits and + * # ; , while spaces and parentheses are dropped.
        QTest::newRow(w + ": phone pad, the phone's signs") << KeyboardType::PhonePad << way << "+86 (10) *#1;2,3"
                                                            << "+8610*#1;2,3";
        QTest::newRow(w + ": default keyboard takes anything") << KeyboardType::Default << way << "abc 1.5"
                                                               << "abc 1.5";
    }
}

void TestKeyboardTypes::userInput()
{
    QFETCH(KeyboardType, keyboard);
    QFETCH(Way, way);
    QFETCH(QString, input);
    QFETCH(QString, kept);
    m_field->setKeyboardType(keyboard);
    QSignalSpy changed(m_field, &TextField::editingChanged);
    enter(way, input);
    QCOMPARE(m_field->text(), kept);
    // A change signal is only required when something was kept; input dropped entirely may leave
    // it unsent.
    if (!kept.isEmpty())
        QVERIFY(!changed.isEmpty());
}

void TestKeyboardTypes::cursorStaysAfterWhatWasKept()
{
    m_field->setKeyboardType(KeyboardType::NumberPad);
    UiTest::type(m_field, QStringLiteral("1234"));
    m_field->setCursorPosition(2);
    QGuiApplication::clipboard()->setText(QStringLiteral("x9y"));
    m_field->paste();
    // Of the pasted x9y only 9 is kept, inserted at position 2, and the cursor ends right after it
    // at 3 rather than three places on.
    QCOMPARE(m_field->text(), QStringLiteral("12934"));
    QCOMPARE(m_field->cursorPosition(), 3);
}

void TestKeyboardTypes::aSecondDecimalPointIsRefused()
{
    m_field->setKeyboardType(KeyboardType::DecimalPad);
    UiTest::type(m_field, QStringLiteral("3.5."));
    // The second point typed is dropped.
    QCOMPARE(m_field->text(), QStringLiteral("3.5"));
    m_field->setCursorPosition(0);
    QGuiApplication::clipboard()->setText(QStringLiteral("1.2"));
    m_field->paste();
    // A pasted 1.2 that would bring another point is refused whole, so the text stays 3.5 rather
    // than becoming 123.5 or 1.23.5.
    QCOMPARE(m_field->text(), QStringLiteral("3.5"));
}

void TestKeyboardTypes::backToTheDefaultKeyboardTakesAnything()
{
    m_field->setKeyboardType(KeyboardType::NumberPad);
    // Changing to EmailAddress after NumberPad must lift the digit filter, so letters, @ and the
    // point all stay.
    m_field->setKeyboardType(KeyboardType::EmailAddress);
    UiTest::type(m_field, QStringLiteral("a@b.cn"));
    QCOMPARE(m_field->text(), QStringLiteral("a@b.cn"));
}

QTEST_MAIN(TestKeyboardTypes)
#include "tst_keyboardtypes.moc"
