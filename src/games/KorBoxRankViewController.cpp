#include "games/KorBoxRankViewController.h"

#include "net/HttpUtil.h"
#include "net/Reply.h"
#include "platform/Background.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "protocol/ApiNames.h"
#include "store/JsonValue.h"
#include "store/KorConfigDeviceInfo.h"
#include "ui/AppColors.h"
#include "ui/UiViewTop.h"

#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QPalette>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorBoxRankViewController)

namespace {
constexpr int kWidth = 320;
constexpr int kBarHeight = NavigationController::kBarHeight;
const QList<qreal> kColumnX{0, 100, 240};
const QList<qreal> kColumnWidth{100, 140, 80};
const QStringList kFields{u"nickname"_s, u"task_name"_s, u"date"_s};
const QString kCellName = u"boxCell"_s;

KorUILabel *makeLabel(QWidget *parent, const QString &name, const QRectF &frame, int points,
                      KorUILabel::Alignment align = KorUILabel::AlignCenter)
{
    auto *label = new KorUILabel(frame, Font::system(points), align, parent);
    label->setObjectName(name);
    return label;
}

QWidget *addLine(QWidget *parent, const QRectF &frame)
{
    auto *line = new QWidget(parent);
    line->setObjectName(u"gridLine"_s);
    Background::set(line, AppColors::accent());
    Frame::set(line, frame);
    return line;
}
} // namespace

KorBoxRankViewController::KorBoxRankViewController(QObject *parent)
    : ViewController(parent)
    , m_relogin(this, {SilentReLogin::Form::Plain, SilentReLogin::Trigger::UnparsableReply,
                       [this] { viewWillAppear(false); }})
{
}

KorBoxRankViewController::~KorBoxRankViewController() = default;

void KorBoxRankViewController::loadView()
{
    ViewController::loadView();
    QWidget *root = view();
    const QSize screen = Device::instance().screenBounds();
    // A pushed screen's view ends above the tab bar.
    root->setGeometry(0, 0, screen.width(), screen.height() - 50);
    Background::set(root, AppColors::background());
    const qreal spacer = UiViewTop::spacerHeight();
    buildBar(root, spacer);
    // The list starts under the bar: right below it on 6.x, at 64 on 7.x where the view
    // reaches under the status bar.
    m_top = spacer + kBarHeight;
    buildHeader(root);
    m_contentView = new QWidget(root);
    m_contentView->setObjectName(u"contentView"_s);
    m_myScrollView = new ScrollView(m_contentView);
    m_myScrollView->setObjectName(u"myScrollView"_s);
    m_myScrollView->setPagingEnabled(false);
    m_myScrollView->setShowsVerticalScrollIndicator(true);
    Background::set(m_myScrollView, Qt::white);
    layoutContent();
    root->installEventFilter(this);
}

void KorBoxRankViewController::buildBar(QWidget *root, qreal top)
{
    if (top > 0) {
        auto *spacer = new QWidget(root);
        spacer->setObjectName(u"topSpacer"_s);
        Background::set(spacer, Qt::white);
        Frame::set(spacer, QRectF(0, 0, kWidth, top));
    }
    m_navigationBar = new QWidget(root);
    m_navigationBar->setObjectName(u"navigationBar"_s);
    Background::set(m_navigationBar, AppColors::bar());
    Frame::set(m_navigationBar, QRectF(0, top, kWidth, kBarHeight));
    m_titleView = new KorUILabel(QRectF(60, 8, 200, 28), Font::system(22), Qt::white, m_navigationBar);
    m_titleView->setObjectName(u"titleView"_s);
    m_titleView->setTextAlignment(KorUILabel::AlignCenter);
    m_titleView->setText(u"宝箱领取排行"_s);
    m_backButton = new Button(m_navigationBar);
    m_backButton->setObjectName(u"backButton"_s);
    Frame::set(m_backButton, QRectF(8, 11, 50, 22));
    m_backButton->setBackgroundImages(Images::image(u"back_on.png"_s), Images::image(u"back_over.png"_s));
    connect(m_backButton, &Button::clicked, this, &KorBoxRankViewController::backAction);
}

void KorBoxRankViewController::buildHeader(QWidget *root)
{
    m_horizontalView1 = new QWidget(root);
    m_horizontalView1->setObjectName(u"horizontalView1"_s);
    QPalette strip = m_horizontalView1->palette();
    strip.setBrush(QPalette::Window, QBrush(Images::image(u"a.png"_s)));
    m_horizontalView1->setPalette(strip);
    m_horizontalView1->setAutoFillBackground(true);
    Frame::set(m_horizontalView1, QRectF(1, m_top, 318, 30));
    for (const qreal x : {-1.0, 99.0, 239.0, 318.0})
        addLine(m_horizontalView1, QRectF(x, 0, 1, 30));
    const QStringList titles{u"昵称"_s, u"奖品"_s, u"中奖时间"_s};
    for (int c = 0; c < titles.size(); ++c) {
        KorUILabel *title =
            makeLabel(m_horizontalView1, u"columnTitle"_s, QRectF(kColumnX.at(c), 5, kColumnWidth.at(c), 20), 13);
        title->setTextColor(Qt::white);
        title->setText(titles.at(c));
    }
}

void KorBoxRankViewController::layoutContent()
{
    if (!m_contentView || !m_myScrollView)
        return;
    // Designed (screen height - 104) high, which reaches under the tab bar: fitted to what
    // shows, so that the last row can be scrolled into view.
    const qreal top = m_top + 30;
    const qreal designed = Device::instance().screenBounds().height() - 104;
    const qreal height = qMax<qreal>(0, qMin(designed, view()->height() - top));
    Frame::set(m_contentView, QRectF(0, top, kWidth, height));
    Frame::set(m_myScrollView, QRectF(0, 0, kWidth, height));
}

bool KorBoxRankViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view())
        layoutContent();
    return ViewController::eventFilter(watched, event);
}

void KorBoxRankViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_relogin.noteAppearance();
    clearRows();
    HttpUtil::get(Api::publicChestTop30, this).send({{u"token"_s, KorConfigDeviceInfo::getCommonlyToken()}});
}

void KorBoxRankViewController::clearRows()
{
    if (!m_myScrollView)
        return;
    m_myScrollView->removeContentViews();
}

void KorBoxRankViewController::executeLoginAction() { m_relogin.executeLoginAction(); }

void KorBoxRankViewController::httpOk(const HttpResult &result)
{
    if (m_relogin.loginReply(result))
        return;
    if (result.resultType != Api::publicChestTop30)
        return;
    const Reply::Parsed parsed = Reply::parse(result);
    if (parsed.kind == Reply::Kind::Unparsed) {
        m_relogin.reLoginOnce();
        return;
    }
    m_listArr = parsed.value;
    // An error object counts as no records; its alert says why.
    if (parsed.kind == Reply::Kind::Error)
        Reply::showErrorReplyAlert(parsed);
    showRows(parsed.value.isArray() ? parsed.array() : QJsonArray());
}

void KorBoxRankViewController::showRows(const QJsonArray &records)
{
    const int n = int(records.size());
    m_allContentCount = n;
    if (!m_myScrollView)
        return;
    // A reply fills a clean list, even when two arrive for one appearance.
    clearRows();
    m_myScrollView->setContentSize(QSizeF(kWidth, kRowHeight * n + 30));
    QWidget *list = m_myScrollView->contentView();
    for (int i = 0; i < n; ++i) {
        const QJsonObject record = records.at(i).toObject();
        const qreal y = kRowHeight * (i + 1);
        addLine(list, QRectF(0, y, kWidth, 1))->show();
        for (int c = 0; c < kFields.size(); ++c) {
            const QRectF frame(kColumnX.at(c), y - 25, kColumnWidth.at(c), 20);
            KorUILabel *cell = makeLabel(list, kCellName + QString::number(i), frame, 12);
            cell->setText(JsonValue::textOr(record.value(kFields.at(c))));
            cell->show();
        }
    }
    for (const qreal x : {0.0, 100.0, 240.0, 319.0})
        addLine(list, QRectF(x, 0, 1, kRowHeight * n))->show();
}

QStringList KorBoxRankViewController::rowTexts(int i) const
{
    QStringList texts;
    if (!m_myScrollView)
        return texts;
    const auto cells = m_myScrollView->contentView()->findChildren<KorUILabel *>(kCellName + QString::number(i));
    for (const KorUILabel *cell : cells)
        texts << cell->text();
    return texts;
}

void KorBoxRankViewController::backAction()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
