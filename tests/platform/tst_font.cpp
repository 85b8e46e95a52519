#include "platform/Font.h"

#include <QApplication>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLineEdit>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

namespace {
// The faces the glyphs of a text are drawn from, as Qt resolves them (fallbacks included).
QStringList facesDrawing(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    const auto runs = layout.glyphRuns();
    for (const QGlyphRun &run : runs)
        if (!faces.contains(run.rawFont().familyName()))
            faces.append(run.rawFont().familyName());
    return faces;
}

// Han characters whose Japanese and Simplified Chinese forms differ.
const QString kHan = QStringLiteral("门户直角骨");
const QString kFace = QStringLiteral("Noto Sans CJK SC");
} // namespace

// Runs under a Japanese desktop locale (see main): fontconfig's own choice for Han would then
// be the Japanese face.
class TestFont : public QObject
{
    Q_OBJECT
private slots:
    void systemFontDrawsChineseInTheSimplifiedFace_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::newRow("system 14") << Font::system(14);
        QTest::newRow("system 16") << Font::system(16);
        QTest::newRow("bold system 17") << Font::boldSystem(17);
    }
    void systemFontDrawsChineseInTheSimplifiedFace()
    {
        QFETCH(QFont, font);
        QCOMPARE(QFontInfo(font).family(), kFace);
        QCOMPARE(facesDrawing(kHan, font), QStringList{kFace});
        QCOMPARE(facesDrawing(QStringLiteral("Lumeno月薪千元"), font), QStringList{kFace});
    }

    void widgetsWithoutAFontOfTheirOwnFollow()
    {
        QLineEdit before;
        const QFont themeFont = before.font();
        Font::useSystemFamilyEverywhere();
        QLineEdit field;
        QCOMPARE(facesDrawing(kHan, field.font()), QStringList{kFace});
        QCOMPARE(field.font().pointSizeF(), themeFont.pointSizeF());
        QCOMPARE(QFontInfo(QApplication::font()).family(), kFace);
    }
};

int main(int argc, char *argv[])
{
    qputenv("LANG", "ja_JP.UTF-8");
    qputenv("LC_ALL", "ja_JP.UTF-8");
    qputenv("LANGUAGE", "ja");
    QApplication app(argc, argv);
    TestFont test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_font.moc"
