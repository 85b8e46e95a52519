/*
 * Implements the test fake of the wall SDK on one shared state. Each fake registers itself when
 * built, and the static setters decide how all fakes answer show and consume calls. install()
 * clears that state, installs the fake factory and clears the state again on the next Singletons
 * reset.
 */
#include "platform/sdk/OfferWallFake.h"

#include "platform/Singletons.h"

namespace {
struct FakeState {
    // Entries turn null when a fake is destroyed; all() skips them.
    QList<QPointer<RecordingOfferWall>> created;
    std::function<void(RecordingOfferWall *)> onShow;
    int showErrorCode = 0;
    int remainingAfterConsume = 0;
    std::function<void()> onConsume;
};
FakeState &state()
{
    static FakeState s;
    return s;
}
} // namespace

RecordingOfferWall::RecordingOfferWall(const OfferWallSetup &setup, QObject *parent)
    : OfferWall(setup, parent)
{
    state().created.append(this);
}

void RecordingOfferWall::install()
{
    // Drops fakes and hooks left from an earlier install.
    state() = {};
    OfferWall::setFactory([](const OfferWallSetup &setup, QObject *parent) -> OfferWall * {
        return new RecordingOfferWall(setup, parent);
    });
    Singletons::onReset([] { state() = {}; });
}

QList<RecordingOfferWall *> RecordingOfferWall::all()
{
    QList<RecordingOfferWall *> out;
    for (const auto &w : std::as_const(state().created))
        if (w)
            out.append(w);
    return out;
}

RecordingOfferWall *RecordingOfferWall::last()
{
    const auto list = all();
    // Null when no fake is alive.
    return list.isEmpty() ? nullptr : list.last();
}

void RecordingOfferWall::setOnShow(std::function<void(RecordingOfferWall *)> hook) { state().onShow = std::move(hook); }
void RecordingOfferWall::setShowErrorCode(int code) { state().showErrorCode = code; }
void RecordingOfferWall::setRemainingAfterConsume(int remaining) { state().remainingAfterConsume = remaining; }

void RecordingOfferWall::setOnConsume(std::function<void()> hook) { state().onConsume = std::move(hook); }

void RecordingOfferWall::showWall(ViewController *, const OfferWallShow &show)
{
    // Runs before onResult reads the error code, so the hook may change it for this very call.
    if (state().onShow)
        state().onShow(this);
    if (show.onShown)
        show.onShown();
    if (show.onResult)
        show.onResult(state().showErrorCode);
}

void RecordingOfferWall::consume(int)
{
    if (state().onConsume)
        state().onConsume();
    // Reports the configured remainder whatever was asked; unset, that is 0.
    if (OfferWallDelegate *d = delegate())
        d->offerWallPointsConsumed(this, state().remainingAfterConsume);
}

// Each report does nothing when the setup's delegate is unset or destroyed.
void RecordingOfferWall::reportBalance(int balance)
{
    if (OfferWallDelegate *d = delegate())
        d->offerWallPointsChecked(this, balance);
}

void RecordingOfferWall::reportScore(int score)
{
    if (OfferWallDelegate *d = delegate())
        d->offerWallScoreReceived(this, score);
}

void RecordingOfferWall::reportSpend(bool ok)
{
    if (OfferWallDelegate *d = delegate())
        d->offerWallSpendResult(this, ok);
}

void RecordingOfferWall::reportSpendFailure()
{
    if (OfferWallDelegate *d = delegate())
        d->offerWallSpendFailed(this);
}
