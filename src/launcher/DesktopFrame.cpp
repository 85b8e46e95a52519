#include "launcher/DesktopFrame.h"

#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Reachability.h"
#include "platform/Window.h"

#include <QAction>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace {
constexpr int kMenuBarRoom = 28;
constexpr int kMenuPoints = 12;
} // namespace

QSize DesktopFrame::sizeAround(QSize phone) { return phone + QSize(0, kMenuBarRoom); }

DesktopFrame::DesktopFrame()
{
    setWindowTitle(u"Lumeno"_s);
    // In the application's face at a set size, whatever the desktop's: the open menu stays
    // within the phone's width, its shortcuts whole.
    menuBar()->setFont(Font::system(kMenuPoints));
    QMenu *device = menuBar()->addMenu(u"Device"_s);
    device->setObjectName(u"deviceMenu"_s);
    device->setFont(Font::system(kMenuPoints));
    // The phone's window is placed here before it is first shown, so that it is shown once.
    // Its shake (with the shortcut) heads the menu.
    Window::setHost([this, device](Window *phone) {
        setCentralWidget(phone);
        device->insertAction(device->actions().value(0), phone->shakeAction());
    });

    QAction *network = device->addAction(u"Network connected"_s);
    network->setCheckable(true);
    network->setChecked(true);
    network->setShortcut(QKeySequence(u"Ctrl+Shift+N"_s));
    connect(network, &QAction::toggled, this, [](bool on) {
        Reachability::internet().forceStatus(on ? std::optional<Reachability::Status>()
                                                : std::optional(Reachability::Status::NotReachable));
    });

    QAction *reset = device->addAction(u"Reset advertising ID"_s);
    reset->setShortcut(QKeySequence(u"Ctrl+Shift+R"_s));
    connect(reset, &QAction::triggered, this, [] { Device::instance().resetAdvertisingIdentifier(); });
}

DesktopFrame::~DesktopFrame()
{
    Window::setHost({});
    // The application delegate owns the phone's window.
    if (centralWidget())
        takeCentralWidget();
}
