#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class MockClock;

// A fresh application home, device folder, set clock, seed and device for one test case.
// Create it in init() and destroy it in cleanup(); destruction resets every singleton.
class TestEnv
{
public:
    static constexpr qint64 kStartMSecs = 1765540800123; // 2025-12-12 12:00:00.123 UTC

    TestEnv();
    ~TestEnv();

    QString home() const;
    QString deviceDir() const;
    MockClock &clock() { return *m_clock; }
    const QStringList &logLines() const { return m_log; }

    // Simulates deleting the application (its home) while the device folder stays.
    void deleteApplicationHome();

private:
    QTemporaryDir m_dir;
    MockClock *m_clock = nullptr;
    QStringList m_log;
};
