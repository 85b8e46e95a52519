#pragma once

#include "platform/ScrollView.h"
#include "platform/ViewController.h"
#include "ui/KorUILabel.h"
#include "ui/UiViewTop.h"

#include <QPointer>

// The promotion guide: ten ways of finding friends to invite, one scrolling text. It goes
// back with a page flip, to the "more" menu when it was opened from there.
class KorSpreadMethodViewController : public ViewController, public BackActionTarget
{
    Q_OBJECT
public:
    static inline const QString kBackToRoot = QStringLiteral("yidingyaobagengduolimiandedongxiqingkong");
    static inline const QString kMoreMenu = QStringLiteral("KorOtherViewController");

    explicit KorSpreadMethodViewController(QObject *parent = nullptr);

    static QString guideText();
    void backAction() override;
    void skipToRootView();

    ScrollView *myScrollView() const { return m_myScrollView; }
    KorUILabel *contentLabel() const { return m_contentLabel; }

protected:
    void loadView() override;

private:
    QPointer<ScrollView> m_myScrollView;
    QPointer<KorUILabel> m_contentLabel;
};
