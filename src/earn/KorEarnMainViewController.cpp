/*
 * Runs the earning area's three-tab pager: it supplies a label and a content screen for each tab,
 * the pager's options and the indicator colour. The pager asks for tabs by index from 0 to 2, and
 * the tab titles, the tab count and the switch in contentViewControllerForTabAtIndex must agree on
 * those three indices. Separately, system_offer throttles the task-list request using a time stamp
 * kept as a stored string, and httpOk only logs the reply.
 */
#include "earn/KorEarnMainViewController.h"

#include "earn/KorMissionCenterViewController.h"
#include "net/HttpUtil.h"
#include "platform/Background.h"
#include "platform/Clock.h"
#include "platform/Font.h"
#include "platform/Log.h"
#include "platform/ScreenFactory.h"
#include "platform/TextNumber.h"
#include "protocol/ApiNames.h"
#include "store/DataUtil.h"
#include "ui/AppColors.h"
#include "ui/KorUILabel.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorEarnMainViewController)

namespace {
// The key under which the last fetch time is stored as decimal seconds.
const QString kOfferTime = u"system_offer_time"_s;
// Indexed by tab; keep it at three entries to match numberOfTabsForViewPager.
const char16_t *const kTabTitles[] = {u"任务中心", u"活动中心", u"游戏中心"};
} // namespace

KorEarnMainViewController::KorEarnMainViewController(QObject *parent)
    : PagedTabViewController(parent)
{
}

void KorEarnMainViewController::loadView()
{
    PagedTabViewController::loadView();
    Background::set(view(), AppColors::background());
    setDataSource(this);
    setDelegate(this);
}

int KorEarnMainViewController::numberOfTabsForViewPager(PagedTabViewController *) { return 3; }

QWidget *KorEarnMainViewController::viewForTabAtIndex(PagedTabViewController *, int index)
{
    auto *label = new KorUILabel(Font::system(16), KorUILabel::AlignCenter);
    label->setObjectName(u"tabLabel%1"_s.arg(index));
    label->setTextColor(Qt::black);
    // An index outside 0 to 2 gets an empty title instead of reading past the array.
    label->setText(index >= 0 && index < 3 ? QString::fromUtf16(kTabTitles[index]) : QString());
    label->resize(label->sizeHint());
    // Only the most recently made tab label is kept here, because each call overwrites it.
    m_label = label;
    return label;
}

ViewController *KorEarnMainViewController::contentViewControllerForTabAtIndex(PagedTabViewController *, int index)
{
    switch (index) {
    case 0:
        // Tab 0's screen is constructed directly, while tabs 1 and 2 are built by name through the
        // factory; any other index yields no screen.
        return new KorMissionCenterViewController;
    case 1:
        return ScreenFactory::create(u"KorActivityCenterViewController"_s);
    case 2:
        return ScreenFactory::create(u"KorGameCenterViewController"_s);
    default:
        return nullptr;
    }
}

void KorEarnMainViewController::didChangeTabToIndex(PagedTabViewController *, int) {}

qreal KorEarnMainViewController::valueForOption(PagedTabViewController *, Option option, qreal value)
{
    switch (option) {
    case Option::TabLocation:
        // Only the tab location is set, to 1.0; the next two options are turned off, and every
        // other option keeps the pager's own value.
        return 1.0;
    case Option::StartFromSecondTab:
    case Option::CenterCurrentTab:
        return 0;
    default:
        return value;
    }
}

QColor KorEarnMainViewController::colorForComponent(PagedTabViewController *, Component component, const QColor &color)
{
    // Only the indicator takes the accent colour; every other component keeps the colour the pager
    // proposed.
    return component == Component::Indicator ? AppColors::accent() : color;
}

void KorEarnMainViewController::observeValueForKeyPath(const QString &keyPath, const QVariant &newValue)
{
    if (keyPath == u"selectedEarnTabIndex"_s)
        m_selectedTab = newValue.toInt();
}

void KorEarnMainViewController::system_offer()
{
    const qint64 now = Clock::currentSecsSinceEpoch();
    // With no stored stamp the list is always fetched; with a stamp, its leading digits are read
    // as the last fetch time.
    if (const auto stamp = DataUtil::readString(kOfferTime)) {
        // For example, a stamp of 1000 at now = 1200 gives an age of 200, which is under 300, so
        // nothing is sent; at now = 1350 the age is 350 and the fetch goes ahead.
        if (now - TextNumber::leadingInteger(*stamp) < kRefetchSecs)
            return;
        Log::write(u"guoqi"_s);
    }
    // The stamp is written before the request is sent, so even a request that fails holds off the
    // next one for 300 seconds.
    DataUtil::wrtiteString(QString::asprintf("%lld", static_cast<long long>(now)), kOfferTime);
    HttpUtil::get(Api::tasksIos, this).quiet().send();
}

void KorEarnMainViewController::httpOk(const HttpResult &result)
{
    // The list is only fetched here; the earn tab is the one that shows it.
    if (result.resultType == Api::tasksIos)
        Log::write(Api::tasksIos + u": list fetched by the earn pager"_s);
}
