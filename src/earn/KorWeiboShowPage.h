#pragma once

#include "platform/ScrollView.h"
#include "platform/ViewController.h"
#include "ui/UiViewTop.h"

#include <QPointer>

// What the two weibo show pages share: a title bar with a back button over a scroll view
// that explains how to show one's income in a weibo post. They send nothing and grant nothing.
class KorWeiboShowPage : public ViewController, public BackActionTarget
{
    Q_OBJECT
public:
    static constexpr qreal kContentWidth = 320;
    static constexpr qreal kContentHeight = 720;

    ScrollView *myScrollView() const { return m_myScrollView; }
    void backAction() override;

protected:
    struct Look {
        QString title;    // the title bar's
        QString platform; // "新浪微博", "腾讯微博"
        QString picture;  // the banner at the top
    };
    KorWeiboShowPage(const Look &look, QObject *parent);

    void loadView() override;
    // However the content was sized, the page scrolls through 720 points on every display.
    void viewDidAppear(bool animated) override;

private:
    void fillContent(QWidget *content) const;

    Look m_look;
    QPointer<ScrollView> m_myScrollView;
};
