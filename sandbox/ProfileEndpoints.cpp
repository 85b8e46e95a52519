// The profile: editing it, binding a mobile number and a password to a visitor account, and
// changing the password.
#include "sandbox/EndpointTable.h"
#include "sandbox/Service.h"

#include "protocol/Crypto.h"
#include "protocol/ErrorCodes.h"

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

// Lengths are counted in QString UTF-16 units, so 20 Chinese characters fit exactly, while a
// character outside the BMP counts as two.
constexpr qsizetype kMaxNickname = 20;
constexpr qsizetype kMaxAlipay = 64; // an e-mail address fits
constexpr qsizetype kMaxPassword = 64;

// True when any character is in the Unicode Cc category (tab, newline and the other C0 and C1
// controls); these are kept out of stored profile text and passwords.
bool hasControl(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// Only ASCII 0 to 9 pass, not other Unicode digits; an empty string gives false, so "" never
// counts as a number.
bool isDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

// A mainland mobile number: 11 digits, the first a 1.
bool mobileOk(const QString &mobile) { return mobile.size() == 11 && mobile.startsWith(u'1') && isDigits(mobile); }

// The signed-in account behind a profile request, or the error that refuses it.
struct Caller {
    // Set on success, and error is then empty; on refusal user is nullopt and error holds the
    // code.
    std::optional<User> user;
    QString error;
};

// An unknown session user gives the session error and a banned account the locked-account error,
// before any handler does its own checks.
Caller caller(Service &service, const ApiCall &call)
{
    auto user = service.users().byId(call.request.sessionUser);
    if (!user)
        return {std::nullopt, ErrorCode::sessionError};
    if (user->banned)
        return {std::nullopt, ErrorCode::lockedAccount};
    return {user, {}};
}

// The nickname, QQ number and Alipay account both updates send: empty when they will do.
QString profileProblem(const ApiCall &call)
{
    // Checks run in order and the first failure is returned: a nickname of "   " fails the
    // trimmed-empty check before the QQ number is looked at, and QQ "1234" (4 digits) fails the 5
    // to 11 digit rule. The Alipay account may be empty.
    const QString nickname = call.text(Param::userNickname);
    const QString qq = call.text(Param::userQq);
    const QString alipay = call.text(Param::userAlipay);
    if (nickname.trimmed().isEmpty())
        return u"昵称不能为空"_s;
    if (nickname.size() > kMaxNickname)
        return u"昵称不能超过20个字"_s;
    if (hasControl(nickname))
        return u"昵称格式不正确"_s;
    if (qq.isEmpty())
        return u"QQ号不能为空"_s;
    if (qq.size() < 5 || qq.size() > 11 || !isDigits(qq))
        return u"QQ号格式不正确"_s;
    if (alipay.size() > kMaxAlipay || hasControl(alipay))
        return u"支付宝账号格式不正确"_s;
    return {};
}

// emptyText lets each caller word the empty case; the length and control-character checks are
// shared.
QString passwordProblem(const QString &password, const QString &emptyText)
{
    if (password.isEmpty())
        return emptyText;
    if (password.size() > kMaxPassword)
        return u"密码不能超过64个字符"_s;
    if (hasControl(password))
        return u"密码格式不正确"_s;
    return {};
}

// Reads the account again after a write so the reply holds what was stored; a missing row at this
// point is answered as a server error with status 500.
ApiReply recordOf(Service &service, const QString &id)
{
    const auto user = service.users().byId(id);
    return user ? ApiReply::json(user->toRecord()) : ApiReply::error(ErrorCode::serverError, 500);
}

ApiReply update(Service &service, const ApiCall &call)
{
    const Caller me = caller(service, call);
    if (!me.user)
        return ApiReply::error(me.error);
    // A visitor account has no login yet and must go through bindMobile first.
    if (me.user->isVisitor())
        return ApiReply::error(u"请先绑定手机号并设置密码"_s);
    // the number is the login name: shown, sent back, never changed here
    if (call.text(Param::userMobile) != me.user->mobile)
        return ApiReply::error(u"手机号不能修改"_s);
    if (const QString problem = profileProblem(call); !problem.isEmpty())
        return ApiReply::error(problem);
    // Written only after every field has passed validation.
    if (!service.users().setProfile(me.user->id, call.text(Param::userNickname), call.text(Param::userQq),
                                    call.text(Param::userAlipay)))
        return ApiReply::error(ErrorCode::serverError, 500);
    return recordOf(service, me.user->id);
}

ApiReply bindMobile(Service &service, const ApiCall &call)
{
    const Caller me = caller(service, call);
    if (!me.user)
        return ApiReply::error(me.error);
    if (!me.user->isVisitor())
        return ApiReply::error(u"该帐号已绑定手机号"_s);
    // Works on a copy of the caller's record; nothing is stored until UserStore::bindMobile
    // accepts the whole filled-in record.
    User bound = *me.user;
    bound.mobile = call.text(Param::userMobile);
    // An empty number gets its own message before the format check.
    if (bound.mobile.isEmpty())
        return ApiReply::error(u"手机号不能为空"_s);
    if (!mobileOk(bound.mobile))
        return ApiReply::error(u"手机号格式不正确"_s);
    if (const QString problem = profileProblem(call); !problem.isEmpty())
        return ApiReply::error(problem);
    const QString password = call.text(Param::userPassword);
    if (const QString problem = passwordProblem(password, u"密码不能为空"_s); !problem.isEmpty())
        return ApiReply::error(problem);
    // The password is kept only as its MD5 hex digest, the form changePassword compares against.
    bound.passwordDigest = Crypto::md5Hex(password);
    bound.nickname = call.text(Param::userNickname);
    bound.qq = call.text(Param::userQq);
    bound.alipay = call.text(Param::userAlipay);
    // Taken means another account holds the number; NotVisitor means the store found this account
    // already bound even though the check above passed; Failed falls through to the 500 reply.
    switch (service.users().bindMobile(bound)) {
    case UserStore::BindResult::Bound:
        return recordOf(service, bound.id);
    case UserStore::BindResult::Taken:
        return ApiReply::error(u"该手机号已被其他帐号绑定"_s);
    case UserStore::BindResult::NotVisitor:
        return ApiReply::error(u"该帐号已绑定手机号"_s);
    case UserStore::BindResult::Failed:
        break;
    }
    return ApiReply::error(ErrorCode::serverError, 500);
}

ApiReply changePassword(Service &service, const ApiCall &call)
{
    const Caller me = caller(service, call);
    if (!me.user)
        return ApiReply::error(me.error);
    // An account without a digest has never set a password, so there is nothing to compare the
    // current one with.
    if (me.user->passwordDigest.isEmpty())
        return ApiReply::error(u"请先绑定手机号并设置密码"_s);
    // a guess at the current password is a guess at the login's: counted with failed logins
    LoginGuard &guard = service.loginGuard();
    const QString address = call.request.remoteAddress;
    // The guard is keyed by the mobile number and the client address, as for logins, and refuses
    // before the digest is compared.
    if (!guard.mayTry(me.user->mobile, address, service.nowMSecs()))
        return ApiReply::error(u"原密码错误次数过多，请稍后再试"_s);
    // the current password arrives as typed; the account keeps its digest
    if (Crypto::md5Hex(call.text(Param::userPassword)) != me.user->passwordDigest) {
        guard.noteFailure(me.user->mobile, address, service.nowMSecs());
        return ApiReply::error(u"原密码错误"_s);
    }
    // The current password is reported correct to the guard before the new one is validated, so a
    // rejected new password still counts as a successful try.
    guard.noteSuccess(me.user->mobile, address);
    const QString fresh = call.text(Param::userNewPassword);
    if (const QString problem = passwordProblem(fresh, u"新密码不能为空"_s); !problem.isEmpty())
        return ApiReply::error(problem);
    // Other sessions are expired only after the new digest has been written.
    if (!service.users().setPasswordDigest(me.user->id, Crypto::md5Hex(fresh)))
        return ApiReply::error(ErrorCode::serverError, 500);
    // whoever signed in with the old password is signed out; this session stays
    service.sessions().expire(me.user->id, call.request.sessionId);
    return recordOf(service, me.user->id);
}

} // namespace

// All three are keyed POST endpoints needing a session and the client token; the lambdas hold
// service by reference, so it must outlive the table.
void addProfileEndpoints(EndpointTable &table, Service &service)
{
    const QList<Guard> guards{Guard::Session, Guard::ClientToken};
    table.addKeyed(u"POST"_s, Api::usersUpdate, guards,
                   [&service](const ApiCall &call) { return update(service, call); });
    table.addKeyed(u"POST"_s, Api::usersUpdate2, guards,
                   [&service](const ApiCall &call) { return bindMobile(service, call); });
    table.addKeyed(u"POST"_s, Api::usersPassword, guards,
                   [&service](const ApiCall &call) { return changePassword(service, call); });
}

} // namespace Sandbox
