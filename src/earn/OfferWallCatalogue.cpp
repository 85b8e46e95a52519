/*
 * Maps each wall id to how its network's SDK is set up and shown. entry gives the kind and the
 * opened-marker timing. baseSetup fills an OfferWallSetup with identifiers read by role from
 * OfferWallSettings, the user id, options and an ordered list of step names. show gives the
 * show-time options and callbacks. Only ids with an explicit case get values, and every other id
 * falls to the default branch. Settings are read from the OfferWallSettings singleton at each
 * call, so overrides loaded before a call take effect in it.
 */
#include "earn/OfferWallCatalogue.h"

#include "earn/OfferWallSettings.h"
#include "platform/Log.h"

using namespace Qt::StringLiterals;

namespace {
using Kind = OfferWallKind;
using Marker = OfferWallCatalogue::Marker;

const QString kYes = u"YES"_s;
const QString kNo = u"NO"_s;

// Pairs keep the order of roles. A role the wall does not have gets an empty identifier, because
// OfferWallSettings::identifier returns an empty string then.
OfferWallValues ids(int wallId, const QStringList &roles)
{
    OfferWallValues out;
    const OfferWallSettings &settings = OfferWallSettings::instance();
    for (const QString &role : roles)
        out.append({role, settings.identifier(wallId, role)});
    return out;
}
} // namespace

std::optional<OfferWallCatalogue::Entry> OfferWallCatalogue::entry(int wallId)
{
    // Ids inside the range without a case below (214, 217, 220 to 222, 224) get WallObject with
    // Marker::None, so hasSdk is false for them.
    if (!isWallId(wallId))
        return std::nullopt;
    switch (wallId) {
    case 211:
        return Entry{wallId, Kind::ClassOperations, Marker::Before};
    case 212:
        return Entry{wallId, Kind::ManagerAndWallClasses, Marker::After};
    case 213:
        return Entry{wallId, Kind::ConfiguredController, Marker::Before};
    case 215:
        return Entry{wallId, Kind::Manager, Marker::Before};
    case 216:
        return Entry{wallId, Kind::PlainFunctions, Marker::Before};
    case 218:
        return Entry{wallId, Kind::DelegateConfigured, Marker::After};
    case 219:
        return Entry{wallId, Kind::WallController, Marker::Before};
    case 223:
        return Entry{wallId, Kind::SelfPushingController, Marker::After};
    case 225:
        return Entry{wallId, Kind::WallObject, Marker::Before};
    case 226:
        return Entry{wallId, Kind::PointsController, Marker::Before};
    case 227:
        return Entry{wallId, Kind::WallObject, Marker::After};
    case 228:
        // Marker::Only is not counted by hasSdk, and baseSetup has no case for 228, so this wall
        // gets no identifiers, user id or steps.
        return Entry{wallId, Kind::WallObject, Marker::Only};
    case 229:
        return Entry{wallId, Kind::ReportedController, Marker::After};
    case 230:
        return Entry{wallId, Kind::ClassOperations, Marker::Before};
    default:
        return Entry{wallId, Kind::WallObject, Marker::None};
    }
}

// Only these three ids get the delegate attached by the setup template.
bool OfferWallCatalogue::wantsDelegate(int wallId) { return wallId == 218 || wallId == 226 || wallId == 229; }

OfferWallSetup OfferWallCatalogue::baseSetup(int wallId, const QString &uid, ViewController *host)
{
    OfferWallSetup s;
    s.wallId = wallId;
    // The name and credit address are set for every id. An id without a network gets an empty
    // name.
    s.network = OfferWallSettings::instance().name(wallId);
    s.creditUrl = OfferWallSettings::creditUrl();
    // Without an entry (an id outside 211 to 230), kind stays as OfferWallSetup initialises it.
    if (const auto e = entry(wallId))
        s.kind = e->kind;
    switch (wallId) {
    case 211:
        s.identifiers = ids(wallId, {u"appId"_s, u"appSecret"_s});
        // The steps name the calls in the order they are to be made.
        s.userId = uid;
        s.options = {{u"enabled"_s, kYes}};
        s.steps = {u"startWithAppId"_s, u"setUserId"_s, u"enableWall"_s};
        break;
    case 212:
        s.identifiers = ids(wallId, {u"publisherId"_s, u"appSecret"_s});
        s.userId = uid;
        s.steps = {u"manager.setPublisherId"_s, u"manager.setAppSecret"_s, u"wall.setUserParameter"_s};
        break;
    case 213:
        s.identifiers = ids(wallId, {u"userAppId"_s, u"developerId"_s, u"appKey"_s});
        s.userId = uid;
        s.options = {{u"channel"_s, u"IOS1.2.4"_s}};
        s.steps = {u"configuration.set"_s, u"initService.requestStartUpData"_s, u"createWallController"_s,
                   u"configuration.setCooperationInfo"_s};
        break;
    case 215:
        s.identifiers = ids(wallId, {u"publisherId"_s});
        s.userId = uid;
        s.options = {{u"storeSheetDisabled"_s, kYes}};
        s.steps = {u"createManager"_s, u"disableStoreSheet"_s};
        break;
    case 216:
        s.identifiers = ids(wallId, {u"publisherId"_s});
        s.userId = uid;
        // The user id goes in twice, as the user id and as the keywords option.
        s.options = {{u"keywords"_s, uid}};
        s.steps = {u"setKeywords"_s};
        break;
    case 218:
        // The SDK asks its delegate for the key, the user id and the log mode.
        s.steps = {u"initWithDelegate"_s};
        break;
    case 219:
        s.identifiers = ids(wallId, {u"publisherId"_s});
        s.userId = uid;
        s.options = {{u"storeSheetDisabled"_s, kYes}};
        s.steps = {u"createController"_s, u"setUserId"_s, u"disableStoreSheet"_s};
        break;
    case 223:
        s.identifiers = ids(wallId, {u"id"_s});
        s.userId = uid;
        s.options = {{u"updateTime"_s, u"30.0"_s}, {u"statusBarHidden"_s, kNo}};
        s.steps = {u"createController"_s, u"setUpdateTime"_s, u"setOtherId"_s, u"setStatusBarHidden"_s};
        break;
    case 225:
        s.identifiers = ids(wallId, {u"appId"_s});
        s.userId = uid;
        s.steps = {u"createWall"_s, u"setDeveloperUserId"_s};
        break;
    case 226:
        s.identifiers = ids(wallId, {u"appId"_s, u"secretKey"_s});
        s.userId = uid;
        // Only wall 226 is given the host screen.
        s.options = {{u"channel"_s, u"100055"_s}, {u"statusBarHidden"_s, kYes}, {u"autoFetchPoints"_s, kNo}};
        s.steps = {u"configuration.start"_s, u"createPointsController"_s};
        s.host = host;
        break;
    case 227:
        s.identifiers = ids(wallId, {u"appId"_s, u"appSecret"_s});
        s.userId = uid;
        s.steps = {u"createWall"_s, u"setCustomUserId"_s};
        break;
    case 229:
        s.identifiers = ids(wallId, {u"siteId"_s, u"siteKey"_s, u"campaignId"_s});
        s.userId = uid;
        // The mediaId option copies the third identifier, the campaignId, since ids keeps the
        // order of the roles.
        s.options = {{u"report"_s, u"install"_s}, {u"mediaId"_s, s.identifiers.value(2).second}, {u"sandbox"_s, kNo}};
        s.steps = {u"reportAdvertiserInstall"_s, u"createWallController"_s};
        break;
    case 230:
        s.identifiers = ids(wallId, {u"appKey"_s});
        s.userId = uid;
        s.steps = {u"startWithAppKey"_s};
        break;
    default:
        break;
    }
    return s;
}

OfferWallShow OfferWallCatalogue::show(int wallId)
{
    OfferWallShow show;
    const OfferWallSettings &settings = OfferWallSettings::instance();
    switch (wallId) {
    case 211:
        show.options = {{u"flag"_s, kYes}};
        // Both callbacks only write to the log.
        show.onShown = [] { Log::write(u"积分墙已经展示"_s); };
        show.onClosed = [] { Log::write(u"积分墙退出"_s); };
        break;
    case 213:
        show.options = {{u"presentedByHost"_s, kYes}, {u"animated"_s, kYes}};
        break;
    case 215:
        show.options = {{u"type"_s, u"1"_s}};
        break;
    case 216:
        // Read at show time, so it matches the value setup used unless overrides are loaded in
        // between.
        show.options = {{u"publisherId"_s, settings.identifier(216, u"publisherId"_s)}};
        show.onResult = [](int code) {
            if (code == 0)
                Log::write(u"Initialization successfully!"_s);
            else
                Log::write(u"Initialization error, because %1"_s.arg(code));
        };
        break;
    case 223:
        show.options = {{u"animated"_s, kYes}, {u"landscape"_s, kNo}};
        break;
    case 229:
        // These values are the same settings the setup for 229 uses, with campaignId again serving
        // as mediaId.
        show.options = {{u"siteId"_s, settings.identifier(229, u"siteId"_s)},
                        {u"siteKey"_s, settings.identifier(229, u"siteKey"_s)},
                        {u"mediaId"_s, settings.identifier(229, u"campaignId"_s)},
                        {u"sandbox"_s, kNo}};
        break;
    case 230:
        show.options = {{u"positionCorrection"_s, kNo}};
        break;
    // Walls without a case are shown with no options or callbacks.
    default:
        break;
    }
    return show;
}
