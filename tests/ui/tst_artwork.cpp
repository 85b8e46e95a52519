#include "platform/Images.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {
// Names the code builds from a pattern or from pieces: every pattern found in the sources
// must be listed here with what it becomes, so that a new one cannot slip past the check.
QHash<QString, QStringList> builtNames()
{
    QStringList tabs;
    for (const char *tab : {"home", "exchange", "role", "aboutme", "more"})
        tabs << QStringLiteral("icon_%1").arg(QLatin1String(tab));
    const auto withSuffix = [&tabs](const QString &suffix) {
        QStringList names;
        for (const QString &tab : std::as_const(tabs))
            names << tab + suffix;
        return names;
    };
    return {
        {QStringLiteral("guide%1.png"), {"guide1.png", "guide2.png", "guide3.png", "guide4.png"}},
        {QStringLiteral("_on.png"), withSuffix(QStringLiteral("_on.png"))},
        {QStringLiteral("_over.png"), withSuffix(QStringLiteral("_over.png"))},
    };
}

// The line without its comment, if any.
QString code(const QString &line)
{
    bool quoted = false;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        if (line.at(i) == u'"' && (i == 0 || line.at(i - 1) != u'\\'))
            quoted = !quoted;
        else if (!quoted && line.at(i) == u'/' && line.at(i + 1) == u'/')
            return line.left(i);
    }
    return line;
}

struct Use {
    QString name;
    QString where;
};

// Every image name the application's sources spell out: ".png" literals anywhere in the code,
// and whole literals handed to Images::image.
QList<Use> imageNamesInSources()
{
    static const QRegularExpression pngLiteral(QStringLiteral(R"re("([^"\\\s]*\.png)")re"));
    static const QRegularExpression imageCall(QStringLiteral(R"re(Images::image\(\s*u?"([^"\\]+)"(?:_s)?\s*\))re"));
    QList<Use> uses;
    QDirIterator it(QStringLiteral(LUMENO_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        const QString path = file.fileName().mid(QStringLiteral(LUMENO_SOURCE_DIR).size() + 1);
        // The desktop launcher writes screenshots; it names no bundled image.
        if (path.startsWith(QStringLiteral("src/launcher/")))
            continue;
        for (int i = 0; i < lines.size(); ++i) {
            QStringList names;
            for (const auto &re : {pngLiteral, imageCall}) {
                auto matches = re.globalMatch(code(lines.at(i)));
                while (matches.hasNext()) {
                    const QString name = matches.next().captured(1);
                    if (!names.contains(name))
                        names << name;
                }
            }
            for (const QString &name : std::as_const(names))
                uses.append({name, QStringLiteral("%1:%2").arg(path).arg(i + 1)});
        }
    }
    return uses;
}

// A whole name starts with a letter or digit and has no placeholder.
bool isWholeName(const QString &name) { return !name.contains(u'%') && name.front().isLetterOrNumber(); }

QString withExtension(const QString &name) { return name.contains(u'.') ? name : name + QStringLiteral(".png"); }
} // namespace

// Every image the code names is in the bundle, at 1x and @2x; a missing one would be drawn
// as a magenta box.
class TestArtwork : public QObject
{
    Q_OBJECT
private slots:
    void namedImageIsBundled_data()
    {
        QTest::addColumn<QString>("name");
        const auto built = builtNames();
        const auto uses = imageNamesInSources();
        QSet<QString> seen;
        for (const Use &use : uses) {
            QStringList names{withExtension(use.name)};
            if (!isWholeName(use.name)) {
                // An unknown pattern gets a row of its own that fails until it is listed above.
                names = built.value(use.name, {use.name});
            }
            for (const QString &name : std::as_const(names)) {
                if (seen.contains(name))
                    continue;
                seen.insert(name);
                QTest::newRow(qPrintable(QStringLiteral("%1 (%2)").arg(name, use.where))) << name;
            }
        }
    }
    void namedImageIsBundled()
    {
        QFETCH(QString, name);
        QVERIFY2(isWholeName(name), "a name built from a pattern or pieces: list what it becomes in builtNames()");
        QVERIFY2(Images::exists(name), "missing from assets/images.qrc");
        const QString base = QStringLiteral(":/images/") + name.left(name.lastIndexOf(u'.'));
        QVERIFY2(QFile::exists(base + QStringLiteral(".png")), "no 1x image");
        QVERIFY2(QFile::exists(base + QStringLiteral("@2x.png")), "no @2x image");
        QImage image(base + QStringLiteral("@2x.png"));
        QVERIFY(!image.isNull());
    }

    // The scan itself: names spelled in different ways are all found.
    void scanFindsTheNamesTheScreensUse()
    {
        QStringList found;
        const auto uses = imageNamesInSources();
        for (const Use &use : uses)
            found << use.name;
        for (const char *name : {"btn_close_normal.png", "wx_anq.png", "qb.png", "imac.png", "feature_point_cur.png",
                                 "icon_renwu11.png", "guide%1.png", "_over.png", "300_80_A.png"})
            QVERIFY2(found.contains(QLatin1String(name)), name);
    }
};

QTEST_GUILESS_MAIN(TestArtwork)
#include "tst_artwork.moc"
