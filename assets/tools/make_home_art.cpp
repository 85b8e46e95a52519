// Draws the home tab's artwork (four game buttons and six task buttons, normal and chosen) as
// PNG files at 1x and @2x, and the sandbox's activity banners (320 x 125 points, drawn at 2x
// as the phone fetches them), in the application's flat style.
//
//   cmake --build <build dir> --target lumeno_make_home_art
//   QT_QPA_PLATFORM=offscreen <build dir>/src/ui/art-tools/lumeno_make_home_art assets/images sandbox/banners
//
// The PNGs are committed; run this again after changing a drawing here.

#include "ArtKit.h"
#include <QDir>
#include <QGuiApplication>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {
constexpr QSizeF kGameSize(72, 58);
constexpr QSizeF kTaskSize(150, 78);

// A game button: a tile with a large mark and the game's name under it.
void gameButton(QPainter &p, const QColor &colour, const QString &mark, const QString &name, bool chosen)
{
    ArtKit::roundedTile(p, QRectF(1, 1, kGameSize.width() - 2, kGameSize.height() - 2), 10,
                        chosen ? colour.darker(125) : colour, chosen ? 105 : 120);
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(22, true));
    p.drawText(QRectF(0, 4, kGameSize.width(), 30), Qt::AlignCenter, mark);
    p.setFont(ArtKit::font(13, true));
    p.drawText(QRectF(0, 34, kGameSize.width(), 18), Qt::AlignCenter, name);
}

// A task button: a round badge with a mark on the left, the title and a line of detail.
void taskButton(QPainter &p, const QColor &colour, const QString &mark, const QString &title, const QString &detail,
                bool chosen)
{
    const QRectF box(1, 1, kTaskSize.width() - 2, kTaskSize.height() - 2);
    p.setPen(QPen(colour, 1.5));
    p.setBrush(chosen ? colour.lighter(170) : QColor(250, 250, 250));
    p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
    ArtKit::roundedTile(p, QRectF(10, 17, 44, 44), 22, chosen ? colour.darker(120) : colour, 118);
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(20, true));
    p.drawText(QRectF(10, 17, 44, 44), Qt::AlignCenter, mark);
    p.setPen(QColor(60, 60, 60));
    p.setFont(ArtKit::font(15, true));
    p.drawText(QRectF(60, 16, 86, 24), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setPen(QColor(130, 130, 130));
    p.setFont(ArtKit::font(11, false));
    p.drawText(QRectF(60, 42, 86, 18), Qt::AlignLeft | Qt::AlignVCenter, detail);
}

// An activity banner: a diagonal wash, scattered coins and two lines of text.
bool banner(const QString &dir, const QString &name, const QColor &from, const QColor &to, const QString &headline,
            const QString &detail)
{
    constexpr int kScale = 2;
    QImage image(QSize(320, 125) * kScale, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(kScale, kScale);
    QLinearGradient wash(0, 0, 320, 125);
    wash.setColorAt(0, from);
    wash.setColorAt(1, to);
    p.fillRect(QRectF(0, 0, 320, 125), wash);
    p.setPen(Qt::NoPen);
    const QPointF coins[] = {{262, 30}, {290, 78}, {238, 92}, {300, 18}};
    const qreal radii[] = {18, 14, 10, 7};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor(255, 215, 80, 220));
        p.drawEllipse(coins[i], radii[i], radii[i]);
        p.setBrush(QColor(255, 240, 160, 220));
        p.drawEllipse(coins[i], radii[i] * 0.6, radii[i] * 0.6);
    }
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(26, true));
    p.drawText(QRectF(18, 22, 230, 40), Qt::AlignLeft | Qt::AlignVCenter, headline);
    p.setFont(ArtKit::font(14, false));
    p.drawText(QRectF(18, 64, 230, 24), Qt::AlignLeft | Qt::AlignVCenter, detail);
    p.end();
    return image.save(dir + u'/' + name);
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"assets/images"_s;
    const QString bannerDir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : u"sandbox/banners"_s;
    QDir().mkpath(dir);
    QDir().mkpath(bannerDir);
    bool ok = true;

    struct Game {
        QString file;
        QColor colour;
        QString mark;
        QString name;
    };
    const QList<Game> games = {
        {u"laohuji"_s, QColor(230, 80, 70), u"7"_s, u"老虎机"_s},
        {u"jingcai"_s, QColor(240, 160, 30), u"猜"_s, u"有奖竞猜"_s},
        {u"hudongguangchang"_s, QColor(60, 150, 220), u"聊"_s, u"互动广场"_s},
        {u"caiquan"_s, QColor(150, 90, 200), u"拳"_s, u"猜拳"_s},
    };
    for (const Game &g : games) {
        for (bool chosen : {false, true})
            ok &= ArtKit::save(dir, chosen ? g.file + u"_selected"_s : g.file, kGameSize,
                               [&](QPainter &p) { gameButton(p, g.colour, g.mark, g.name, chosen); });
    }

    struct TaskArt {
        QString normal;
        QString chosen;
        QColor colour;
        QString mark;
        QString title;
        QString detail;
    };
    const QList<TaskArt> tasks = {
        {u"meiriqiandao"_s, u"meiriqiandao_selected"_s, QColor(50, 200, 100), u"签"_s, u"每日签到"_s, u"签到领Lumbi"_s},
        {u"meiriyiyao"_s, u"meiriyiyao_selected"_s, QColor(240, 140, 40), u"摇"_s, u"每日一摇"_s, u"摇一摇赢大奖"_s},
        {u"tuijianrenwu"_s, u"tuijianrenwu_selected"_s, QColor(230, 80, 70), u"荐"_s, u"推荐任务"_s,
         u"邀请好友赚分成"_s},
        {u"zuorenwu"_s, u"zuorenwu_selected"_s, QColor(60, 150, 220), u"赚"_s, u"做任务"_s, u"试玩应用赚钱"_s},
        {u"duihuanjilu_unselected"_s, u"duihuanjilu_selected"_s, QColor(150, 90, 200), u"兑"_s, u"兑换记录"_s,
         u"查看兑换进度"_s},
        {u"renwujilu_unselected"_s, u"renwujilu_selected"_s, QColor(40, 170, 170), u"记"_s, u"任务记录"_s,
         u"查看所得奖励"_s},
    };
    for (const TaskArt &t : tasks) {
        for (bool chosen : {false, true})
            ok &= ArtKit::save(dir, chosen ? t.chosen : t.normal, kTaskSize,
                               [&](QPainter &p) { taskButton(p, t.colour, t.mark, t.title, t.detail, chosen); });
    }

    ok &= banner(bannerDir, u"activity1.png"_s, QColor(250, 110, 60), QColor(230, 50, 90), u"新人大礼包"_s,
                 u"注册即送1万Lumbi"_s);
    ok &= banner(bannerDir, u"activity2.png"_s, QColor(40, 190, 120), QColor(20, 130, 170), u"连续签到"_s,
                 u"签到6天升3级，解锁猜拳"_s);
    ok &= banner(bannerDir, u"activity3.png"_s, QColor(90, 110, 230), QColor(150, 70, 200), u"邀请好友"_s,
                 u"好友做任务，你拿35%分成"_s);
    return ok ? 0 : 1;
}
