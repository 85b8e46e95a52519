/*
 * Builds the "more" tab's grouped list from a fixed table of titles and icons, and routes each
 * tapped row to a screen push, a request, an alert or a sheet. The controller is the list's own
 * data source and delegate, so sections, rows and cells all come from kRows and kRowCounts. The
 * header's row constants decide both which cell is drawn as the red log-out row and where
 * didSelectRowAtIndexPath sends each tap. viewWillAppear reads hand-off flags left by other
 * screens and replays a tap on the earnings or account-settings row. Replies for today's earnings
 * and for the server sign-out both arrive in httpOk, which tells them apart by endpoint.
 */
#include "account/KorOtherViewController.h"

#include "account/KorCloudReview.h"
#include "app/AppNavigation.h"
#include "net/HttpUtil.h"
#include "net/Reply.h"
#include "platform/Alert.h"
#include "platform/Background.h"
#include "platform/Device.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/TableCells.h"
#include "platform/Terminator.h"
#include "platform/TextNumber.h"
#include "platform/ViewTag.h"
#include "platform/sdk/FeedbackSdk.h"
#include "platform/sdk/ShareSdk.h"
#include "protocol/ApiNames.h"
#include "protocol/ReplyFields.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/KorShareText.h"
#include "store/ScreenHandOffs.h"
#include "ui/LayerTransition.h"
#include "ui/MyTabBarViewController.h"
#include "ui/UiViewTop.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorOtherViewController)

namespace {
// One cell's title and icon file; an empty slot {} leaves both null and is never drawn, because
// kRowCounts stops short of it.
struct Row {
    const char16_t *title;
    const char16_t *icon; // none for the log-out row
};

// Indexed [section][row]; the last section fills only its first slot, and the two empty slots keep
// the array rectangular.
const Row kRows[4][3] = {
    {{u"达人榜单", u"icon_darenbangdan.png"},
     {u"账号设置", u"icon_zhanghushezhi.png"},
     {u"今日已赚", u"icon_jinriyizuan.png"}},
    {{u"新手帮助", u"icon_xinshoubangzhu.png"}, {u"为我评分", u"fk3.png"}, {u"分享应用", u"fenxiangyingyong.png"}},
    {{u"系统公告", u"icon_xitongxiaoxi.png"}, {u"用户反馈", u"icon_guanyuwomen.png"}, {u"关于我们", u"fk3.png"}},
    {{u"退出登录", nullptr}, {}, {}},
};
// Must match the filled slots of kRows: numberOfRowsInSection returns these counts, so a larger
// one would make cellForRowAtIndexPath reach an empty Row.
constexpr int kRowCounts[4] = {3, 3, 3, 1};

const QColor kListBackground(239, 239, 244);
const QColor kSelectedBackground(50, 200, 100);
const QString kShareImage = u"shareimage.png"_s;
using Route = HandOff::MoreMenuRoute;
// Hand-off flags that other screens set before switching here; viewWillAppear and
// openAccountSettings read them.
constexpr auto kFromExchange = Route::Flag::FromExchange;
constexpr auto kFromGameCenter = Route::Flag::FromGameCenter;
constexpr auto kFromSpreadMan = Route::Flag::FromSpreadMan;

// A parameter as the phone reads a flag out of a dictionary: YES, true, a number but 0.
bool flagValue(const QVariant &value)
{
    // A real bool is taken as it is.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Any other non-string type is true when it converts to a nonzero integer; an invalid variant
    // is false.
    if (value.typeId() != QMetaType::QString)
        return value.isValid() && value.toLongLong() != 0;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return false;
    // For text, a first non-blank character of Y or T in either case is true, so "YES" and "true"
    // pass; otherwise only a nonzero leading integer makes it true, so "NO" and "0" are false.
    const QChar first = text.at(0).toUpper();
    return first == u'Y' || first == u'T' || TextNumber::leadingInteger(text) != 0;
}

// Reads the flag's stored value through Route::value and judges it as the phone would.
bool paramFlag(Route::Flag flag) { return flagValue(Route::value(flag)); }

// The tab shell is the parent for the share and feedback sheets; it is null when the app delegate
// or its tab controller is gone.
ViewController *tabShell() { return AppNavigation::tabs(); }
} // namespace

KorOtherViewController::KorOtherViewController(QObject *parent)
    : ViewController(parent)
{
}

void KorOtherViewController::loadView()
{
    ViewController::loadView();
    QWidget *content = UiViewTop::initTopView(view(), u"更多"_s);
    Background::set(view(), Qt::white);

    m_tableView2 = new TableView(TableView::Style::Grouped, content);
    m_tableView2->setObjectName(u"tableView2"_s);
    ViewTag::set(m_tableView2, kTableTag);
    // The phone's list reaches under the tab bar (screen height - 50); here it ends with what
    // shows, and the last section's footer still lets the last row scroll clear of the bar.
    Frame::set(m_tableView2, QRectF(0, 0, Device::instance().screenBounds().width(), content->height()));
    m_tableView2->setBackgroundColor(kListBackground);
    m_tableView2->setSelectedBackgroundColor(kSelectedBackground);
    auto *footer = new QWidget;
    footer->resize(m_tableView2->width(), int(kLastFooterHeight));
    m_tableView2->setTableFooterView(footer);
    // Source and delegate are set before reloadData, so the reload asks this controller for its
    // four sections.
    m_tableView2->setDataSource(this);
    m_tableView2->setDelegate(this);
    m_tableView2->reloadData();
}

void KorOtherViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    Background::set(view(), Qt::white);
    // Marks the tab shell's tab at index 4 as selected every time the screen shows.
    AppNavigation::selectTab(kTabIndex);
    // Before loadView has built the list there is nothing to replay a tap on.
    if (!m_tableView2)
        return;
    // Replays a tap: the spread flag asks for today's earnings, and the exchange or game-center
    // flag opens account settings; both can fire in one appearance. Nothing here clears the flags,
    // so they replay on each appearance while set.
    if (paramFlag(kFromSpreadMan))
        didSelectRowAtIndexPath(m_tableView2, kTodayEarnings);
    if (paramFlag(kFromExchange) || paramFlag(kFromGameCenter))
        didSelectRowAtIndexPath(m_tableView2, kAccountSettings);
}

int KorOtherViewController::numberOfSectionsInTableView(TableView *) { return int(std::size(kRowCounts)); }

int KorOtherViewController::numberOfRowsInSection(TableView *, int section)
{
    // A section outside the four reports zero rows.
    return section >= 0 && section < int(std::size(kRowCounts)) ? kRowCounts[section] : 0;
}

qreal KorOtherViewController::heightForHeaderInSection(TableView *, int) { return kHeaderHeight; }

TableViewCell *KorOtherViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    auto *cell = cellFor<TableViewCell>(table, indexPath);
    // The list only asks for paths within numberOfRowsInSection's counts, so this stays inside
    // kRows.
    const Row &row = kRows[indexPath.section][indexPath.row];
    cell->setSelectedBackgroundColor(kSelectedBackground);
    cell->textLabel()->setText(QString::fromUtf16(row.title));
    // The log-out cell returns early with no icon or disclosure arrow, since its Row has no icon.
    if (indexPath == kExit) {
        cell->setBackgroundColor(Qt::red);
        cell->textLabel()->setAlignment(Qt::AlignCenter);
        // The label's WindowText colour is its text colour, turned white against the red
        // background.
        QPalette palette = cell->textLabel()->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        cell->textLabel()->setPalette(palette);
        return cell;
    }
    cell->imageView()->setPixmap(Images::image(QString::fromUtf16(row.icon)));
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    return cell;
}

// Compared against the header constants one by one; a path that matches none does nothing.
// viewWillAppear also calls this with a path it makes itself.
void KorOtherViewController::didSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    if (indexPath == kRankings)
        pushScreen(u"KorRankMainViewController"_s, false);
    else if (indexPath == kAccountSettings)
        openAccountSettings();
    else if (indexPath == kTodayEarnings)
        requestTodayEarnings();
    else if (indexPath == kHelp)
        pushScreen(u"KorHelpViewController"_s, true);
    else if (indexPath == kRating)
        rate();
    else if (indexPath == kShare)
        showShareList2();
    else if (indexPath == kAnnouncement)
        showAnnouncement();
    else if (indexPath == kFeedback)
        showFeedback();
    else if (indexPath == kAbout)
        pushScreen(u"KorAboutUsViewController"_s, true);
    else if (indexPath == kExit)
        exitSystem();
}

void KorOtherViewController::pushScreen(const QString &className, bool flip)
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    // A flip plays the "oglFlip" transition on the navigation stack before the animated push;
    // without a navigation controller no screen is created at all.
    if (flip)
        LayerTransition::addTo(KorConfigGlobalConfig::startAnimations(u"oglFlip"_s), nav);
    nav->pushViewController(ScreenFactory::create(className), true);
}

void KorOtherViewController::openAccountSettings()
{
    // Only the promotion guide reads it.
    Route::set(Route::Flag::FromMoreMenu, paramFlag(kFromExchange) || paramFlag(kFromGameCenter) ? u"YES"_s : u"NO"_s);
    pushScreen(u"KorAccountSettingViewController"_s, false);
}

void KorOtherViewController::requestTodayEarnings()
{
    // Only sends; the reply comes back through httpOk to showTodayEarnings.
    HttpUtil::get(Api::findCurrentPoint, this).send({{Param::token, KorConfigDeviceInfo::getCommonlyToken()}});
}

void KorOtherViewController::httpOk(const HttpResult &result)
{
    if (result.resultType == Api::findCurrentPoint) {
        showTodayEarnings(result);
    } else if (result.resultType == Api::usersLogOut) {
        // The signed-out notice shows for any reply that parsed, whatever it says; an unparsed one
        // stays silent.
        if (Reply::parse(result).kind != Reply::Kind::Unparsed)
            Reply::showNotice(u"您已退出系统!"_s);
    }
}

void KorOtherViewController::showTodayEarnings(const HttpResult &result)
{
    // No re-login from this screen: a lost session is shown like any other error.
    const auto reply = Reply::triage(result, {.unparsed = [] { Log::write(u"today's earnings: reply ignored"_s); }});
    // An empty triage result leaves nothing to show; in the unparsed case the only trace is the
    // log line.
    if (!reply)
        return;
    const QJsonObject earned = reply->object();
    // A missing sum or count reads as "0": a reply of {sum: 35} shows 35 Lumbi and 0 tasks.
    const QString zero = u"0"_s;
    Alert::show(
        u"温馨提示"_s,
        u"今日已赚Lumbi数:%1\n今日完成任务数:%2"_s.arg(JsonValue::textOr(earned.value(ReplyField::sum), zero),
                                                       JsonValue::textOr(earned.value(ReplyField::count), zero)),
        {u"知道了"_s});
}

void KorOtherViewController::rate()
{
    // Set only when the market-review switch is on; otherwise 0.
    const qint64 appId = TextNumber::leadingInteger(DataUtil::readString(u"appId"_s).value_or(QString()));
    KorCloudReview::sharedInstance().reviewFor(appId);
}

void KorOtherViewController::showShareList2()
{
    // The same link goes to the QQ and WeChat connections and to the WeChat session's content.
    const QString url = KorShareText::getUrl();
    const AppConfig &config = AppConfig::instance();
    ShareSdk &share = ShareSdk::instance();
    share.connectQQ({config.qqAppId, config.qqAppKey, url});
    share.connectWeChat({config.weChatAppId, config.weChatAppSecret, url});
    // This order is passed both to setPlatforms and to the icon sheet.
    const QStringList platforms{u"sina"_s,       u"tencent"_s, u"qzone"_s,  u"wxsession"_s,
                                u"wxtimeline"_s, u"qq"_s,      u"renren"_s, u"sms"_s};
    share.setPlatforms(platforms);

    const QString qzoneText = KorShareText::getShareQQQzoneContent();
    const QString qzoneTitle = KorShareText::getShareQQQzoneTitle();
    // QQ, Qzone, WeChat session and Tencent share the Qzone text and title; of all the platforms,
    // only the WeChat session carries the link, with resource type 1.
    share.setContent(u"qzone"_s, {.text = qzoneText, .title = qzoneTitle, .image = {}, .url = {}});
    share.setContent(u"wxsession"_s,
                     {.text = qzoneText, .title = qzoneTitle, .image = kShareImage, .url = url, .urlResourceType = 1});
    share.setContent(
        u"wxtimeline"_s,
        {.text = KorShareText::getShareWx(), .title = KorShareText::getShareWxTitle(), .image = {}, .url = {}});
    share.setContent(u"sina"_s, {.text = KorShareText::getShareWeibo(), .title = {}, .image = kShareImage, .url = {}});
    share.setContent(u"qq"_s, {.text = qzoneText, .title = qzoneTitle, .image = {}, .url = {}});
    share.setContent(u"tencent"_s, {.text = qzoneText, .title = qzoneTitle, .image = kShareImage, .url = {}});
    share.setContent(u"sms"_s, {.text = KorShareText::getShareWeibo(), .title = {}, .image = {}, .url = {}});

    // The outcome changes nothing here.
    share.showIconSheet(tabShell(), config.shareAppKey,
                        {.text = KorShareText::getShareWeibo(), .title = {}, .image = kShareImage, .url = {}},
                        platforms, {});
}

void KorOtherViewController::showAnnouncement()
{
    // An empty or missing title skips the alert, even when a body is stored.
    const QString title = DataUtil::readString(u"annoucement_title"_s).value_or(QString());
    if (title.isEmpty())
        return;
    Alert::show(title, DataUtil::readString(u"annoucement_body"_s).value_or(QString()), {Reply::kOk});
}

void KorOtherViewController::showFeedback()
{
    // The feedback is tagged with the current user's id under the "user_name" key.
    FeedbackSdk::instance().showFeedback(tabShell(), AppConfig::instance().shareAppKey,
                                         {{u"user_name"_s, KorBusinessContext::sharedInstance().getUserId()}});
}

void KorOtherViewController::exitSystem()
{
    // A sheet still on screen blocks a second one; the QPointer turns null once that sheet is
    // destroyed, so a later tap can show it again.
    if (m_exitActionSheet)
        return;
    // Nothing is deleted or sent: the next launch signs in again with what is stored.
    m_exitActionSheet = ActionSheet::show(kExitTitle, {kExitButton}, [](int index) {
        // Only index 0, the log-out button, ends the process; any other index does nothing.
        if (index == 0)
            Terminator::terminate(0);
    });
    // The first button is found by object name and painted in the destructive red; if no child
    // carries that name, the styling is skipped.
    if (auto *destructive = m_exitActionSheet->findChild<QPushButton *>(u"actionSheetButton0"_s))
        destructive->setStyleSheet(u"color: rgb(255, 59, 48);"_s);
}

void KorOtherViewController::terminateWithSuccess()
{
    // The reply comes back through httpOk under usersLogOut, which shows the signed-out notice.
    HttpUtil::get(Api::usersLogOut, this).send({{Param::token, KorConfigDeviceInfo::getCommonlyToken()}});
}
