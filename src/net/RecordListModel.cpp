/*
 * Fetches a record list from one endpoint on top of FeatureModel, set up to log in again silently
 * in the full form when the session error appears in a body. load() sends the request and passes
 * only the latest load's result to the base class's httpOk. reply() chooses between a re-login,
 * nothing at all and the listed signal.
 */
#include "net/RecordListModel.h"

#include "net/HttpUtil.h"
#include "platform/Log.h"
#include "protocol/ApiNames.h"
#include "store/KorConfigDeviceInfo.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
SilentReLogin::Config fullForm(bool currentDeviceIdAsImei)
{
    SilentReLogin::Config config;
    config.form = SilentReLogin::Form::Full;
    config.trigger = SilentReLogin::Trigger::SessionErrorInBody;
    config.currentDeviceIdAsImei = currentDeviceIdAsImei;
    return config;
}
} // namespace

RecordListModel::RecordListModel(const QString &endpoint, bool currentDeviceIdAsImei)
    : FeatureModel(fullForm(currentDeviceIdAsImei), {endpoint})
    , m_endpoint(endpoint)
{
}

void RecordListModel::load()
{
    // Suppose loads 1 and 2 overlap: the reply to load 1 arrives after m_loads became 2, fails the
    // comparison and is dropped.
    const quint64 load = ++m_loads;
    // A reply that arrives after the model is destroyed finds a null pointer and does nothing.
    QPointer<RecordListModel> self(this);
    HttpUtil::get(m_endpoint)
        .cancellable()
        .then([self, load](const HttpResult &result) {
            if (self && load == self->m_loads)
                self->httpOk(result);
        })
        .send({{Param::token, KorConfigDeviceInfo::getCommonlyToken()}});
}

void RecordListModel::reply(const HttpResult &result, const Reply::Parsed &parsed)
{
    // The raw text is checked before the parsed kind, so any body containing the session error
    // triggers a re-login, whatever its shape.
    if (result.resultStr && result.resultStr->contains(Reply::kSessionError)) {
        Log::write(u"重新登录"_s);
        relogin().reLoginOnce();
        return;
    }
    // Anything but a list (an error object, a page of the web server) leaves the list empty.
    if (parsed.kind != Reply::Kind::Success || !parsed.value.isArray()) {
        Log::write(m_endpoint + u": no list in the reply"_s);
        return;
    }
    emit listed(parsed.array());
}
