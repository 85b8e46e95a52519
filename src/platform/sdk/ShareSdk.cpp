#include "platform/sdk/ShareSdk.h"

#include "platform/ActionSheet.h"
#include "platform/Singletons.h"

using namespace Qt::StringLiterals;

namespace {
std::unique_ptr<ShareSdk> &current()
{
    static std::unique_ptr<ShareSdk> s;
    return s;
}
QString &analyticsKey()
{
    static QString k;
    return k;
}
} // namespace

ShareSdk &ShareSdk::instance()
{
    if (!current()) {
        current() = std::make_unique<ShareSdk>();
        Singletons::onReset([] {
            current().reset();
            analyticsKey().clear();
        });
    }
    return *current();
}

void ShareSdk::setInstance(std::unique_ptr<ShareSdk> sdk)
{
    const bool fresh = !current();
    current() = std::move(sdk);
    if (fresh && current())
        Singletons::onReset([] { current().reset(); });
}

void ShareSdk::showShareSheet(const Content &content, const QStringList &platforms, Completion done)
{
    const QStringList list = platforms.isEmpty() ? m_platforms : platforms;
    m_lastShared = content;
    m_lastTargets = list;
    ActionSheet::show(u"分享到"_s, list, [list, done](int index) {
        if (done)
            done({index >= 0 ? 200 : 0, index >= 0 ? list.value(index) : QString()});
    });
}

void ShareSdk::showIconSheet(ViewController *host, const QString &appKey, const Content &content,
                             const QStringList &platforms, Completion done)
{
    m_lastSheet = {host, appKey, content, platforms};
    QStringList names;
    for (const QString &platform : platforms)
        names.append(displayName(platform));
    ActionSheet::show(u"分享到"_s, names, [this, platforms, content, done](int index) {
        if (index < 0) {
            if (done)
                done({0, QString()});
            return;
        }
        const QString platform = platforms.value(index);
        m_lastShared = m_contents.value(platform, content);
        m_lastTargets = {platform};
        if (done)
            done({200, platform});
    });
}

QString ShareSdk::displayName(const QString &platform)
{
    static const QMap<QString, QString> names{
        {u"sina"_s, u"新浪微博"_s},         {u"tencent"_s, u"腾讯微博"_s},
        {u"qzone"_s, u"QQ空间"_s},          {u"wxsession"_s, u"微信好友"_s},
        {u"wxtimeline"_s, u"微信朋友圈"_s}, {u"qq"_s, u"QQ好友"_s},
        {u"renren"_s, u"人人网"_s},         {u"sms"_s, u"短信"_s},
    };
    return names.value(platform, platform);
}

void ShareSdk::post(const QStringList &platforms, const Content &content, Completion done)
{
    m_lastShared = content;
    m_lastTargets = platforms;
    if (done)
        done({200, platforms.value(0)});
}

void Analytics::startWithAppKey(const QString &appKey) { analyticsKey() = appKey; }
QString Analytics::startedAppKey() { return analyticsKey(); }
