#pragma once

#include "platform/WeakDelegate.h"

#include <QList>
#include <QMarginsF>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QAbstractAnimation;
class SlotMachineView;

// What the reels show: asked when a spin starts and when the view is drawn.
class SlotMachineDataSource
{
public:
    virtual ~SlotMachineDataSource() = default;
    virtual int numberOfSlotsInSlotMachine(SlotMachineView *machine) = 0;
    virtual QList<QPixmap> iconsForSlotsInSlotMachine(SlotMachineView *machine) = 0;
    virtual qreal slotWidthInSlotMachine(SlotMachineView *machine) = 0;
    virtual qreal slotSpacingInSlotMachine(SlotMachineView *machine) = 0;
};

class SlotMachineDelegate
{
public:
    virtual ~SlotMachineDelegate() = default;
    virtual void slotMachineWillStartSliding(SlotMachineView *machine) { Q_UNUSED(machine); }
    virtual void slotMachineDidEndSliding(SlotMachineView *machine) { Q_UNUSED(machine); }
};

// A row of reels between a background and a cover image. startSliding() turns every reel to
// the symbol set in slotResults; the reels stop one after another from the left. The turn is
// an Animation, so tests make it near-instant or slow it down like any other.
class SlotMachineView : public QWidget
{
    Q_OBJECT
public:
    // One symbol step of a reel's turn.
    static constexpr int kStepMSecs = 140;

    explicit SlotMachineView(QWidget *parent = nullptr);
    ~SlotMachineView() override;

    void setDataSource(SlotMachineDataSource *dataSource);
    void setDelegate(SlotMachineDelegate *delegate);
    void setContentInset(const QMarginsF &inset);
    QMarginsF contentInset() const { return m_inset; }
    void setBackgroundImage(const QPixmap &image);
    void setCoverImage(const QPixmap &image);

    // Where each reel stops on the next start; ignored while the reels turn.
    void setSlotResults(const QList<int> &results);
    QList<int> slotResults() const { return m_results; }
    // Tells the delegate of the start at once and of the end when the last reel stops;
    // ignored while the reels turn.
    void startSliding();
    bool isSliding() const { return !m_spin.isNull(); }
    // The running spin's reel durations as played (the designed ones under Animation's scale).
    QList<int> reelDurations() const;

    // The symbol a reel shows (the one it last stopped on).
    int currentIndex(int reel) const { return m_current.value(reel); }
    // The symbol steps of reel `reel` from `shown` to `result`, and the time they take as designed.
    static int stepsForReel(int reel, int shown, int result);
    static int durationForReel(int reel, int shown, int result)
    {
        return stepsForReel(reel, shown, result) * kStepMSecs;
    }

signals:
    void reelStopped(int reel);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int reelCount() const;
    QRectF reelRect(int reel) const;
    void finish();

    WeakDelegate<SlotMachineDataSource> m_dataSource;
    WeakDelegate<SlotMachineDelegate> m_delegate;
    QMarginsF m_inset;
    QPixmap m_background;
    QPixmap m_cover;
    QList<int> m_results;
    QList<int> m_current;  // the symbol each reel rests on
    QList<qreal> m_offset; // symbols turned so far in this spin, per reel
    QPointer<QAbstractAnimation> m_spin;
};
