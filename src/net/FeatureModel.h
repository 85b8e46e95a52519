#pragma once

#include "net/ActionKey.h"
#include "net/HttpResult.h"
#include "net/Reply.h"
#include "net/SilentReLogin.h"
#include "platform/Singletons.h"

#include <QObject>
#include <QStringList>

#include <memory>

// The requests of one feature that move points or change the account, and their booking.
// A model sends them, takes every reply to them (the silent re-login's too), books what the
// server settled and tells its screen what to draw; it lives for the process, so an answer
// that comes after the screen has gone is still booked. A screen only asks and listens.
//
// Every reply goes through httpOk(): the re-login's own reply is the re-login's; a reply to
// one of the model's endpoints settles that endpoint's key (when it has one) and goes to
// reply(); anything else is not the model's.
class FeatureModel : public QObject, public HttpUtilDelegate
{
    Q_OBJECT
public:
    ~FeatureModel() override;

    void executeLoginAction();
    void httpOk(const HttpResult &result) final;

    // The re-login's per-appearance limit starts again (the screen appeared, or the user
    // acted).
    void noteAppearance() { m_relogin.noteAppearance(); }

signals:
    // A silent re-login brought the server's record: what the screen shows may have changed.
    void reloggedIn();

protected:
    // `endpoints` are the model's own; `keyed` pairs an endpoint with the key of its action.
    FeatureModel(SilentReLogin::Config config, QStringList endpoints);
    // A model whose own requests are the sign-ons: a login reply is its own, never a re-login's,
    // and it never logs in again by itself.
    explicit FeatureModel(QStringList endpoints);
    void keyEndpoint(const QString &endpoint, ActionKey *key);

    // A reply to one of the model's endpoints, parsed once; its key is settled already.
    virtual void reply(const HttpResult &result, const Reply::Parsed &parsed) = 0;

    SilentReLogin &relogin() { return m_relogin; }

private:
    static SilentReLogin::Config withFollowUp(FeatureModel *model, SilentReLogin::Config config);

    SilentReLogin m_relogin;
    bool m_signsOn = false;
    QStringList m_endpoints;
    QList<QPair<QString, ActionKey *>> m_keys;
};

// The process's one model of type M, made on first use and dropped at every reset of the
// process-wide objects (each test case starts without one).
template<typename M>
M &sharedModel()
{
    static std::unique_ptr<M> model;
    if (!model) {
        model.reset(new M);
        Singletons::onReset([] { model.reset(); });
    }
    return *model;
}
