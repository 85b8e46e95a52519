#pragma once

#include "platform/Button.h"
#include "platform/ViewController.h"
#include "ui/KorUILabel.h"

#include "platform/WeakDelegate.h"
#include <QLabel>

#include <QPointer>

class KorPopRewardInfoViewController;

class RewardPopupDelegate
{
public:
    virtual ~RewardPopupDelegate() = default;
    // Optional: the default does nothing.
    virtual void cancelDButtonClicked(KorPopRewardInfoViewController *card) { Q_UNUSED(card); }
};

// The card shown when the reels stop: the winning symbol (a crying face when none won), the
// server's message and a button that only tells the delegate. What it shows is read when its
// view is built, that is when it is first presented.
class KorPopRewardInfoViewController : public ViewController
{
    Q_OBJECT
public:
    static inline const QString kShowIndexKey = QStringLiteral("showIndex");

    explicit KorPopRewardInfoViewController(QObject *parent = nullptr);

    void setDelegate(RewardPopupDelegate *delegate) { m_delegate.set(delegate); }
    void closePopup();

    // The picture of a "showIndex" value.
    static QString imageNameFor(qint64 showIndex);

    QLabel *contentView() const { return m_contentView; }
    QLabel *symbolView() const { return m_symbolView; }
    KorUILabel *messageLabel() const { return m_messageLabel; }
    Button *closeButton() const { return m_closeButton; }
    QString shownImageName() const { return m_shownImageName; }

protected:
    void loadView() override;

private:
    WeakDelegate<RewardPopupDelegate> m_delegate;
    QPointer<QLabel> m_contentView;
    QPointer<QLabel> m_symbolView;
    QPointer<KorUILabel> m_messageLabel;
    QPointer<Button> m_closeButton;
    QString m_shownImageName;
};
