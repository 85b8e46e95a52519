/*
 * Runs a wall locally. Balances live in one JSON file in the device folder, keyed by wall id and
 * user. Points-controller walls add to and take from that balance and tell their delegate, while
 * other kinds report a completed offer by HTTP POST to a loopback creditUrl. showWall() puts an
 * OfferWallScreen over the host, and its buttons call completeOffer().
 */
#include "platform/sdk/OfferWallDesktop.h"

#include "platform/AppPaths.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/SecureFile.h"
#include "platform/sdk/OfferWallScreen.h"

#include <QDir>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace Qt::StringLiterals;

namespace {
// Accepts the name localhost or a literal loopback address; other host names are not resolved and
// fail.
bool isLoopback(const QUrl &url)
{
    if (url.host() == u"localhost"_s)
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

QString balancesPath() { return QDir(AppPaths::deviceDir()).filePath(u"offer-walls.json"_s); }

QJsonObject balances()
{
    const auto bytes = SecureFile::read(balancesPath());
    // A missing or unreadable file, or JSON that is not an object, gives an empty object, so
    // balances start at 0.
    return bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
}
} // namespace

QList<DesktopOfferWall::Offer> DesktopOfferWall::demoOffers()
{
    return {
        {u"下载并试玩「星际农场」3分钟"_s, 300},
        {u"注册「云朵笔记」账号"_s, 200},
        {u"打开「快读小说」阅读一章"_s, 100},
    };
}

DesktopOfferWall::DesktopOfferWall(const OfferWallSetup &setup, QObject *parent)
    : OfferWall(setup, parent)
    , m_network(new QNetworkAccessManager(this))
    , m_balance(balances().value(balanceKey()).toObject().value(u"balance"_s).toInt())
{
}

void DesktopOfferWall::install()
{
    OfferWall::setDefaultFactory([](const OfferWallSetup &setup, QObject *parent) -> OfferWall * {
        return new DesktopOfferWall(setup, parent);
    });
}

// Wall 7 and user u42 give the key 7/u42.
QString DesktopOfferWall::balanceKey() const { return QString::number(setup().wallId) + u'/' + userId(); }

void DesktopOfferWall::setBalance(int balance)
{
    // Rewrites the whole file, keeping other walls' and users' entries.
    QJsonObject all = balances();
    QJsonObject mine = all.value(balanceKey()).toObject();
    // What the user ever earned here, as a network's statement shows it beside the balance.
    if (balance > m_balance)
        mine.insert(u"earned"_s, mine.value(u"earned"_s).toInt() + balance - m_balance);
    // Going from 100 to 400 adds 300 to earned; a drop, as in consume(), leaves earned as it was.
    mine.insert(u"balance"_s, balance);
    all.insert(balanceKey(), mine);
    // Updated even if the write below fails, so the new balance holds for this run.
    m_balance = balance;
    if (!AppPaths::makePrivateDir(AppPaths::deviceDir())
        || !SecureFile::replace(balancesPath(), QJsonDocument(all).toJson(QJsonDocument::Compact)))
        Log::write(u"offer wall %1: balance not stored"_s.arg(setup().wallId));
}

void DesktopOfferWall::queryBalance()
{
    if (!reportsPointsToApp())
        return;
    if (OfferWallDelegate *d = delegate())
        d->offerWallPointsChecked(this, m_balance);
}

void DesktopOfferWall::showWall(ViewController *host, const OfferWallShow &show)
{
    // Without a host no screen is made: onResult gets 1, and onShown and onClosed are never
    // called.
    if (!host) {
        Log::write(u"offer wall %1: no host to show over"_s.arg(setup().wallId));
        if (show.onResult)
            show.onResult(1);
        return;
    }
    auto *screen = new OfferWallScreen(this, show.onClosed);
    NavigationController *nav = host->navigationController();
    // Only a self-pushing kind with a navigation controller is pushed; every other case is
    // presented over the host.
    if (setup().kind == OfferWallKind::SelfPushingController && nav)
        nav->pushViewController(screen, true);
    else
        host->presentViewController(screen, true);
    if (show.onShown)
        show.onShown();
    if (show.onResult)
        show.onResult(0);
}

void DesktopOfferWall::completeOffer(int index)
{
    const QList<Offer> offers = demoOffers();
    // Out-of-range indexes are ignored.
    if (index < 0 || index >= offers.size())
        return;
    const int points = offers.at(index).points;
    // For example, a balance of 0 and offer 0 (300 points) store 300 and report 300 to the
    // delegate.
    if (reportsPointsToApp()) {
        setBalance(m_balance + points);
        emit statusChanged(u"完成任务：+%1，余额 %2"_s.arg(points).arg(m_balance));
        if (OfferWallDelegate *d = delegate())
            d->offerWallPointsChecked(this, m_balance);
        return;
    }
    postCredit(points);
}

void DesktopOfferWall::consume(int points)
{
    // Asking more than the balance changes nothing and reports the current balance as what
    // remains: 500 asked of 300 reports 300.
    if (points > m_balance) {
        if (OfferWallDelegate *d = delegate())
            d->offerWallPointsConsumed(this, m_balance);
        return;
    }
    setBalance(m_balance - points);
    emit statusChanged(u"已领取 %1，余额 %2"_s.arg(points).arg(m_balance));
    if (OfferWallDelegate *d = delegate())
        d->offerWallPointsConsumed(this, m_balance);
}

void DesktopOfferWall::postCredit(int points)
{
    const QUrl base = setup().creditUrl;
    if (!base.isValid() || !isLoopback(base)) {
        Log::write(u"offer wall %1: credit report only goes to a loopback server"_s.arg(setup().wallId));
        emit statusChanged(u"无法上报：广告平台服务器不可用"_s);
        return;
    }
    QUrl url = base;
    // Only the user id is percent-encoded: user "a b", wall 3 and 200 points give
    // user=a%20b&wall=3&points=200; the body stays empty.
    const QByteArray query = "user=" + QUrl::toPercentEncoding(userId()) + "&wall=" + QByteArray::number(setup().wallId)
                             + "&points=" + QByteArray::number(points);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded"_ba);
    QNetworkReply *reply = m_network->post(request, QByteArray());
    connect(reply, &QNetworkReply::finished, this, [this, reply, points] {
        reply->deleteLater();
        // Without an HTTP response the status reads 0, so it fails like any status other than 200.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 200) {
            Log::write(u"offer wall %1: credit of %2 reported"_s.arg(setup().wallId).arg(points));
            emit statusChanged(u"任务完成：+%1，返回应用后领取"_s.arg(points));
        } else {
            Log::write(u"offer wall %1: credit report failed (%2)"_s.arg(setup().wallId).arg(status));
            emit statusChanged(u"上报失败，请稍后重试"_s);
        }
    });
}
