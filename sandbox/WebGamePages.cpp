/*
 * Serves the site's web games by routing a request, by its path and method, to a page, a round or
 * the chat bot, and yields nullopt for any other path. Pages and rounds pass through signedOn,
 * which ties a sign-on string to its user and to the live session of its first use, for thirty
 * minutes. Scratch and rock-paper-scissors settle through UserStore::settleGame. The quiz and
 * likes are booked by WebGameStore, each in one transaction with its own record. A posted round
 * that carries an idempotency key is answered through the service's idempotency store.
 */
#include "sandbox/WebGamePages.h"

#include "protocol/ApiNames.h"
#include "protocol/ErrorCodes.h"
#include "protocol/GamePages.h"
#include "protocol/ProtocolDefaults.h"
#include "protocol/ReplyFields.h"
#include "sandbox/Service.h"
#include "sandbox/SignOnCheck.h"

#include <QFile>
#include <QRandomGenerator>
#include <QUrl>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {
// How long a sign-on string serves from its first use.
constexpr qint64 kSignOnLifetimeMSecs = 30LL * 60 * 1000;

// A plaza post; its position in posts() plus one is the id that the page's like button and like()
// use.
struct Post {
    QString author;
    QString text;
};
// Built once on first call; like() accepts ids from 1 up to its count, twelve here.
const QList<Post> &posts()
{
    static const QList<Post> list = {
        {u"小明"_s, u"今天又换了10元话费，感谢Lumeno！"_s}, {u"阿花"_s, u"有没有同学一起做任务？"_s},
        {u"大刘"_s, u"签到七天拿到了额外奖励。"_s},         {u"Lily"_s, u"刮刮乐中了50，开心。"_s},
        {u"小王"_s, u"考试周也要记得签到哦。"_s},           {u"晨晨"_s, u"猜拳连赢三局！"_s},
        {u"老张"_s, u"推荐大家试试有奖竞猜。"_s},           {u"Tom"_s, u"Q币到账很快。"_s},
        {u"木子"_s, u"邀请了三个室友一起赚Lumbi。"_s},      {u"小雨"_s, u"小黄鸡好会聊天。"_s},
        {u"阿杰"_s, u"每天一题，答对就有奖励。"_s},         {u"果果"_s, u"广场真热闹。"_s},
    };
    return list;
}
// With twelve posts this gives three pages: posts 1 to 5, 6 to 10 and 11 to 12.
constexpr qsizetype kPostsPerPage = 5;

// The rounds' fixed tables.
constexpr int kQuizQuestion = 1;
// The quiz's answer is one of these, drawn anew for each page load, and a choice must match it as
// exact text.
const QStringList kQuizChoices = {u"A"_s, u"B"_s, u"C"_s};
constexpr qint64 kQuizWin = 20;
// A scratch card pays one of these prizes and takes the stake off, so the 0 prize costs the whole
// stake.
const QList<qint64> kScratchPrizes = {0, 5, 20, 50};
const QStringList kHands = {u"rock"_s, u"scissors"_s, u"paper"_s}; // each beats the next
// Points booked by the first like of a post; later likes of the same post pay nothing.
constexpr qint64 kLikeReward = 1;

// Reads a bundled file from the games' Qt resource folder; a name that cannot be opened gives an
// empty body, which html() still sends.
QByteArray resource(const QString &name)
{
    QFile file(u":/sandbox/games/"_s + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Wraps a body as a UTF-8 HTML reply, with status 200 unless another status is given.
ApiReply html(const QByteArray &body, int status = 200)
{
    ApiReply reply;
    reply.status = status;
    reply.contentType = "text/html;charset=UTF-8";
    reply.body = body;
    return reply;
}

ApiReply page(const QString &name) { return html(resource(name)); }
// The sign-on refusal page, sent with status 403.
ApiReply refused() { return html(resource(u"sso_invalid.html"_s), 403); }

// A missing parameter reads as an empty string, so a later toInt() on it gives 0.
QString text(const RecordedRequest &request, const QString &name) { return request.param(name).value_or(QString()); }

// The live session the request's cookies name (touched, as the API's are), if any.
std::optional<SessionStore::Live> requestSession(const RecordedRequest &request, Service &service, qint64 now)
{
    // Every cookie with the session name is collected, because a request can carry several, and
    // firstLive chooses among them under the service's idle limit.
    QStringList ids;
    for (const auto &[name, value] : request.cookieList)
        if (name == QLatin1String(Protocol::kSessionCookieName))
            ids.append(value);
    if (ids.isEmpty())
        return std::nullopt;
    return service.sessions().firstLive(ids, now, service.sessionIdleMSecs());
}

// The user a page or a round is for: the sign-on string names the user, and the request
// carries a live session of that user. The string's first use binds it to that session, the
// only one it serves from then on, and only a while: whoever learns the string cannot play
// with it.
std::optional<User> signedOn(const RecordedRequest &request, Service &service)
{
    // A missing or unknown user id, or a banned user, is refused before the string itself is
    // checked.
    const auto user = service.users().byId(text(request, Param::userId));
    if (!user || user->banned)
        return std::nullopt;
    const QString sso = text(request, Param::sso);
    if (!signOnMatches(sso, *user))
        return std::nullopt;
    const qint64 now = service.nowMSecs();
    const auto session = requestSession(request, service, now);
    // The session has to be live and has to belong to the same user that the string names.
    if (!session || session->userId != user->id)
        return std::nullopt;
    WebGameStore &store = service.webGames();
    store.noteSignOn(sso, {user->id, session->sessionId, now}); // kept from the first use only
    const auto first = store.signOn(sso);
    // The first use decides: another session is refused, and so is any request 30 minutes or more
    // after that use. For example, a string first used at t serves that session up to t +
    // 1,799,999 ms.
    const bool good = first && first->userId == user->id && first->sessionId == session->sessionId
                      && now - first->firstUsedMSecs < kSignOnLifetimeMSecs;
    return good ? user : std::nullopt;
}

// The round's points on the account, then its reply.
ApiReply settle(Service &service, const User &user, qint64 points, QJsonObject reply)
{
    // settleGame gives nullopt for an unknown user as well as for a loss above the spendable
    // points, and both cases are reported as points not enough.
    const auto available = service.users().settleGame(user.id, points);
    if (!available)
        return ApiReply::error(ErrorCode::pointsNotEnough);
    reply.insert(ReplyField::point, points);
    reply.insert(UserField::availablePointsCount, *available);
    return ApiReply::json(reply);
}

// A round that takes the stake refuses a user who cannot pay it.
bool canStake(const User &user) { return user.availablePointsCount >= GamePages::stake; }

// A quiz page load: its one round, with an answer drawn for it; the page carries the round's
// id. A server error when the round cannot be kept.
ApiReply quizPage(const User &user, Service &service)
{
    // drawOutcome's result indexes the table through at(), so it has to lie below the size passed
    // in.
    const QString answer = kQuizChoices.at(service.drawOutcome(kQuizChoices.size()));
    quint32 random[4];
    // Sixteen bytes from the system generator become the round's 32-character hex id.
    QRandomGenerator::system()->fillRange(random);
    const QString round =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(random), sizeof random).toHex());
    // A failed insert, such as a repeated id, answers 500 before any page goes out, so no page
    // ever carries a round that was not kept.
    if (!service.webGames().openQuizRound(round, user.id, answer, service.nowMSecs()))
        return ApiReply::error(ErrorCode::serverError, 500);
    QByteArray body = resource(u"quiz.html"_s);
    // The id is put where the template has {{round}}; quizAnswer later reads it back from the
    // round parameter.
    body.replace("{{round}}", round.toLatin1());
    return html(body);
}

// The answer to the round of one page load, once; a round of no page load, of another user or
// played already pays nothing.
ApiReply quizAnswer(const RecordedRequest &request, const User &user, Service &service)
{
    // Only question 1 exists, so any other number, or none (read as 0), is a bad request.
    if (text(request, u"question"_s).toInt() != kQuizQuestion)
        return ApiReply::error(ErrorCode::badRequest);
    // The store asks for the stake with the round's play, where nothing can spend it between.
    const qint64 now = service.nowMSecs();
    using Result = WebGameStore::QuizResult;
    // The cutoff is now minus 30 minutes, which matches the sign-on lifetime, so a round opened
    // that long ago or earlier answers roundOver.
    const auto outcome =
        service.webGames().playQuizRound(text(request, u"round"_s), user.id, text(request, u"choice"_s),
                                         now - kSignOnLifetimeMSecs, kQuizWin, GamePages::stake, now);
    // Right and Wrong both answer with the points moved (the win, or minus the stake) and the
    // balance after them; Failed falls through to a 500.
    switch (outcome.result) {
    case Result::Right:
    case Result::Wrong:
        return ApiReply::json(QJsonObject{{u"correct"_s, outcome.result == Result::Right},
                                          {ReplyField::point, outcome.points},
                                          {UserField::availablePointsCount, outcome.available}});
    case Result::NoRound:
        return ApiReply::error(ErrorCode::roundOver);
    case Result::PointsNotEnough:
        return ApiReply::error(ErrorCode::pointsNotEnough);
    case Result::Failed:
        break;
    }
    return ApiReply::error(ErrorCode::serverError, 500);
}

ApiReply scratch(const User &user, Service &service)
{
    // The stake is checked before the draw, and settleGame refuses as well if the balance has
    // dropped in between.
    if (!canStake(user))
        return ApiReply::error(ErrorCode::pointsNotEnough);
    const qint64 prize = kScratchPrizes.at(service.drawOutcome(kScratchPrizes.size()));
    // The account moves by prize minus stake: a prize equal to the stake leaves it unchanged, and
    // prize 0 takes the whole stake.
    return settle(service, user, prize - GamePages::stake, {{u"prize"_s, prize}});
}

ApiReply rockPaperScissors(const RecordedRequest &request, const User &user, Service &service)
{
    // The hand must exactly match one of the three names; anything else, or no hand, is a bad
    // request, decided before the stake is checked.
    const qsizetype hand = kHands.indexOf(text(request, u"hand"_s));
    if (hand < 0)
        return ApiReply::error(ErrorCode::badRequest);
    if (!canStake(user))
        return ApiReply::error(ErrorCode::pointsNotEnough);
    const qsizetype server = service.drawOutcome(kHands.size());
    // Equal hands are a draw. Otherwise the player wins the stake when the server's hand is the
    // one after theirs, wrapping around: rock (0) against scissors (1) wins, and paper (2) against
    // rock (0) wins because (2 + 1) % 3 is 0. Every other pair loses the stake.
    const qint64 points = server == hand                         ? 0
                          : (hand + 1) % kHands.size() == server ? GamePages::stake
                                                                 : -GamePages::stake;
    return settle(service, user, points, {{u"server"_s, kHands.at(server)}});
}

ApiReply like(const RecordedRequest &request, const User &user, Service &service)
{
    bool ok = false;
    const int id = text(request, Param::id).toInt(&ok);
    // Post ids are 1-based like the page's buttons, so they run from 1 to 12; a value that is not
    // a number fails toInt and is also a bad request.
    if (!ok || id < 1 || id > posts().size())
        return ApiReply::error(ErrorCode::badRequest);
    qint64 available = 0;
    // The store records the like and books the reward together, and it sets available only when it
    // rewards.
    switch (service.webGames().like(user.id, id, kLikeReward, service.nowMSecs(), &available)) {
    case WebGameStore::LikeResult::Rewarded:
        return ApiReply::json(
            QJsonObject{{ReplyField::point, kLikeReward}, {UserField::availablePointsCount, available}});
    case WebGameStore::LikeResult::AlreadyLiked:
        return ApiReply::error(ErrorCode::alreadyLiked);
    case WebGameStore::LikeResult::Failed:
        break;
    }
    return ApiReply::error(ErrorCode::serverError, 500);
}

// The plaza's address for another page, with the user's own parameters kept.
QString plazaPage(const RecordedRequest &request, qsizetype page, qsizetype total)
{
    // Each parameter the request carries is written again in order, with currentPage and
    // totalCount replaced by the new values and every value percent-encoded. The address is the
    // root path, then the plaza path, then this query.
    QString query;
    for (const auto &[key, value] : request.params()) {
        const QString kept = key == Param::currentPage  ? QString::number(page)
                             : key == Param::totalCount ? QString::number(total)
                                                        : value;
        query += (query.isEmpty() ? u'?' : u'&') + key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(kept));
    }
    return QLatin1String(Protocol::kServerRootPath) + GamePages::plaza + query;
}

ApiReply plaza(const RecordedRequest &request, const User &user)
{
    const qsizetype total = posts().size();
    // Ceiling division: 12 posts at 5 per page give (12 + 4) / 5 = 3 pages.
    const qsizetype pages = (total + kPostsPerPage - 1) / kPostsPerPage;
    // A missing or non-numeric page reads as 0 and is clamped up to 1, and a page past the end
    // becomes the last page.
    const qsizetype current = std::clamp<qsizetype>(text(request, Param::currentPage).toInt(), 1, pages);
    QString list;
    // On page 3, i runs from 10 up to min(12, 15) = 12, which shows posts 11 and 12; their ids in
    // the markup are i + 1.
    for (qsizetype i = (current - 1) * kPostsPerPage; i < qMin(total, current * kPostsPerPage); ++i) {
        // Author and text are HTML-escaped, and the same id serves both the element and the
        // button's data-post.
        list += u"<div class=\"post\" id=\"post%1\"><span class=\"author\">%2</span>：%3 "
                "<button class=\"like play\" data-post=\"%1\">赞</button></div>"_s.arg(
                    QString::number(i + 1), posts().at(i).author.toHtmlEscaped(), posts().at(i).text.toHtmlEscaped());
    }
    QString pager = u"第%1/%2页"_s.arg(current).arg(pages);
    // The previous and next links appear only away from the first and the last page, and their
    // addresses are escaped for the href attribute.
    if (current > 1)
        pager +=
            u" <a id=\"previous\" href=\"%1\">上一页</a>"_s.arg(plazaPage(request, current - 1, total).toHtmlEscaped());
    if (current < pages)
        pager +=
            u" <a id=\"next\" href=\"%1\">下一页</a>"_s.arg(plazaPage(request, current + 1, total).toHtmlEscaped());
    // The nickname the application sent, as the user calls themself here.
    const QString name = text(request, Param::nickname).isEmpty() ? user.id : text(request, Param::nickname);
    // Each template placeholder is replaced with UTF-8 markup. The welcome name is escaped here,
    // while the post list and the pager are already built from escaped parts.
    QByteArray body = resource(u"plaza.html"_s);
    body.replace("{{welcome}}", (u"欢迎，"_s + name.toHtmlEscaped()).toUtf8());
    body.replace("{{posts}}", list.toUtf8());
    body.replace("{{pager}}", pager.toUtf8());
    return html(body);
}

// The greeting is tested first, so a message holding both a greeting and a points word gets the
// greeting reply; the Latin keywords match in any case.
QString chatReply(const QString &said)
{
    if (said.contains(u"你好"_s) || said.contains(u"hi"_s, Qt::CaseInsensitive))
        return u"你好呀！今天签到了吗？"_s;
    if (said.contains(u"Lumbi"_s, Qt::CaseInsensitive) || said.contains(u"积分"_s))
        return u"做任务、玩游戏都能赚Lumbi哦。"_s;
    return u"小黄鸡听不懂，换个说法吧～"_s;
}

// Serves the shared game script as UTF-8 JavaScript, with the reply's default status.
ApiReply script()
{
    ApiReply reply;
    reply.contentType = "text/javascript;charset=UTF-8";
    reply.body = resource(u"game.js"_s);
    return reply;
}
} // namespace

std::optional<ApiReply> webGamePage(const RecordedRequest &request, Service &service)
{
    // The path is the raw target up to any '?', read as Latin-1, and the query takes no part in
    // routing.
    const qsizetype q = request.rawTarget.indexOf('?');
    const QString path = QString::fromLatin1(q < 0 ? request.rawTarget : request.rawTarget.left(q));
    const bool get = request.method == "GET"_L1;
    const QString root = QLatin1String(Protocol::kServerRootPath);

    // The two chat bot paths are matched as whole paths, before the root check, and need no
    // sign-on. A GET of the page path returns the page, and any other method on the reply path
    // returns the bot's answer; the other combinations are not served here.
    if (path == GamePages::chatBot)
        return get ? std::optional(page(u"chat.html"_s)) : std::nullopt;
    if (path == GamePages::chatBotReply) {
        if (get)
            return std::nullopt;
        return ApiReply::json(QJsonObject{{u"reply"_s, chatReply(text(request, u"text"_s))}});
    }
    // Every other page lies under the server root, and a path outside it is not served here.
    if (!path.startsWith(root))
        return std::nullopt;
    const QString below = path.mid(root.size());

    if (get) {
        if (below == GamePages::script)
            return script();
        // The rock-paper-scissors page is reached as the jsp page with that jsp parameter; any
        // other jsp value ends as nullopt a few lines below.
        if (below == GamePages::jspPage && text(request, Param::jsp) == GamePages::rockPaperScissorsJsp) {
            // A visitor comes without a sign-on string and only watches.
            if (text(request, Param::type) == "1"_L1)
                return service.users().byId(text(request, Param::userId)) ? page(u"cq.html"_s) : refused();
            return signedOn(request, service) ? page(u"cq.html"_s) : refused();
        }
        // Only these three GET pages need a sign-on; any other GET path is not served here.
        if (below != GamePages::quiz && below != GamePages::scratch && below != GamePages::plaza)
            return std::nullopt;
        const auto user = signedOn(request, service);
        // A refused sign-on on a page gets the 403 HTML page rather than a JSON error.
        if (!user)
            return refused();
        if (below == GamePages::plaza)
            return plaza(request, *user);
        // The quiz page opens a round for this load, while the scratch page is static and takes
        // the stake only when it is played.
        return below == GamePages::quiz ? quizPage(*user, service) : page(u"scratch.html"_s);
    }

    // Posts reach only the four round paths, and each of them answers ssoError when the sign-on
    // fails.
    if (below != GamePages::quizAnswer && below != GamePages::scratchPlay && below != GamePages::plazaLike
        && below != GamePages::rockPaperScissorsPlay)
        return std::nullopt;
    const auto user = signedOn(request, service);
    if (!user)
        return ApiReply::error(ErrorCode::ssoError);
    // The round is kept as a callable, so that the idempotency store is given the call itself and
    // not its result.
    const auto round = [&]() -> ApiReply {
        if (below == GamePages::quizAnswer)
            return quizAnswer(request, *user, service);
        if (below == GamePages::scratchPlay)
            return scratch(*user, service);
        if (below == GamePages::plazaLike)
            return like(request, *user, service);
        return rockPaperScissors(request, *user, service);
    };
    // A round the page sends again under its key (the engine's own resend after a lost reply,
    // or the player's next try) is settled once.
    const auto key = request.header(Protocol::kIdempotencyKeyHeader);
    // Without a key, or with an empty one, every post plays a new round.
    if (!key || key->isEmpty())
        return round();
    // The entry names the user's account, the key, the path and the request's fingerprint, and it
    // is passed the current time.
    return service.idempotency().reply(
        {IdempotencyStore::accountOwner(user->id), *key, below, IdempotencyStore::fingerprint(request)},
        service.nowMSecs(), round);
}

} // namespace Sandbox
