/*
 * Answers share requests with local sheets and dialogs. Each share path records the content and
 * target platforms it was given and asks the user through ActionSheet or Alert. It reports status
 * 200 with the platform when the user picks or sends, and 0 otherwise. A fixed table maps platform
 * names to type codes, icons and display names. The instance and the analytics key are
 * process-wide and cleared by Singletons resets.
 */
#include "platform/sdk/ShareSdk.h"

#include "platform/ActionSheet.h"
#include "platform/Alert.h"
#include "platform/Singletons.h"
#include "platform/ViewController.h"

using namespace Qt::StringLiterals;

namespace {
std::unique_ptr<ShareSdk> &current()
{
    static std::unique_ptr<ShareSdk> s;
    return s;
}
// The SDK's platforms: type code (0: none here), name, icon, and the name its sheet and
// dialogs show.
struct PlatformInfo {
    int type;
    const char *name;
    const char *icon;
    const char16_t *displayName;
};
// Entries with type 0 have no icon and no type lookup.
const PlatformInfo kPlatforms[] = {
    {10, "qzone", "share_icon_qzone.png", u"QQ空间"},
    {11, "sina", "share_icon_sina.png", u"新浪微博"},
    {15, "wxsession", "share_icon_wxsession.png", u"微信好友"},
    {16, "wxtimeline", "share_icon_wxtimeline.png", u"微信朋友圈"},
    {19, "sms", "share_icon_sms.png", u"短信"},
    {20, "qq", "share_icon_qq.png", u"QQ好友"},
    {0, "tencent", nullptr, u"腾讯微博"},
    {0, "renren", nullptr, u"人人网"},
};

// Exact, case-sensitive match; unknown names give null.
const PlatformInfo *platformInfo(const QString &platform)
{
    for (const PlatformInfo &p : kPlatforms)
        if (platform == QLatin1StringView(p.name))
            return &p;
    return nullptr;
}

QString &analyticsKey()
{
    static QString k;
    return k;
}
} // namespace

ShareSdk &ShareSdk::instance()
{
    // The first call makes a default instance and registers a reset that also clears the analytics
    // key.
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
    // A reset is registered only when filling an empty slot, so replacing an instance adds none.
    if (fresh && current())
        Singletons::onReset([] { current().reset(); });
}

void ShareSdk::showShareSheet(const Content &content, const QStringList &platforms, Completion done)
{
    // An empty list falls back to the registered platforms, and that list is what gets recorded.
    const QStringList list = platforms.isEmpty() ? m_platforms : platforms;
    m_lastShared = content;
    m_lastTargets = list;
    QStringList names;
    for (const QString &platform : list)
        names.append(displayName(platform));
    // A cancel (negative index) reports 0 and no platform; a pick reports 200 and the platform,
    // which for an out-of-range index is empty.
    ActionSheet::show(u"分享到"_s, names, [list, done](int index) {
        if (done)
            done({index >= 0 ? 200 : 0, index >= 0 ? list.value(index) : QString()});
    });
}

void ShareSdk::showIconSheet(ViewController *host, const QString &appKey, const Content &content,
                             const QStringList &platforms, Completion done)
{
    m_lastSheet = {host, appKey, content, platforms};
    // Without a list the sheet offers the platforms registered at start-up.
    const QStringList shown = platforms.isEmpty() ? m_platforms : platforms;
    QStringList names;
    for (const QString &platform : shown)
        names.append(displayName(platform));
    // Captures this, so the instance must outlive the sheet.
    ActionSheet::show(u"分享到"_s, names, [this, shown, content, done](int index) {
        if (index < 0) {
            if (done)
                done({0, QString()});
            return;
        }
        const QString platform = shown.value(index);
        // Content registered for the chosen platform replaces the passed content.
        m_lastShared = m_contents.value(platform, content);
        m_lastTargets = {platform};
        // Choosing a platform only opens its dialog: the share counts once the user sends.
        askToSend(platform, m_lastShared.text, done);
    });
}

QString ShareSdk::displayName(const QString &platform)
{
    const PlatformInfo *p = platformInfo(platform);
    // Unknown platforms show under their own name.
    return p ? QString::fromUtf16(p->displayName) : platform;
}

void ShareSdk::post(const QStringList &platforms, const Content &content, Completion done)
{
    // An empty list opens a dialog for no platform and reports an empty platform.
    m_lastShared = content;
    m_lastTargets = platforms;
    // No platform's client here: the user sends or cancels in the platform's dialog, and a
    // cancelled post is never reported as shared.
    askToSend(platforms.value(0), content.text, std::move(done));
}

void ShareSdk::askToSend(const QString &platform, const QString &text, Completion done)
{
    // The first button reports 200 and any other choice 0; the platform is reported either way.
    Alert::show(u"分享到 "_s + displayName(platform), text, {u"发送"_s, u"取消"_s}, [platform, done](int index) {
        if (done)
            done({index == 0 ? 200 : 0, platform});
    });
}

QString ShareSdk::platformNameForType(int type)
{
    // Type 0 never matches, and an unknown code gives an empty name.
    for (const PlatformInfo &p : kPlatforms)
        if (type != 0 && p.type == type)
            return QString::fromLatin1(p.name);
    return {};
}

QString ShareSdk::iconNameForPlatform(const QString &platform)
{
    const PlatformInfo *p = platformInfo(platform);
    return p && p->icon ? QString::fromLatin1(p->icon) : QString();
}

ShareSdk::Content ShareSdk::contentFor(const QString &platform) const
{
    // Each empty field falls back to the default content on its own, so a platform may override
    // only the text.
    Content content = m_contents.value(platform);
    if (content.text.isEmpty())
        content.text = m_defaultContent.text;
    if (content.image.isEmpty())
        content.image = m_defaultContent.image;
    return content;
}

void ShareSdk::openPlatform(const QString &platform, ViewController *presenter, Completion done)
{
    const Content content = contentFor(platform);
    m_lastShared = content;
    m_lastTargets = {platform};
    // The presenter is only recorded; askToSend() does not use it.
    m_lastPresenter = presenter;
    askToSend(platform, content.text, std::move(done));
}

// Only stores the key; the reset registered by instance() clears it.
void Analytics::startWithAppKey(const QString &appKey) { analyticsKey() = appKey; }
QString Analytics::startedAppKey() { return analyticsKey(); }
