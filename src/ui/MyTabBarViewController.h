#pragma once

#include "platform/ViewController.h"

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <atomic>

class Button;
class NavigationController;

// The application's main screen: five tab buttons along the bottom and, above them, the
// screen of the chosen tab, each tab in a navigation controller of its own (bar hidden).
// Tab screens are created by class name, each when its tab is first shown.
class MyTabBarViewController : public ViewController
{
    Q_OBJECT
public:
    // A tab's button images: "Default" (normal), "Highlighted", "Seleted" (drawn disabled,
    // which is how the chosen tab looks).
    using TabImages = QMap<QString, QPixmap>;
    static constexpr int kTabCount = 5;
    static constexpr int kBarHeight = 50;
    static constexpr int kButtonWidth = 64;
    static constexpr int kTabViewTag = 1001;

    // init2:buttonImages:viewsName: -- the frame is not used. Archives the class names under
    // "tab_bar_name".
    MyTabBarViewController(const QRect &frame, const QList<TabImages> &buttonImages, const QStringList &viewsName,
                           QObject *parent = nullptr);

    void setBar();
    // Draws tab n as chosen (its button disabled, the others enabled); nothing else.
    void selectIndex(int n);
    // Makes n the current tab and shows its screen; a tab whose stack was deeper than its
    // root starts again from a new root screen.
    void setViewIndex(int n);
    void butClick(Button *button);
    void setViewNames(const QStringList &names) { m_names = names; }

    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index) { m_currentIndex = index; }
    int stateHeight() const { return m_stateHeight; }

    QWidget *contentView() const { return m_contentView; }
    QWidget *barView() const { return m_barView; }
    QList<Button *> buttons() const;
    // Key: the tab index as decimal text ("0" to "4").
    QMap<QString, NavigationController *> views() const;
    QList<TabImages> imageArray() const { return m_images; }
    QStringList arr_name() const { return m_names; }

    QList<ViewController *> appearanceChildren() const override;

protected:
    void loadView() override;

private:
    NavigationController *createTab(int n);
    void show(NavigationController *tab);
    void ensureNames();

    QList<TabImages> m_images;
    QStringList m_names;
    QMap<QString, QPointer<NavigationController>> m_views;
    QList<QPointer<Button>> m_buttons;
    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_barView;
    QPointer<NavigationController> m_shown;
    std::atomic<int> m_currentIndex{0};
    int m_stateHeight = 0;
};
