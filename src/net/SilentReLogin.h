#pragma once

#include "net/HttpResult.h"
#include "net/Reply.h"

#include <QPointer>
#include <functional>
#include <optional>

// The silent re-login a server-facing screen carries (executeLoginAction), written once and
// configured per screen: its form, what starts it and what the screen redoes afterwards.
// It logs in again at most once per appearance of the screen: when the repeated request
// fails the same way, the screen shows the session alert and stops.
class SilentReLogin
{
public:
    enum class Form { Plain, Full };
    enum class Trigger {
        UnparsableReply,    // own reply does not parse
        SessionErrorInBody, // ...or its body contains "session_error" (full-form screens)
        // An error reply "session_error" logs in again, every time; a reply that does not parse
        // is ignored. The screen may call executeLoginAction() itself too.
        SessionErrorReply,
    };
    struct Config {
        Form form = Form::Plain;
        Trigger trigger = Trigger::UnparsableReply;
        std::function<void()> followUp;     // after a successful re-login
        bool currentDeviceIdAsImei = false; // the exchange-records variant of the full form
        // A re-login that brings no record back (a reply that does not parse or is empty)
        // shows the session alert instead of nothing.
        bool alertWhenLoginFails = false;
    };

    template<typename Screen>
    SilentReLogin(Screen *screen, Config config)
        : m_screen(screen)
        , m_delegate(screen)
        , m_config(std::move(config))
    {
    }

    // From the screen's real appearance (not from the follow-up's own call).
    void noteAppearance();
    // A reply to the screen's own request: the success, or nullopt once handled by the
    // conventions (re-login, an alert, or nothing).
    std::optional<Reply::Parsed> ownReply(const HttpResult &result) { return ownReply(result, Reply::parse(result)); }
    // The same for a reply the screen has read its own way (Reply::parseObject, say).
    std::optional<Reply::Parsed> ownReply(const HttpResult &result, const Reply::Parsed &reply);
    // True when the result was the re-login's reply (and has been handled).
    bool loginReply(const HttpResult &result);
    // Sends the re-login request now.
    void executeLoginAction();
    // Re-logs in unless this appearance already did; then the session alert instead.
    void reLoginOnce();

private:
    QPointer<QObject> m_screen;
    HttpUtilDelegate *m_delegate;
    Config m_config;
    int m_attempts = 0;
    bool m_inFollowUp = false;
};
