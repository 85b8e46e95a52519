#pragma once

#include "platform/sdk/OfferWall.h"

#include <QList>
#include <QPointer>
#include <functional>

// The recording fake of the wall SDKs, for tests: it shows nothing. Opening calls the show's
// callbacks (shown, then the result code) and the test's hook; the test plays the SDK's
// side of the points callbacks.
class RecordingOfferWall : public OfferWall
{
    Q_OBJECT
public:
    RecordingOfferWall(const OfferWallSetup &setup, QObject *parent);

    // Installs a factory that creates recording fakes (undone by the test's reset).
    static void install();
    // Every fake created since install(), oldest first (destroyed ones are skipped).
    static QList<RecordingOfferWall *> all();
    static RecordingOfferWall *last();
    // Runs inside every show call, before the show's callbacks.
    static void setOnShow(std::function<void(RecordingOfferWall *)> hook);
    // The code the show result reports (0 = shown).
    static void setShowErrorCode(int code);
    // What a consume leaves on the SDK's balance (0 = consumed).
    static void setRemainingAfterConsume(int remaining);
    // Runs inside every consume, before the delegate hears of it.
    static void setOnConsume(std::function<void()> hook);

    // The SDK's side of the callbacks.
    void reportBalance(int balance);
    void reportScore(int score);
    void reportSpend(bool ok);
    void reportSpendFailure();

protected:
    void showWall(ViewController *host, const OfferWallShow &show) override;
    void consume(int points) override;
};
