/*
 * Draws page 0 of the records container: a fixed grid of captions and values from the current user
 * record inside a scroll view. redraw empties the scroll content, reloads the stored record, reads
 * every display string into members, and rebuilds the grid. Each appearance, a refresh reply and a
 * new login all go through that same path. The refresh button asks MyDataModel, and HTTP replies
 * pass through httpOk to the model, whose refreshed signal calls redraw.
 */
#include "account/KorMyDataViewController.h"

#include "account/model/MyDataModel.h"
#include "platform/Background.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/ScreenFactory.h"
#include "platform/ScrollView.h"
#include "protocol/ApiNames.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/UserRecord.h"
#include "store/WanText.h"
#include "ui/AppColors.h"
#include "ui/KorUILabel.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorMyDataViewController)

namespace {
// The caption column spans 0 to 130 and the value column 130 to 320, together the full 320 width.
constexpr int kCaptionWidth = 130;
constexpr int kValueWidth = 190;
constexpr int kContentHeight = 370;

// The grid's rows below each band, in order, with the names their value labels go by.
const char16_t *const kCaptions0[] = {u"任务总赚Lumbi", u"-已兑换Lumbi", u"＝可兑换Lumbi"};
const char16_t *const kValueNames0[] = {u"firstStr", u"secondStr", u"thirdStr"};
const char16_t *const kCaptions1[] = {u"任务次数", u"兑换次数", u"邀请人数",  u"已获分成",
                                      u"用户账号", u"QQ",       u"支付宝账号"};
const char16_t *const kValueNames1[] = {
    u"missionCountStr", u"exchangeCountStr", u"inviteCountStr", u"spreadCountStr", u"userIDStr", u"qqStr", u"aipayStr"};
constexpr int kInviteRow = 2; // in the second block: its value also shows the valid invitations

KorUILabel *gridLabel(QWidget *parent, const QString &name, const QRectF &frame, int points, const QString &text)
{
    // show() is needed because these labels are created under a parent that may already be
    // visible, and Qt keeps such children hidden until shown.
    auto *label = new KorUILabel(frame, Font::system(points), KorUILabel::AlignCenter, parent);
    label->setObjectName(name);
    label->setText(text);
    label->show();
    return label;
}

void line(QWidget *parent, const QRectF &frame)
{
    auto *view = new QWidget(parent);
    view->setObjectName(u"gridLine"_s);
    Background::set(view, AppColors::accent());
    Frame::set(view, frame);
    view->show();
}

QWidget *band(QWidget *parent, const QString &name, int y)
{
    auto *view = new QWidget(parent);
    view->setObjectName(name);
    Background::set(view, AppColors::bar());
    // The band is inset by one point on the left and top and is one point shorter than a row, so
    // the grid lines around it stay visible.
    Frame::set(view, QRectF(1, y + 1, 318, KorMyDataViewController::kRowHeight - 1));
    view->show();
    return view;
}

QString wan(const UserRecord &record, const QString &field)
{
    return WanText::getWanFromGe(record.json().value(field)) + u"万"_s;
}

// A value as the record holds it; nothing when the record lacks it.
QString stored(const UserRecord &record, const QString &field) { return record.text(field).value_or(QString()); }

// A missing field gives an empty string rather than "次", and readTexts relies on that empty
// result.
QString times(const UserRecord &record, const QString &field)
{
    const auto text = record.text(field);
    return text ? *text + u"次"_s : QString();
}
} // namespace

KorMyDataViewController::KorMyDataViewController(QObject *parent)
    : ViewController(parent)
{
    MyDataModel &model = sharedModel<MyDataModel>();
    connect(&model, &MyDataModel::refreshed, this, &KorMyDataViewController::redraw);
    // The new login reply's figures; the refresh is not sent again.
    connect(&model, &FeatureModel::reloggedIn, this, &KorMyDataViewController::redraw);
}

void KorMyDataViewController::loadView()
{
    ViewController::loadView();
    Background::set(view(), AppColors::background());
    m_myScrollView = new ScrollView(view());
    m_myScrollView->setObjectName(u"myScrollView"_s);
    // The content is 370 tall, so a frame shorter than that scrolls.
    Frame::set(m_myScrollView, QRectF(0, 0, 320, Device::instance().screenBounds().height() - 134));
    m_myScrollView->setContentSize(QSizeF(320, kContentHeight));
    m_myScrollView->setPagingEnabled(false);
    m_myScrollView->setShowsVerticalScrollIndicator(true);
    m_myScrollView->setScrollEnabled(true);
}

void KorMyDataViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The model is told first; redraw then shows the stored figures at once, without waiting for
    // any reply.
    sharedModel<MyDataModel>().noteAppearance();
    redraw();
}

void KorMyDataViewController::redraw()
{
    // Before loadView there is nothing to draw on.
    if (!m_myScrollView)
        return;
    // The old widgets are removed first, so repeated redraws do not stack copies.
    m_myScrollView->removeContentViews();
    // The stored record is reloaded first, so UserRecord::current() in readTexts sees it.
    KorBusinessContext::sharedInstance().loadUserDic();
    readTexts();
    addAllViewsOnScrollview();
}

void KorMyDataViewController::readTexts()
{
    const UserRecord record = UserRecord::current();
    m_allLumbiStr = JsonValue::formatInt(record.points());
    m_informationArr0 = {wan(record, UserField::pointsCount), wan(record, UserField::exchangedPointsCount),
                         wan(record, UserField::availablePointsCount)};
    m_spreadValid = stored(record, UserField::spreadValid);
    QString invite = times(record, UserField::refererCount);
    // The valid count is added only when both fields exist. For example, refererCount 5 and
    // spreadValid 3 give "5次(3)".
    if (!invite.isEmpty() && record.text(UserField::spreadValid))
        invite += u"(%1)"_s.arg(m_spreadValid);
    // The order must match kCaptions1 and kValueNames1.
    m_informationArr1 = {
        times(record, UserField::tasksCount),   times(record, UserField::exchangedCount), invite,
        stored(record, UserField::spreadCount), stored(record, UserField::mobile),        stored(record, UserField::qq),
        stored(record, UserField::alipay)};
}

void KorMyDataViewController::addAllViewsOnScrollview()
{
    QWidget *content = m_myScrollView->contentView();
    auto addRow = [content](int row, const char16_t *caption, const char16_t *name, const QString &value) {
        // The 5-point offset moves the 20-tall text down into its row.
        const int y = row * kRowHeight + 5;
        gridLabel(content, u"caption%1"_s.arg(row), QRectF(0, y, kCaptionWidth, 20), 12, QString::fromUtf16(caption));
        gridLabel(content, QString::fromUtf16(name), QRectF(kCaptionWidth, y, kValueWidth, 20), 12, value);
    };
    for (int i = 0; i < int(std::size(kCaptions0)); ++i)
        addRow(1 + i, kCaptions0[i], kValueNames0[i], m_informationArr0.value(i));
    for (int i = 0; i < int(std::size(kCaptions1)); ++i)
        addRow(5 + i, kCaptions1[i], kValueNames1[i], m_informationArr1.value(i));

    // Lines go at every row boundary, including y 0 and kGridHeight.
    for (int y = 0; y <= kGridHeight; y += kRowHeight)
        line(content, QRectF(0, y, 320, 1));
    // Vertical lines go at the left edge, at the caption/value split and at the right edge.
    for (const int x : {0, kCaptionWidth, 319})
        line(content, QRectF(x, 0, 1, kGridHeight));

    // The bands are added after the lines, so as later siblings they are drawn over them.
    QWidget *top = band(content, u"horizontalView0"_s, 0);
    KorUILabel *total = gridLabel(top, u"allLumbiLabel"_s, QRectF(60, 5, 200, 20), 13, u"总赚Lumbi:"_s + m_allLumbiStr);
    total->setTextColor(Qt::white);
    auto *refresh = new Button(top);
    refresh->setObjectName(u"refreshBtn"_s);
    Frame::set(refresh, QRectF(270, 2, 25, 25));
    refresh->setBackgroundImage(Images::image(u"reflash.png"_s), Button::Normal);
    connect(refresh, &Button::clicked, this, &KorMyDataViewController::refreshBtnAction);
    refresh->show();

    // The second band takes row 4, between the three point rows and the seven detail rows that
    // start at row 5.
    QWidget *details = band(content, u"horizontalView1"_s, 4 * kRowHeight);
    gridLabel(details, u"detailsLabel"_s, QRectF(0, 5, 320, 20), 13, u"各项详细记录"_s)->setTextColor(Qt::white);
}

void KorMyDataViewController::refreshBtnAction() { sharedModel<MyDataModel>().refresh(); }

void KorMyDataViewController::executeLoginAction() { sharedModel<MyDataModel>().executeLoginAction(); }

void KorMyDataViewController::httpOk(const HttpResult &result) { sharedModel<MyDataModel>().httpOk(result); }
