#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QRectF;
class QWidget;
#include <optional>

// Bundled images by name, from the resources under ":/images/". A name such as
// "icon_home_on.png" finds the file made for the window's scale: "icon_home_on@2x.png"
// (drawn at half its pixel size) on a double-density window, "icon_home_on.png" on a plain
// one, the other when that one is missing. A name without an extension means ".png". A
// missing image is logged and drawn as a visible placeholder (a magenta cross), so it cannot
// go unnoticed.
namespace Images {
QPixmap image(const QString &name);
bool exists(const QString &name);
// The resource path an image name resolves to at the current scale, or empty.
QString resourcePath(const QString &name);
// A 1 x 1 image of one colour (transparency kept), for stretched button backgrounds.
QPixmap imageWithColor(const QColor &color);
// What a missing image looks like.
QPixmap missingImage();
// An image view: the bundled image scaled to fill the frame (in points), named for tests.
QLabel *imageView(QWidget *parent, const QString &objectName, const QString &image, const QRectF &frame);

// The device-pixel ratio images are chosen for: the application window's, or the primary
// screen's before there is a window, unless set here (tests; nullopt goes back).
qreal scale();
void setScale(std::optional<qreal> scale);
// Starts decoding the files these names resolve to on a worker thread, in this order, so that
// image() finds them decoded. A file image() wants before the worker has started on it is
// decoded there as usual.
void prefetch(const QStringList &names);
// Called with the path of every file decoded (tests count them).
void setDecodeObserver(std::function<void(const QString &path)> observer);
} // namespace Images
