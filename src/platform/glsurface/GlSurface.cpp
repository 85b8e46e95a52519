// The window's OpenGL surface module.
#include "platform/GlSurfaceModule.h"

#include <QOpenGLWidget>

// Parented to the window and made hidden, so it draws nothing while still being present.
extern "C" Q_DECL_EXPORT QWidget *lumenoCreateGlSurface(QWidget *window)
{
    auto *surface = new QOpenGLWidget(window);
    surface->setObjectName(QStringLiteral("openGlSurface"));
    surface->hide();
    return surface;
}
