/*
 * Builds and drives the home tab: a banner carousel, a row of game buttons and a scrolling grid of
 * task buttons. Each button either presents a game over the tabs or pushes a screen on this tab's
 * navigation stack, after switching the selected tab. Each appearance asks the server for the
 * announcement and, depending on a stored timestamp, for the banner list. If the login reward
 * model says it is due, it also asks for login points. Replies come back through httpOk, which
 * sends each one to its handler by result type. The announcement handler stores the last shown
 * announcement in a documents file. Its creation date is compared on later replies to decide
 * whether to show a new one.
 */
#include "earn/KorHomePageViewController.h"

#include "app/AppNavigation.h"
#include "earn/KorQuDao2ViewController.h"
#include "earn/model/LoginRewardModel.h"
#include "net/HttpUtil.h"
#include "net/Reply.h"
#include "platform/Alert.h"
#include "platform/AppPaths.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/ScrollView.h"
#include "platform/SecureFile.h"
#include "platform/TextNumber.h"
#include "platform/ViewTag.h"
#include "protocol/ApiNames.h"
#include "protocol/ReplyFields.h"
#include "store/DataUtil.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/KorDateUtil.h"
#include "store/ScreenHandOffs.h"
#include "store/Task.h"
#include "store/UserRecord.h"
#include "ui/MyTabBarViewController.h"
#include "ui/UiViewTop.h"
#include "ui/widgets/MyUIPageControlPic.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

// Registers the class with the screen factory so it can be created by class name.
LUMENO_REGISTER_SCREEN(KorHomePageViewController)

namespace {
// One game button: the tag sent to gameBtnAction, its two images, and the class name of the screen
// it presents.
struct GameButton {
    int tag;
    const char16_t *image;
    const char16_t *selectedImage;
    const char16_t *screen;
};

// Tags are 0, 2, 3 and 4 with no tag 1; gameScreen looks tags up here, so an unknown tag yields an
// empty name.
constexpr GameButton kGames[] = {
    {0, u"laohuji.png", u"laohuji_selected.png", u"KorTigerMachineViewController"},
    {2, u"jingcai.png", u"jingcai_selected.png", u"KorGuessForRewordViewController"},
    {3, u"hudongguangchang.png", u"hudongguangchang_selected.png", u"KorStudentInteractViewController"},
    {4, u"caiquan.png", u"caiquan_selected.png", u"KorCaiQuanViewController"},
};
// The tag of the fourth game, which gameBtnAction gates on the user's level.
constexpr int kRockPaperScissorsTag = 4;
constexpr qint64 kRockPaperScissorsLevel = 4;

struct TaskButton {
    const char16_t *image;
    const char16_t *selectedImage;
};

// Array order is the button tag. Tags 0 to 3 have actions in addTaskButtons, and tags 4 and 5 are
// handled by skipToOtherCenter.
constexpr TaskButton kTasks[] = {
    {u"meiriqiandao.png", u"meiriqiandao_selected.png"},
    {u"meiriyiyao.png", u"meiriyiyao_selected.png"},
    {u"tuijianrenwu.png", u"tuijianrenwu_selected.png"},
    {u"zuorenwu.png", u"zuorenwu_selected.png"},
    {u"duihuanjilu_unselected.png", u"duihuanjilu_selected.png"},
    {u"renwujilu_unselected.png", u"renwujilu_selected.png"},
};
constexpr int kExchangeRecordsTag = 4;
constexpr int kTaskRecordsTag = 5;

// Tab indices given to AppNavigation::selectTab.
constexpr int kEarnTab = 2;
constexpr int kMineTab = 3;
constexpr qreal kGameTop = 130;
constexpr qreal kTaskTop = 195;

// DataUtil keys: the last banner fetch time, the cached picture addresses and the cached link
// list.
const QString kBannerStamp = u"taskActivity"_s;
const QString kBannerPictures = u"taskActivity_picture"_s;
const QString kBannerUrls = u"taskActivity_url"_s;

// The first image is the normal state and the second the selected state.
Button *imageButton(QWidget *parent, const QString &image, const QString &selectedImage)
{
    auto *button = new Button(parent);
    const QPixmap chosen = Images::image(selectedImage);
    button->setImages(Images::image(image), chosen);
    return button;
}

QString announcementPath() { return AppPaths::documentFile(KorHomePageViewController::kAnnouncementFile); }
} // namespace

QString KorHomePageViewController::gameScreen(int tag)
{
    // A linear search over kGames, returning the screen name of the first entry with a matching
    // tag.
    for (const GameButton &g : kGames)
        if (g.tag == tag)
            return QString::fromUtf16(g.screen);
    return {};
}

KorHomePageViewController::KorHomePageViewController(QObject *parent)
    : ViewController(parent)
{
}

void KorHomePageViewController::loadView()
{
    ViewController::loadView();
    m_content = UiViewTop::initTopView(view(), u"Lumeno"_s);
    addGameButtons();
    addTaskButtons();
}

void KorHomePageViewController::addGameButtons()
{
    // Buttons are 73.75 wide, 78.75 apart, starting at x 5. The fourth starts at 241.25 and ends
    // at 315, leaving 5-point gaps and margins on a 320-point row.
    for (int i = 0; i < kGameCount; ++i) {
        const GameButton &g = kGames[i];
        Button *button = imageButton(m_content, QString::fromUtf16(g.image), QString::fromUtf16(g.selectedImage));
        button->setObjectName(u"gameButton%1"_s.arg(i));
        ViewTag::set(button, g.tag);
        Frame::set(button, QRectF(5 + 78.75 * i, kGameTop, 73.75, 60));
        connect(button, &Button::clicked, this, [this, tag = g.tag] { gameBtnAction(tag); });
    }
}

void KorHomePageViewController::addTaskButtons()
{
    const qreal height = m_content->height();
    m_taskScrollView = new ScrollView(m_content);
    m_taskScrollView->setObjectName(u"taskScrollView"_s);
    Frame::set(m_taskScrollView, QRectF(0, kTaskTop, 320, height - kTaskTop));
    // Three rows share the space below 210 points; with a 400-point content area h is 63, and rows
    // start at y 0, 68 and 136.
    const int h = static_cast<int>((height - 210) / 3);
    m_taskScrollView->setContentSize(QSizeF(320, 3 * h));
    m_taskScrollView->setShowsHorizontalScrollIndicator(false);
    m_taskScrollView->setShowsVerticalScrollIndicator(true);
    m_taskScrollView->setScrollEnabled(true);
    m_taskScrollView->setPagingEnabled(false);

    // Indexed by task tag; the last two are empty, so those buttons get only the skipToOtherCenter
    // connection.
    const std::function<void()> firstTargets[] = {
        [this] { signInBtnAction(); },
        [this] { yaoyiyaoBtnAction(); },
        [this] { zhuanBtnAction(); },
        [this] { zhuanBtnAction2(); },
        {},
        {},
    };
    for (int tag = 0; tag < kTaskCount; ++tag) {
        const TaskButton &t = kTasks[tag];
        const int row = tag / 2;
        const int column = tag % 2;
        Button *button = imageButton(m_taskScrollView->contentView(), QString::fromUtf16(t.image),
                                     QString::fromUtf16(t.selectedImage));
        button->setObjectName(u"taskButton%1"_s.arg(tag));
        ViewTag::set(button, tag);
        Frame::set(button, QRectF(5 + 157.5 * column, (h + 5) * row, 152.5, h));
        // Connections run in the order made, so a task's own action runs before skipToOtherCenter.
        // skipToOtherCenter returns at once for tags other than 4 and 5.
        if (firstTargets[tag])
            connect(button, &Button::clicked, this, firstTargets[tag]);
        connect(button, &Button::clicked, this, [this, tag] { skipToOtherCenter(tag); });
        button->show();
    }
}

void KorHomePageViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    markTab(0);
    // The stored announcement's creation time is kept for announcementReply to compare with; if
    // the file is missing, the previous value stays.
    if (QFile::exists(announcementPath())) {
        const auto bytes = SecureFile::read(announcementPath());
        const QJsonObject stored = bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
        m_oldAnnoucement = JsonValue::textOr(stored.value(ReplyField::createAt));
    }
    checkAnnoucement();
    UserRecord::reloaded();
    check_showPicImage();
    if (LoginRewardModel::isDue())
        selectPoint();
}

void KorHomePageViewController::markTab(int index) { AppNavigation::selectTab(index); }

void KorHomePageViewController::checkAnnoucement()
{
    // Once an announcement reply with a body has arrived, later appearances no longer ask.
    if (m_isFirstGG)
        return;
    HttpUtil::get(Api::announcement, this).quiet().send({{Param::mobieType, u"ios"_s}});
}

void KorHomePageViewController::check_showPicImage()
{
    const qint64 now = Clock::currentSecsSinceEpoch();
    const auto stamp = DataUtil::readString(kBannerStamp);
    // The stamp is stored as decimal seconds. For example, a stamp of 1000 and a current time of
    // 1200 give 200, which is under 300, so the cached banners are shown.
    if (stamp && now - TextNumber::leadingInteger(*stamp) < kBannerRefetchSecs) {
        showPicImage();
        return;
    }
    // The stamp is written before the request goes out. A request that fails still holds off the
    // next fetch for 300 seconds.
    DataUtil::wrtiteString(QString::asprintf("%lld", static_cast<long long>(now)), kBannerStamp);
    HttpUtil::get(Api::taskActivity, this).quiet().send();
}

void KorHomePageViewController::showPicImage()
{
    // One carousel at a time: the old one goes, with its timer and downloads, before the new
    // one takes its place, so coming back to the tab never stacks them.
    delete m_pageControlPic;
    // Missing pictures reach the carousel as nullopt, and missing links as an empty list.
    const auto pictures = DataUtil::readObject(kBannerPictures);
    const QStringList urls = DataUtil::readObject(kBannerUrls).value_or(QVariant()).toStringList();
    const std::optional<QStringList> addresses =
        pictures ? std::optional<QStringList>(pictures->toStringList()) : std::nullopt;
    m_pageControlPic = new MyUIPageControlPic(QRectF(0, 0, 320, 125), addresses, {}, urls, m_content);
    m_pageControlPic->setObjectName(u"pageControlPic"_s);
    m_pageControlPic->show();
}

void KorHomePageViewController::selectPoint() { sharedModel<LoginRewardModel>().selectPoint(); }

void KorHomePageViewController::insertDeviceToken()
{
    const auto token = DataUtil::readString(u"deviceToken"_s);
    // An absent or empty token sends nothing.
    if (!token || token->isEmpty())
        return;
    HttpUtil::get(Api::apipushInserttoken, this)
        .quiet()
        .send({{Param::token, *token}, {Param::userid, KorBusinessContext::sharedInstance().getUserId()}});
}

void KorHomePageViewController::httpOk(const HttpResult &result)
{
    // Result types not listed here are ignored.
    if (result.resultType == Api::announcement)
        announcementReply(result);
    else if (result.resultType == Api::taskActivity)
        bannerReply(result);
    else if (result.resultType == Api::selectPointLogin)
        sharedModel<LoginRewardModel>().httpOk(result);
    else if (result.resultType == Api::apipushInserttoken)
        // The reply may echo the token: its size is enough to see that one came.
        Log::write(Api::apipushInserttoken + u": %1 bytes"_s.arg(result.resultStr.value_or(QString()).size()));
}

void KorHomePageViewController::announcementReply(const HttpResult &result)
{
    // The flag is set from the raw body before triage, so any non-empty reply stops further
    // requests, even one that triage rejects.
    if (result.resultStr && !result.resultStr->isEmpty())
        m_isFirstGG = true;
    const auto reply = Reply::triage(result);
    if (!reply || !reply->value.isObject())
        return;
    const QJsonObject announcement = reply->object();
    const QJsonValue title = announcement.value(ReplyField::title);
    const QJsonValue body = announcement.value(ReplyField::body);
    DataUtil::wrtiteString(JsonValue::text(title), u"annoucement_title"_s);
    DataUtil::wrtiteString(JsonValue::text(body), u"annoucement_body"_s);

    // Without a stored file the announcement is always shown. With one, a new date that cannot be
    // read stops here. When the stored date is readable, the announcement is shown only if
    // dateCheck1 of the new date against the stored one holds.
    if (QFile::exists(announcementPath())) {
        const auto date = KorDateUtil::strToDate(JsonValue::textOr(announcement.value(ReplyField::createAt)));
        // A date that cannot be read is no news; a stored one that cannot be read is older.
        if (!date)
            return;
        const auto old = KorDateUtil::strToDate(m_oldAnnoucement);
        if (old && !KorDateUtil::dateCheck1(*date, *old))
            return;
    }
    // The whole announcement object is saved, so its creation time is what the next appearance
    // reads back as the old one.
    SecureFile::writeLater(announcementPath(), QJsonDocument(announcement).toJson(QJsonDocument::Compact));
    m_announcementAlert = Alert::show(JsonValue::textOr(title), JsonValue::textOr(body), {Reply::kOk});
}

void KorHomePageViewController::bannerReply(const HttpResult &result)
{
    const Reply::Parsed reply = Reply::parse(result);
    if (reply.kind != Reply::Kind::Success || !reply.value.isArray()) {
        Log::write(Api::taskActivity + u": no banner list in the reply"_s);
        return;
    }
    QStringList pictures;
    QStringList urls;
    // Pictures and links are appended together, so index i of each list describes the same banner;
    // a missing link is stored as empty text.
    for (const QJsonValue &element : reply.array()) {
        const QJsonObject banner = element.toObject();
        // A banner without a picture has nothing to show; one without a link opens nothing.
        if (!JsonValue::hasText(banner.value(ReplyField::picture)))
            continue;
        pictures.append(JsonValue::textOr(banner.value(ReplyField::picture)));
        urls.append(JsonValue::textOr(banner.value(ReplyField::url)));
    }
    // The cache is replaced by the new lists and the carousel is rebuilt from it at once.
    DataUtil::wrtiteObject(urls, kBannerUrls);
    DataUtil::wrtiteObject(pictures, kBannerPictures);
    showPicImage();
}

void KorHomePageViewController::gameBtnAction(int tag)
{
    const QString screen = gameScreen(tag);
    if (screen.isEmpty())
        return;
    // Below level 4 the fourth game shows a notice instead of opening.
    if (tag == kRockPaperScissorsTag && UserRecord::current().level() < kRockPaperScissorsLevel) {
        Alert::show(u"温馨提示"_s, u"该游戏3级后解锁(签到6天即可)"_s, {Reply::kOk});
        return;
    }
    AppNavigation::presentOverTabs(screen, true);
}

void KorHomePageViewController::pushScreen(const QString &className, bool animated)
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(ScreenFactory::create(className), animated);
}

void KorHomePageViewController::signInBtnAction()
{
    // This pushes without animation and then switches to the earn tab; the two actions below it
    // switch the tab first and then push animated.
    pushScreen(u"KorEverydaySignInViewController"_s, false);
    markTab(kEarnTab);
}

void KorHomePageViewController::yaoyiyaoBtnAction()
{
    pushScreen(u"KorFreeHaveAShakeViewController"_s, false);
    markTab(kEarnTab);
}

void KorHomePageViewController::zhuanBtnAction()
{
    markTab(kEarnTab);
    pushScreen(u"KorShare3ViewController"_s, true);
}

void KorHomePageViewController::zhuanBtnAction2()
{
    markTab(kEarnTab);
    const QStringList keys = Task::getTaskKeys();
    // With no task keys the tab has already switched but nothing is pushed.
    if (keys.isEmpty())
        return;
    const QString key = keys.first();
    // The index stays the last one the earn list wrote.
    const WallChannel channel = WallChannel::choose(key, Task::getTaskByKey(key), std::nullopt);
    if (NavigationController *nav = navigationController())
        nav->pushViewController(new KorQuDao2ViewController(channel), true);
}

void KorHomePageViewController::skipToOtherCenter(int tag)
{
    if (tag != kExchangeRecordsTag && tag != kTaskRecordsTag)
        return;
    // Exchange records hand page 2 to the mine screen and task records hand page 1. The hand-off
    // is given before the push so the new screen can take it.
    HandOff::RecordsPage::give(tag == kExchangeRecordsTag ? 2 : 1);
    markTab(kMineTab);
    pushScreen(u"KorMineMainViewController"_s, true);
}
