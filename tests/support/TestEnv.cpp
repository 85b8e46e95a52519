/*
 * Points every process-wide service at fresh per-test state: reset singletons, paths inside a
 * temporary directory, a MockClock at kStartMSecs, a fixed random seed and an in-memory log sink.
 * The destructor undoes these.
 */
#include "TestEnv.h"

#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Singletons.h"

#include <QDir>

TestEnv::TestEnv()
{
    Singletons::resetAll();
    AppPaths::setHome(home());
    AppPaths::setDeviceDir(deviceDir());
    auto clock = std::make_unique<MockClock>(kStartMSecs);
    // The raw pointer stays valid because Clock owns the clock until the destructor sets the
    // instance to nullptr.
    m_clock = clock.get();
    Clock::setInstance(std::move(clock));
    Random::setSeed(20261212);
    Log::setSink([this](const QString &line) { m_log.append(line); });
}

TestEnv::~TestEnv()
{
    Log::setSink({});
    Clock::setInstance(nullptr);
    Singletons::resetAll();
}

QString TestEnv::home() const { return m_dir.path() + QStringLiteral("/home"); }
QString TestEnv::deviceDir() const { return m_dir.path() + QStringLiteral("/device"); }

void TestEnv::deleteApplicationHome()
{
    Singletons::resetAll();
    QDir(home()).removeRecursively();
}
