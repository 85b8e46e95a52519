#pragma once

#include "platform/ViewController.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ViewController;

// Stand-in for the social-share SDK: registration, per-platform content, a share sheet and
// direct posts. Everything it is given is recorded. The desktop build's icon sheet, a direct
// post and a platform's own sharing ask in that platform's dialog and report success
// (response code 200) only when the user sends; the plain share sheet reports it when a
// platform is chosen.
class ShareSdk
{
public:
    struct Handler {
        QString appId;
        QString appKeyOrSecret;
        QString url;
    };
    struct Content {
        QString text;
        QString title;
        QString image; // bundle image name
        QString url;
        int urlResourceType = 0; // 1: the url goes with the post as a web page to open
    };
    // What an icon sheet was shown with.
    struct Sheet {
        QPointer<ViewController> host;
        QString appKey;
        Content content;
        QStringList platforms;
        int urlResourceType = 0; // 1: the url is a web page to open (WeChat)
    };
    struct Response {
        int code = 0;     // 200 for success
        QString platform; // the SDK's platform name ("qzone", "wxtimeline", ...)
    };
    using Completion = std::function<void(const Response &)>;

    virtual ~ShareSdk() = default;
    static ShareSdk &instance();
    // Tests install a recording fake; nullptr brings back the desktop stand-in.
    static void setInstance(std::unique_ptr<ShareSdk> sdk);

    void registerApp(const QString &appKey) { m_appKey = appKey; }
    void setLogEnabled(bool on) { m_logEnabled = on; }
    void setInterfaceOrientationMask(int mask) { m_orientationMask = mask; }
    void connectQQ(const Handler &h) { m_qq = h; }
    void connectWeChat(const Handler &h) { m_weChat = h; }
    void setPlatforms(const QStringList &platforms) { m_platforms = platforms; }
    void setContent(const QString &platform, const Content &content) { m_contents.insert(platform, content); }

    // Shows the share sheet (platforms empty = the registered list) and reports the outcome.
    virtual void showShareSheet(const Content &content, const QStringList &platforms, Completion done);
    // Posts straight to the platforms, without a sheet: the desktop build asks in the first
    // platform's dialog, as openPlatform does.
    virtual void post(const QStringList &platforms, const Content &content, Completion done);
    // The sheet of platform icons over the host, for the registered application key (platforms
    // empty = the registered list). The chosen platform posts its own content where setContent
    // gave one, else the sheet's, in its dialog as post() does.
    virtual void showIconSheet(ViewController *host, const QString &appKey, const Content &content,
                               const QStringList &platforms, Completion done);
    // The platforms' names as the sheets and the platforms' dialogs show them ("新浪微博" for
    // "sina").
    static QString displayName(const QString &platform);

    // The platform name of one of the SDK's type codes (16 is "wxtimeline"); empty if unknown.
    static QString platformNameForType(int type);
    // The bundle image the SDK draws as a platform's icon.
    static QString iconNameForPlatform(const QString &platform);
    // The default controller service's text and image, shared where a platform sets none.
    void setDefaultContent(const Content &content) { m_defaultContent = content; }
    Content defaultContent() const { return m_defaultContent; }
    // A platform's own sharing (its click handler), over the presenting screen. The desktop
    // build asks in an alert and reports success (200) when the user sends.
    virtual void openPlatform(const QString &platform, ViewController *presenter, Completion done);
    // The content a platform shares: its own, with the default's text and image where unset.
    Content contentFor(const QString &platform) const;

    QString appKey() const { return m_appKey; }
    bool logEnabled() const { return m_logEnabled; }
    int orientationMask() const { return m_orientationMask; }
    Handler qq() const { return m_qq; }
    Handler weChat() const { return m_weChat; }
    QStringList platforms() const { return m_platforms; }
    QMap<QString, Content> contents() const { return m_contents; }
    Content lastShared() const { return m_lastShared; }
    QStringList lastTargets() const { return m_lastTargets; }
    Sheet lastSheet() const { return m_lastSheet; }
    ViewController *lastPresenter() const { return m_lastPresenter; }

private:
    void askToSend(const QString &platform, const QString &text, Completion done);

    QString m_appKey;
    bool m_logEnabled = true;
    int m_orientationMask = 0;
    Handler m_qq;
    Handler m_weChat;
    QStringList m_platforms;
    QMap<QString, Content> m_contents;
    Content m_defaultContent;

protected:
    Content m_lastShared;
    QStringList m_lastTargets;
    Sheet m_lastSheet;
    QPointer<ViewController> m_lastPresenter;
};

// Stand-in for the analytics SDK: started once with an app key; sends nothing anywhere.
class Analytics
{
public:
    static void startWithAppKey(const QString &appKey);
    static QString startedAppKey();
};
