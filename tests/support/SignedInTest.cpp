/*
 * QtTest calls init and cleanup around each case; they build a fresh SignedInWorld and call the
 * hooks in order around its start and end.
 */
#include "SignedInTest.h"

#include <QTest>

SignedInTest::SignedInTest(SignedInWorld::Account account)
    : m_account(account)
{
}

void SignedInTest::init()
{
    m_world = std::make_unique<SignedInWorld>(m_account);
    beforeStart();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_world->start());
    afterStart();
}

void SignedInTest::cleanup()
{
    beforeEnd();
    m_world.reset();
    afterEnd();
}
