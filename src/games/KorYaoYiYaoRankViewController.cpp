#include "games/KorYaoYiYaoRankViewController.h"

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
#include "ui/KorUILabel.h"

#include <QPalette>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorYaoYiYaoRankViewController)

namespace {
const QColor kGridColour(50, 200, 100);

struct Column {
    const char16_t *field;
    const char16_t *title;
    qreal x;
    qreal width;
};
const Column kColumns[] = {
    {u"nickname", u"昵称", 0, 100},
    {u"task_name", u"奖品", 100, 140},
    {u"date", u"中奖时间", 240, 80},
};

QWidget *line(QWidget *parent, const QRectF &frame, const QColor &colour, const QString &name)
{
    auto *view = new QWidget(parent);
    view->setObjectName(name);
    Background::set(view, colour);
    Frame::set(view, frame);
    return view;
}
} // namespace

KorYaoYiYaoRankViewController::KorYaoYiYaoRankViewController(QObject *parent)
    : ViewController(parent)
    , m_relogin(this, {SilentReLogin::Form::Plain, SilentReLogin::Trigger::UnparsableReply,
                       [this] { viewWillAppear(false); }})
{
}

KorYaoYiYaoRankViewController::~KorYaoYiYaoRankViewController() = default;

void KorYaoYiYaoRankViewController::loadView()
{
    ViewController::loadView();
    const QSize screen = Device::instance().screenBounds();
    line(view(), QRectF(0, 50, screen.width(), 1), QColor(225, 225, 225), u"titleLine"_s);
    QWidget *content = UiViewTop::initTopView2(view(), u"摇一摇抽奖排行"_s, this);

    m_horizontalView1 = new QWidget(content);
    m_horizontalView1->setObjectName(u"horizontalView1"_s);
    Frame::set(m_horizontalView1, QRectF(1, 0, 318, 30));
    QPalette palette = m_horizontalView1->palette();
    palette.setBrush(QPalette::Window, QBrush(Images::image(u"a.png"_s)));
    m_horizontalView1->setPalette(palette);
    m_horizontalView1->setAutoFillBackground(true);
    for (const qreal x : {-1.0, 99.0, 239.0, 318.0})
        line(m_horizontalView1, QRectF(x, 0, 1, 30), kGridColour, u"headerLine"_s);
    for (const Column &column : kColumns) {
        auto *title = new KorUILabel(QRectF(column.x, 5, column.width, 20), Font::system(13), KorUILabel::AlignCenter,
                                     Qt::white, m_horizontalView1);
        title->setObjectName(u"headerLabel"_s);
        title->setText(QString::fromUtf16(column.title));
    }

    const qreal height = screen.height() - 104;
    m_contentView = new QWidget(content);
    m_contentView->setObjectName(u"contentView"_s);
    Frame::set(m_contentView, QRectF(0, 30, 320, height));
    m_myScrollView = new ScrollView(m_contentView);
    m_myScrollView->setObjectName(u"myScrollView"_s);
    Frame::set(m_myScrollView, QRectF(0, 0, 320, height));
    Background::set(m_myScrollView, Qt::white);
    m_myScrollView->setShowsVerticalScrollIndicator(true);
    m_myScrollView->setPagingEnabled(false);
}

void KorYaoYiYaoRankViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_relogin.noteAppearance();
    clearRows();
    requestList();
}

void KorYaoYiYaoRankViewController::requestList()
{
    HttpUtil::get(Api::publicYaoyiyaoTop50, this).send({{u"token"_s, KorConfigDeviceInfo::getCommonlyToken()}});
}

void KorYaoYiYaoRankViewController::clearRows()
{
    m_listArr = {};
    m_allContentCount = 0;
    if (!m_myScrollView)
        return;
    m_myScrollView->removeContentViews();
    m_myScrollView->setContentSize(QSizeF(320, 0));
}

void KorYaoYiYaoRankViewController::executeLoginAction() { m_relogin.executeLoginAction(); }

void KorYaoYiYaoRankViewController::httpOk(const HttpResult &result)
{
    if (m_relogin.loginReply(result))
        return;
    if (result.resultType != Api::publicYaoyiyaoTop50)
        return;
    // An error object in place of the rows gets its alert; anything else but an array, no rows.
    const auto reply = m_relogin.ownReply(result);
    if (!reply || !reply->value.isArray())
        return;
    showRows(reply->array());
}

void KorYaoYiYaoRankViewController::showRows(const QJsonArray &rows)
{
    clearRows();
    if (!m_myScrollView)
        return;
    m_listArr = rows;
    m_allContentCount = static_cast<int>(rows.size());
    QWidget *content = m_myScrollView->contentView();
    m_myScrollView->setContentSize(QSizeF(320, m_allContentCount * kRowHeight + kRowHeight));
    for (int i = 0; i < m_allContentCount; ++i) {
        const qreal y = kRowHeight * (i + 1);
        line(content, QRectF(0, y, 320, 1), kGridColour, u"rowLine"_s)->show();
        const QJsonObject row = rows.at(i).toObject();
        for (const Column &column : kColumns) {
            auto *label = new KorUILabel(QRectF(column.x, y - 25, column.width, 20), Font::system(12),
                                         KorUILabel::AlignCenter, content);
            label->setObjectName(QString::fromUtf16(column.field));
            label->setText(JsonValue::textOr(row.value(QString::fromUtf16(column.field))));
            label->show();
        }
    }
    const qreal columnHeight = m_allContentCount * kRowHeight;
    for (const qreal x : {0.0, 100.0, 240.0, 319.0})
        line(content, QRectF(x, 0, 1, columnHeight), kGridColour, u"columnLine"_s)->show();
}

void KorYaoYiYaoRankViewController::backAction()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
