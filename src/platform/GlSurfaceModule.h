#pragma once

class QWidget;

// The window's OpenGL surface lives in a module of its own, loaded only for a window that can
// show one: linked in, Qt's OpenGL libraries would load with every launch, offscreen ones too.
// The module and the platform meet only through this entry.
namespace GlSurfaceModule {
// A hidden child of the window drawn through OpenGL, named "openGlSurface".
using Create = QWidget *(*)(QWidget *window);
inline constexpr char kEntry[] = "lumenoCreateGlSurface";
inline constexpr char kFileName[] = "liblumeno_glsurface.so";
} // namespace GlSurfaceModule
