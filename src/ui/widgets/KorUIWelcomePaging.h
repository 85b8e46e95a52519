#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class KorUIWelcomePagingScrollView;

// Four full-screen welcome pages ("guide1.png" to "guide4.png"); the last has a start button
// that calls the guide screen's closePage (looked up by name: the guide lives in a layer
// above this one and declares it invokable).
class KorUIWelcomePaging : public QWidget
{
    Q_OBJECT
public:
    explicit KorUIWelcomePaging(QObject *guideViewController, QWidget *parent = nullptr);

    QObject *getDelegate() const { return m_delegate; }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }

    QList<QWidget *> pages() const;
    KorUIWelcomePagingScrollView *pagingView() const { return m_pagingView; }
    QObject *guideVewController() const { return m_guide; }
    // The start button's action.
    void startPressed();

private:
    QList<QPointer<QWidget>> m_pages;
    KorUIWelcomePagingScrollView *m_pagingView = nullptr;
    QPointer<QObject> m_guide;
    QPointer<QObject> m_delegate;
};
