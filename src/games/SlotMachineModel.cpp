#include "games/SlotMachineModel.h"

#include "net/HttpClient.h"
#include "net/HttpUtil.h"
#include "net/Reply.h"
#include "platform/Log.h"
#include "platform/Singletons.h"
#include "platform/Timer.h"
#include "protocol/ApiNames.h"
#include "protocol/ProtocolDefaults.h"
#include "protocol/ReplyFields.h"
#include "store/AppConfig.h"
#include "store/JsonValue.h"
#include "store/RewardBooking.h"
#include "store/UserRecord.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Ends the transfer that carries the key. The request layer then reports it as it reports a
// time-out, and the request goes.
void abortTransfer(const QByteArray &key)
{
    const auto transfers = HttpClient::instance().manager()->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    for (QNetworkReply *transfer : transfers)
        if (transfer->isRunning() && transfer->request().rawHeader(Protocol::kIdempotencyKeyHeader) == key)
            transfer->abort();
}
} // namespace

SlotMachineModel &SlotMachineModel::sharedInstance()
{
    static std::unique_ptr<SlotMachineModel> model;
    if (!model) {
        model.reset(new SlotMachineModel);
        Singletons::onReset([] { model.reset(); });
    }
    return *model;
}

SlotMachineModel::~SlotMachineModel() = default;

int SlotMachineModel::watchdogMSecs() { return AppConfig::instance().requestTimeoutMs + 5000; }

int SlotMachineModel::winningSymbol(const QList<int> &s)
{
    if (s.size() != kReelCount)
        return -1;
    if (s[0] == s[1] && (s[0] == s[2] || s[0] == s[3]))
        return s[0];
    if (s[0] == s[2] && s[0] == s[3])
        return s[0];
    if (s[1] == s[2] && s[1] == s[3])
        return s[1];
    return -1;
}

std::optional<QList<int>> SlotMachineModel::parseReels(const QJsonValue &data)
{
    if (!data.isString())
        return std::nullopt;
    const QStringList parts = data.toString().split(u',');
    if (parts.size() != kReelCount)
        return std::nullopt;
    QList<int> reels;
    for (const QString &part : parts) {
        const QString digit = part.trimmed();
        if (digit.size() != 1 || digit.at(0) < u'0' || digit.at(0) > u'3')
            return std::nullopt;
        reels << digit.at(0).digitValue();
    }
    return reels;
}

SlotMachineModel::Start SlotMachineModel::spin(int bet)
{
    if (m_phase != Phase::Idle) {
        Log::write(u"slot machine: a spin is under way"_s);
        return Start::Busy;
    }
    if (UserRecord::reloaded().level() <= kLockedLevel)
        return Start::Locked;
    const quint64 serial = ++m_serial;
    m_bet = bet;
    m_key = HttpRequest::newIdempotencyKey();
    m_staked = false;
    m_pendingPrize.reset();
    setPhase(Phase::Requested);
    QPointer<SlotMachineModel> self(this);
    HttpUtil *request = HttpUtil::post(Api::usersYaoyaole)
                            .cancellable()
                            .idempotent(m_key)
                            .then([self, serial](const HttpResult &result) {
                                if (self)
                                    self->replied(serial, result);
                            })
                            .send({{Param::point, JsonValue::formatInt(bet)}});
    // A failed request delivers nothing; the machine is free again when it goes.
    if (request)
        connect(request, &QObject::destroyed, this, [this, serial] { requestEnded(serial); });
    Timer::singleShot(watchdogMSecs(), this, [this, serial] { watchdogFired(serial); });
    return Start::Sent;
}

void SlotMachineModel::replied(quint64 serial, const HttpResult &result)
{
    // A reply of an earlier spin never becomes this one's result.
    if (serial != m_serial || m_phase != Phase::Requested) {
        Log::write(u"slot machine: a reply of an earlier spin ignored"_s);
        return;
    }
    const Reply::Parsed reply = Reply::parse(result);
    if (reply.kind == Reply::Kind::Unparsed) {
        Log::write(u"slot machine: reply ignored"_s);
        setPhase(Phase::Idle);
        return;
    }
    if (reply.kind == Reply::Kind::Error) {
        setPhase(Phase::Idle);
        emit refused(reply.errorText);
        return;
    }
    const QJsonObject object = reply.object();
    const auto reels = parseReels(object.value(ReplyField::data));
    if (!reels) {
        Log::write(u"slot machine: the reply's reels are unusable"_s);
        setPhase(Phase::Idle);
        emit refused(QString());
        return;
    }
    m_lastDraw = object;
    m_lastReels = *reels;
    m_pendingPrize = object.value(ReplyField::point);
    setPhase(Phase::Turning);
    if (m_screen)
        emit drawn(m_lastReels);
    // No screen turned the reels: the server has settled the spin, so the record follows now.
    if (m_phase == Phase::Turning && !m_staked)
        settle();
}

void SlotMachineModel::requestEnded(quint64 serial)
{
    if (serial == m_serial && m_phase == Phase::Requested)
        setPhase(Phase::Idle);
}

void SlotMachineModel::watchdogFired(quint64 serial)
{
    if (serial != m_serial || m_phase != Phase::Requested)
        return;
    Log::write(u"slot machine: no reply, the spin is given up"_s);
    ++m_serial;
    setPhase(Phase::Idle);
    abortTransfer(m_key);
}

void SlotMachineModel::attach(QObject *screen) { m_screen = screen; }

void SlotMachineModel::detach(QObject *screen)
{
    if (m_screen != screen)
        return;
    m_screen.clear();
    if (m_pendingPrize)
        settle();
}

void SlotMachineModel::reelsStarted()
{
    if (m_phase != Phase::Turning || m_staked)
        return;
    m_staked = true;
    RewardBooking::debitStake(m_bet);
}

void SlotMachineModel::reelsStopped()
{
    if (m_phase == Phase::Turning)
        settle();
}

void SlotMachineModel::settle()
{
    if (!m_staked) {
        m_staked = true;
        RewardBooking::debitStake(m_bet);
    }
    if (m_pendingPrize) {
        RewardBooking::bookRewardWithoutTask(*m_pendingPrize);
        m_pendingPrize.reset();
    }
    setPhase(Phase::Idle);
}

void SlotMachineModel::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged(phase);
}
