#pragma once

#include "platform/ScrollView.h"
#include "platform/ViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>

// The base of screens that show several child screens side by side under a 40-point strip
// of tab labels. Tapping a label or swiping to a page selects it: the labels are recoloured
// and a notification named by the page view's tag (when it has one) tells the page.
//
// A subclass calls initWithAttribute() once it is constructed (its own loadView, such as a
// title bar, runs then, before the strip and the pages are laid over it).
class KorTopSlideViewController : public ViewController
{
    Q_OBJECT
public:
    static inline const QString kTopSlideStyle0 = QStringLiteral("kTopSlideStyle0");
    static inline const QString kTopSlideStyle1 = QStringLiteral("kTopSlideStyle1");
    static inline const QString kTopSlideStyle2 = QStringLiteral("kTopSlideStyle2");
    // Observed by several screens to go back to their root; nothing posts it.
    static inline const QString kBackToRootNotification = QStringLiteral("yidingyaobagengduolimiandedongxiqingkong");
    static constexpr int kDividerTag = 9999;
    static constexpr int kPageWidth = 320;

    // The attribute dictionary: "kTabViewControllers", "kTabLabels", "kTopSlideStyle".
    struct Attribute {
        QList<ViewController *> kTabViewControllers; // navigation controllers get their bars hidden
        QStringList kTabLabels;                      // as many as child screens
        QString kTopSlideStyle;                      // one of the three styles
    };

    explicit KorTopSlideViewController(QObject *parent = nullptr);

    // Builds the strip and the pages and selects page 0. With a style other than the three,
    // the strip and the pages stay empty.
    void initWithAttribute(const Attribute &attribute);
    // Recolours the labels, makes child i current, posts its page notification and scrolls
    // there (animated; a scroll from code is not a swipe).
    void selectTabWithIndex(int index);
    // A label was tapped: selects the page of its tag - 1.
    void tapGestureAction(QWidget *label);
    void scrollViewDidScroll();
    void scrollViewDidEndDecelerating();

    QList<ViewController *> viewControllers() const;
    QStringList labels() const { return m_labels; }
    QString topSlideStyle() const { return m_style; }
    ViewController *currentViewController() const { return m_current; }
    int currentIndex() const { return m_currentIndex; }

    QWidget *tabView() const { return m_tabView; }
    ScrollView *mainView() const { return m_mainView; }
    // The strip's top: 40 on systems before 7, else 60.
    static int stripTop();

signals:
    // selectTabWithIndex() made a child current (pages without a tag hear of it here).
    void currentChanged(int index);

private:
    void addDividers(int count);

    QList<QPointer<ViewController>> m_viewControllers;
    QStringList m_labels;
    QString m_style;
    QPointer<ViewController> m_current;
    int m_currentIndex = 0;
    QPointer<QWidget> m_tabView;
    QPointer<ScrollView> m_mainView;
};
