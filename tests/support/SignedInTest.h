#pragma once

#include "SignedInWorld.h"

#include <QObject>
#include <memory>

// A test class whose every case starts from its own SignedInWorld: init() creates the world and
// starts it, cleanup() ends it. A class arranges what it needs around that in the hooks (which
// may use QVERIFY); a hook that fails skips the case.
class SignedInTest : public QObject
{
    Q_OBJECT
protected:
    explicit SignedInTest(SignedInWorld::Account account = SignedInWorld::Account::Member);

    virtual void beforeStart() {} // the world exists, the application has not launched
    virtual void afterStart() {}
    virtual void beforeEnd() {} // the world is still there
    virtual void afterEnd() {}

    std::unique_ptr<SignedInWorld> m_world;

private slots:
    void init();
    void cleanup();

private:
    SignedInWorld::Account m_account;
};
