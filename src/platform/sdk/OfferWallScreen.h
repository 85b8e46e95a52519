#pragma once

#include "platform/ViewController.h"

#include <QPointer>
#include <functional>

class DesktopOfferWall;
class QLabel;

// The desktop stand-in's wall: the network, the user it credits and a few demo offers, each
// with a button that completes it.
class OfferWallScreen : public ViewController
{
    Q_OBJECT
public:
    OfferWallScreen(DesktopOfferWall *wall, std::function<void()> onClosed, QObject *parent = nullptr);

    void close();

protected:
    void loadView() override;
    void viewDidDisappear(bool animated) override;

private:
    QPointer<DesktopOfferWall> m_wall;
    std::function<void()> m_onClosed;
    QPointer<QLabel> m_status;
};
