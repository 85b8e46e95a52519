#include "platform/sdk/OfferWallDesktop.h"
#include "ui/ScreenFeedback.h"

#include <QCoreApplication>

// Linked into every test of screens, set up as the application is: requests show their overlay
// and alerts on the window, and the offer walls are the desktop's stand-ins (a test may install
// a recording fake over them).
static void setUpAsTheApplication()
{
    ScreenFeedback::install();
    DesktopOfferWall::install();
}
Q_COREAPP_STARTUP_FUNCTION(setUpAsTheApplication)
