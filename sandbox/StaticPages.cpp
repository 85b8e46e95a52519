/*
 * Serves fixed HTML pages from the Qt resource directory :/sandbox/pages, matching on the request
 * path with its query removed. The feedback path answers any method, with a different page for
 * non-GET, and the other pages answer GET only. The promotion page needs an id from a fixed list,
 * and any other id gets the not-found page with status 404.
 */
#include "sandbox/StaticPages.h"

#include "protocol/ApiNames.h"
#include "protocol/ProtocolDefaults.h"
#include "protocol/WebPages.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {
ApiReply html(const QString &name, int status = 200)
{
    QFile file(u":/sandbox/pages/"_s + name);
    ApiReply reply;
    reply.status = status;
    reply.contentType = "text/html;charset=UTF-8";
    // A missing resource still gives the chosen status, with an empty body.
    if (file.open(QIODevice::ReadOnly))
        reply.body = file.readAll();
    return reply;
}

QString pathOf(const RecordedRequest &request)
{
    const qsizetype q = request.rawTarget.indexOf('?');
    return QString::fromLatin1(q < 0 ? request.rawTarget : request.rawTarget.left(q));
}
} // namespace

std::optional<ApiReply> staticPage(const RecordedRequest &request)
{
    const QString path = pathOf(request);
    const bool get = request.method == "GET"_L1;
    if (path == WebPages::feedback)
        return html(get ? u"feedback.html"_s : u"feedback_sent.html"_s);
    if (!get)
        return std::nullopt;
    if (path == WebPages::invite)
        return html(u"invite.html"_s);
    if (path == WebPages::activity)
        return html(u"activity.html"_s);
    if (path == WebPages::activityRules)
        return html(u"activity_rules.html"_s);
    if (path == QLatin1String(Protocol::kServerRootPath) + WebPages::promotion) {
        // A missing or non-numeric id becomes 0 through toInt.
        const int id = request.param(Param::id).value_or(QString()).toInt();
        return WebPages::promotionIds.contains(id) ? html(u"promotion.html"_s) : html(u"not_found.html"_s, 404);
    }
    return std::nullopt;
}

} // namespace Sandbox
