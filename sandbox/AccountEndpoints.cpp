// Login, visitor registration and password retrieval.
#include "sandbox/EndpointTable.h"
#include "sandbox/Service.h"
#include "sandbox/TokenCheck.h"

#include "protocol/Crypto.h"
#include "protocol/ErrorCodes.h"
#include "protocol/ProtocolDefaults.h"
#include "protocol/ReplyFields.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

// The reply for a wrong password is the same whether the number is unknown, its stored digest is
// empty or the digest differs, so it never tells which numbers are registered.
const QString kWrongCredentials = u"用户名或密码错误"_s;
const QString kTooManyFailures = u"登录失败次数过多，请稍后再试"_s;
const QString kTooManyRetrievals = u"找回密码次数过多，请稍后再试"_s;
const QString kOnBoundDevice = u"请在绑定该帐号的设备上找回密码"_s;

// The user record with a new session whose cookie the client keeps.
ApiReply signedIn(Service &service, const User &user)
{
    // An empty id means no session could be opened; the reply is then a 500 error and sets no
    // cookie.
    const QString sessionId = service.sessions().open(user.id, service.nowMSecs());
    if (sessionId.isEmpty())
        return ApiReply::error(ErrorCode::serverError, 500);
    ApiReply reply = ApiReply::json(user.toRecord());
    // The cookie carries the session id as Latin-1 and is scoped to the server root path, so every
    // later call of the client sends it.
    reply.headers.append({"Set-Cookie", QByteArray(Protocol::kSessionCookieName) + '=' + sessionId.toLatin1()
                                            + "; Path=" + Protocol::kServerRootPath});
    return reply;
}

// A token of the login table, near enough in time, and never used for a login before.
bool loginTokenOk(Service &service, const ApiCall &call)
{
    // An absent token reads as "", which plainTokenOk judges like any other text.
    const QString token = call.text(Param::token);
    const qint64 now = service.nowMSecs();
    const qint64 window = service.tokenWindowMSecs();
    // Kept twice the window: a token dated up to one window ahead stays good that much longer.
    return TokenCheck::plainTokenOk(token, service.loginTimeTable(), now, window)
           && service.loginGuard().spendToken(token, now, 2 * window);
}

// The token is checked and spent before the failure limit is consulted, so a request refused for
// too many failures still uses up its token.
ApiReply login(Service &service, const ApiCall &call)
{
    const QString mobile = call.text(Param::usersMobile);
    const QString digest = call.text(Param::usersPassword);
    if (mobile.isEmpty() || digest.isEmpty())
        return ApiReply::error(u"手机号和密码不能为空"_s);
    if (!loginTokenOk(service, call))
        return ApiReply::error(ErrorCode::tokenError);
    LoginGuard &guard = service.loginGuard();
    const QString address = call.request.remoteAddress;
    if (!guard.mayTry(mobile, address, service.nowMSecs()))
        return ApiReply::error(kTooManyFailures);
    const auto user = service.users().byMobile(mobile);
    // A sent digest is never empty at this point, so an account whose stored digest is empty never
    // matches.
    if (!user || user->passwordDigest.isEmpty() || user->passwordDigest != digest) {
        guard.noteFailure(mobile, address, service.nowMSecs());
        return ApiReply::error(kWrongCredentials);
    }
    // Success clears the failure count before the ban check, so only a caller who knows the
    // password learns that the account is banned.
    guard.noteSuccess(mobile, address);
    if (user->banned)
        return ApiReply::error(ErrorCode::lockedAccount);
    return signedIn(service, *user);
}

// Signs a device in as a visitor: a known IMEI gets its existing account back, and an unknown one
// creates a new account.
ApiReply visitorLogin(Service &service, const ApiCall &call)
{
    if (!loginTokenOk(service, call))
        return ApiReply::error(ErrorCode::tokenError);
    LoginGuard &guard = service.loginGuard();
    const QString address = call.request.remoteAddress;
    // There is no mobile number here, so the account key is empty and failures are counted against
    // the client address.
    if (!guard.mayTry({}, address, service.nowMSecs()))
        return ApiReply::error(kTooManyFailures);
    const QString imei = call.text(Param::usersImei);
    if (imei.isEmpty())
        return ApiReply::error(u"缺少设备标识"_s);
    // The sign must be the MD5 hex of the IMEI, compared as exact text; a mismatch counts as a
    // failure.
    if (call.text(Param::sign) != Crypto::md5Hex(imei)) {
        guard.noteFailure({}, address, service.nowMSecs());
        return ApiReply::error(u"签名错误"_s);
    }

    // For a known device the IMSI, model and referer sent now are ignored.
    if (const auto known = service.users().visitorByImei(imei)) {
        if (known->banned)
            return ApiReply::error(ErrorCode::lockedAccount);
        return signedIn(service, *known);
    }
    User fresh;
    fresh.imei = imei;
    fresh.imsi = call.text(Param::usersImsi);
    fresh.phoneModel = call.text(Param::usersPhoneModel);
    const QString refererId = call.text(Param::usersReferer);
    // A referer id that names no existing user is dropped without an error, and the account is
    // created without it.
    const bool referred = !refererId.isEmpty() && service.users().byId(refererId).has_value();
    if (referred)
        fresh.referer = refererId;
    const auto created = service.users().create(fresh);
    if (!created)
        return ApiReply::error(ErrorCode::serverError, 500);
    // The referral is recorded only once the account exists, because it needs the new account's
    // id.
    if (referred)
        service.users().recordReferral(refererId, created->id, service.nowMSecs());
    return signedIn(service, *created);
}

ApiReply retrievePassword(Service &service, const ApiCall &call)
{
    const QString mobile = call.text(Param::userMobile);
    if (mobile.isEmpty())
        return ApiReply::error(u"手机号不能为空"_s);
    // The retrieval is spent before the number is looked up, so every attempt counts against the
    // address and the device, whatever the number.
    const QString imei = call.text(Param::userImei);
    // guessing which numbers are registered, or a bound device's new password, takes time
    if (!service.loginGuard().spendRetrieval(call.request.remoteAddress, imei, service.nowMSecs()))
        return ApiReply::error(kTooManyRetrievals);
    // Only the device the account is bound to may replace its password. Any other device
    // gets the same answer for every number, registered, banned or not.
    const auto user = service.users().byMobile(mobile);
    if (!user || user->imei.isEmpty() || imei != user->imei)
        return ApiReply::error(kOnBoundDevice);
    if (user->banned)
        return ApiReply::error(ErrorCode::lockedAccount);
    // bounded(1000000) gives 0 to 999999, which is padded to six digits: 42 becomes "000042". Only
    // its MD5 hex is stored.
    const QString password = u"%1"_s.arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QChar(u'0'));
    if (!service.users().setPasswordDigest(user->id, Crypto::md5Hex(password)))
        return ApiReply::error(ErrorCode::serverError, 500);
    // the old password's sessions end with it
    service.sessions().expire(user->id, call.request.sessionId);
    return ApiReply::json(QJsonObject{{ReplyField::newPassword, password}});
}

} // namespace

// The lambdas capture the service by reference, so the service must outlive the table.
void addAccountEndpoints(EndpointTable &table, Service &service)
{
    table.addKeyed(u"GET"_s, Api::usersIosLogin, {}, [&service](const ApiCall &call) { return login(service, call); });
    table.addKeyed(u"POST"_s, Api::usersIosVisitorLogin, {},
                   [&service](const ApiCall &call) { return visitorLogin(service, call); });
    table.addKeyed(u"POST"_s, Api::usersRetrievePassword, {},
                   [&service](const ApiCall &call) { return retrievePassword(service, call); });
}

} // namespace Sandbox
