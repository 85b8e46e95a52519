#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// Bundled images by name, from the resources under ":/images/". A name such as
// "icon_home_on.png" finds "icon_home_on@2x.png" first (drawn at half its pixel size), then
// "icon_home_on.png"; a name without an extension means ".png". A missing image is logged
// and drawn as a visible placeholder (a magenta cross), so it cannot go unnoticed.
namespace Images {
QPixmap image(const QString &name);
bool exists(const QString &name);
// The resource path an image name resolves to, or empty.
QString resourcePath(const QString &name);
// A 1 x 1 image of one colour (transparency kept), for stretched button backgrounds.
QPixmap imageWithColor(const QColor &color);
// What a missing image looks like.
QPixmap missingImage();
} // namespace Images
