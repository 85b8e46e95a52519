/*
 * Checks how Images picks between a plain and an @2x resource for a scale, decodes each file once
 * and keeps the pixmap, and how a prefetch worker shares that work with direct calls. Each case
 * gets a fresh TestEnv and a decode observer that appends every decoded resource path to
 * m_decoded, so a case can count decodes. The scale comes from setScale or, once set back to
 * nullopt, from the window or screen, which main doubles.
 */
#include "TestEnv.h"

#include "platform/Images.h"
#include "platform/Window.h"

#include <QApplication>
#include <QtTest>

// Runs on a double-density desktop (see main), so that the window's own scale is not 1.
class TestImages : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        Images::setDecodeObserver([this](const QString &path) { m_decoded.append(path); });
    }
    // Emptying m_decoded here keeps one case's decodes out of the next, since init installs a new
    // observer writing to the same list.
    void cleanup()
    {
        m_decoded.clear();
        m_env.reset();
    }

    void fileChosenForScale_data();
    void fileChosenForScale();
    void scaleFollowsTheWindow();
    void prefetchedAsDecodedHere_data();
    void prefetchedAsDecodedHere();

private:
    std::unique_ptr<TestEnv> m_env;
    QStringList m_decoded;
};

void TestImages::fileChosenForScale_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSizeF>("points");
    // A scale of 3 still gets the @2x file, and a name already ending in @2x is taken as it is
    // even at scale 1; names work with or without .png. The point size is the same for both files
    // of a picture, because the pixmap's device pixel ratio divides its pixels.
    QTest::newRow("plain window") << 1.0 << "guide1.png"
                                  << ":/images/guide1.png" << QSizeF(320, 568);
    QTest::newRow("double window") << 2.0 << "guide1.png"
                                   << ":/images/guide1@2x.png" << QSizeF(320, 568);
    QTest::newRow("three times") << 3.0 << "icon_home_on"
                                 << ":/images/icon_home_on@2x.png" << QSizeF(64, 50);
    QTest::newRow("double named, plain window") << 1.0 << "icon_home_on@2x.png"
                                                << ":/images/icon_home_on@2x.png" << QSizeF(64, 50);
}

void TestImages::fileChosenForScale()
{
    QFETCH(qreal, scale);
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(QSizeF, points);
    Images::setScale(scale);
    QCOMPARE(Images::resourcePath(name), file);
    const QPixmap image = Images::image(name);
    // Only image() decodes: the resourcePath() call above added nothing, so the list holds one
    // entry.
    QCOMPARE(m_decoded, QStringList{file});
    QCOMPARE(image.deviceIndependentSize(), points);
    QCOMPARE(image.devicePixelRatio(), file.contains("@2x") ? 2.0 : 1.0);
    // Decoded once: the same pixmap every time after.
    QCOMPARE(Images::image(name).cacheKey(), image.cacheKey());
    QCOMPARE(m_decoded.size(), 1);
    QVERIFY(m_env->logLines().isEmpty());
}

void TestImages::scaleFollowsTheWindow()
{
    QCOMPARE(Images::scale(), 2.0); // the screen's, before there is a window
    {
        Window window;
        QCOMPARE(window.devicePixelRatioF(), 2.0);
        QCOMPARE(Images::scale(), 2.0);
        // While setScale(1.0) holds, the choice ignores the window's ratio of 2; nullopt hands it
        // back to the window.
        QCOMPARE(Images::resourcePath("back_selected"), QString(":/images/back_selected@2x.png"));
        Images::setScale(1.0);
        QCOMPARE(Images::resourcePath("back_selected"), QString(":/images/back_selected.png"));
        Images::setScale(std::nullopt);
        QCOMPARE(Images::image("back_selected").devicePixelRatio(), 2.0);
    }
    // Resolving paths decoded nothing, so the only decode is the @2x file that image() loaded.
    QCOMPARE(m_decoded, QStringList{":/images/back_selected@2x.png"});
}

void TestImages::prefetchedAsDecodedHere_data()
{
    QTest::addColumn<QStringList>("prefetched");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    const QStringList many{"guide1.png",         "guide2.png",           "guide3.png", "icon_home_on.png",
                           "icon_home_over.png", "icon_exchange_on.png", "cancel.png", "loading_1.png"};
    // The worker has it, or is at it: image() takes it, waiting if need be.
    QTest::newRow("first of the list") << many << "guide1.png"
                                       << ":/images/guide1@2x.png";
    // Most likely still queued: image() decodes it itself and the worker skips it.
    QTest::newRow("last of the list") << many << "loading_1.png"
                                      << ":/images/loading_1@2x.png";
    QTest::newRow("named twice, and beside a missing one")
        << QStringList{"cancel.png", "no_such_picture.png", "cancel"} << "cancel"
        << ":/images/cancel@2x.png";
}

void TestImages::prefetchedAsDecodedHere()
{
    QFETCH(QStringList, prefetched);
    QFETCH(QString, name);
    QFETCH(QString, file);
    Images::prefetch(prefetched);
    const QPixmap image = Images::image(name);
    // Right after taking one name the observer holds just that file, whether the worker supplied
    // it or image() decoded it itself.
    QCOMPARE(m_decoded, QStringList{file});
    QCOMPARE(image.devicePixelRatio(), 2.0);
    const QImage expected(file);
    // Pixels are compared in the pixmap's own format, so a different decode format does not count
    // as a difference.
    QCOMPARE(image.toImage(), expected.convertToFormat(image.toImage().format()));
    // The rest of the list is taken too, each decoded once, so that nothing is left behind
    // for the next case.
    for (const QString &other : prefetched)
        Images::image(other);
    // A path recorded twice would mean the worker and image() both decoded it; in the third row
    // cancel.png and cancel name one file, decoded once.
    QCOMPARE(m_decoded.size(), QSet<QString>(m_decoded.cbegin(), m_decoded.cend()).size());
    QCOMPARE(m_env->logLines().filter("image missing").size(), prefetched.contains("no_such_picture.png") ? 1 : 0);
}

int main(int argc, char *argv[])
{
    // Doubles every screen's ratio before QApplication exists, which scaleFollowsTheWindow expects
    // from the screen.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestImages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_images.moc"
