#pragma once

#include "platform/ScrollView.h"
#include "platform/ViewController.h"
#include "ui/KorUILabel.h"
#include "ui/UiViewTop.h"

#include <QPointer>

// Ten questions and answers for new users on a scrolling page. Pushed by the "more" menu
// behind a page flip; going back flips again.
class KorHelpViewController : public ViewController, public BackActionTarget
{
    Q_OBJECT
public:
    static constexpr qreal kLabelHeight = 890;
    // Below system 7 the page scrolls 70 points further.
    static qreal contentHeight();

    explicit KorHelpViewController(QObject *parent = nullptr);

    void backAction() override;
    ScrollView *myScrollView() const { return m_myScrollView; }
    KorUILabel *contentLabel() const { return m_contentLabel; }

protected:
    void loadView() override;

private:
    QPointer<ScrollView> m_myScrollView;
    QPointer<KorUILabel> m_contentLabel;
};
