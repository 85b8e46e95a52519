/*
 * Draws a button whose image, background, title and title colour are each kept per state and
 * looked up through forState, which falls back to the Normal entry. Painting goes through an
 * offscreen layer at the device pixel ratio. A state with no picture of its own is darkened when
 * pressed and drawn at half opacity when disabled.
 */
#include "platform/Button.h"

#include <QPainter>

Button::Button(QWidget *parent)
    : QAbstractButton(parent)
{
    // The button never takes keyboard focus, whether by tab or by click.
    setFocusPolicy(Qt::NoFocus);
    // White becomes the title colour for any state without its own, through the Normal fallback.
    m_titleColors.insert(Normal, Qt::white);
}

void Button::setImage(const QPixmap &image, State state)
{
    m_images.insert(state, image);
    update();
}

void Button::setBackgroundImage(const QPixmap &image, State state)
{
    m_backgrounds.insert(state, image);
    update();
}

void Button::setTitle(const QString &title, State state)
{
    m_titles.insert(state, title);
    // Only the Normal title is mirrored into QAbstractButton::text().
    if (state == Normal)
        setText(title);
    update();
}

void Button::setTitleColor(const QColor &color, State state)
{
    m_titleColors.insert(state, color);
    update();
}

void Button::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

Button::State Button::currentState() const
{
    // The order sets precedence: a disabled button reports Disabled even while selected, and a
    // press shows Highlighted over Selected.
    if (!isEnabled())
        return Disabled;
    if (isDown())
        return Highlighted;
    if (m_selected)
        return Selected;
    return Normal;
}

template<typename T>
T Button::forState(const QHash<int, T> &values) const
{
    const auto it = values.constFind(currentState());
    if (it != values.constEnd())
        return *it;
    // With no Normal entry either, the result is a default-constructed value such as a null pixmap
    // or an empty title.
    return values.value(Normal);
}

QPixmap Button::currentImage() const { return forState(m_images); }
QPixmap Button::currentBackgroundImage() const { return forState(m_backgrounds); }
QString Button::currentTitle() const { return forState(m_titles); }
QColor Button::currentTitleColor() const { return forState(m_titleColors); }

QSize Button::sizeHint() const
{
    const QPixmap img = currentImage();
    const QSize imageSize = img.isNull() ? QSize() : img.deviceIndependentSize().toSize();
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, currentTitle());
    // Image and text sit side by side, so their widths add and the taller of the two sets the
    // height.
    return QSize(imageSize.width() + textSize.width(), std::max(imageSize.height(), textSize.height()));
}

QRectF Button::imageRect() const
{
    const QPixmap img = currentImage();
    if (img.isNull())
        return {};
    const QString title = currentTitle();
    const qreal textWidth = title.isEmpty() ? 0 : fontMetrics().horizontalAdvance(title);
    QSizeF size = img.deviceIndependentSize();
    // The image gets the width the title leaves free. For example, in a 100x30 button with a
    // 40-wide title, an 80x30 image shrinks to 60x22.5, and x = (100-60-40)/2 = 0.
    const QSizeF room(qMax<qreal>(0, width() - textWidth), height());
    if (size.width() > room.width() || size.height() > room.height())
        size.scale(room, Qt::KeepAspectRatio);
    const qreal x = (width() - size.width() - textWidth) / 2.0;
    return {x, (height() - size.height()) / 2.0, size.width(), size.height()};
}

void Button::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    // A separate layer lets the darkening touch only pixels already painted and lets the disabled
    // opacity apply to the whole drawing at once.
    QImage layer(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPixmap background = currentBackgroundImage();
        if (!background.isNull())
            painter.drawPixmap(rect(), background);

        const QPixmap img = currentImage();
        const QString title = currentTitle();
        const qreal textWidth = title.isEmpty() ? 0 : fontMetrics().horizontalAdvance(title);
        qreal x = (width() - textWidth) / 2.0;
        if (!img.isNull()) {
            const QRectF target = imageRect();
            painter.drawPixmap(target, img, QRectF(img.rect()));
            // The title starts where the image ends, so image and title are centred as one group.
            x = target.right();
        }
        if (!title.isEmpty()) {
            painter.setPen(currentTitleColor());
            painter.setFont(font());
            painter.drawText(QRectF(x, 0, textWidth, height()), Qt::AlignCenter | Qt::TextSingleLine, title);
        }
        // Without a picture of its own, the pressed state darkens what is drawn.
        const State state = currentState();
        const bool ownPicture = m_images.contains(state) || m_backgrounds.contains(state);
        if (!ownPicture && state == Highlighted) {
            // SourceAtop tints only the pixels already drawn and leaves transparent parts of the
            // button clear.
            painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            painter.fillRect(rect(), QColor(0, 0, 0, 80));
        }
    }
    QPainter painter(this);
    const State state = currentState();
    const bool ownPicture = m_images.contains(state) || m_backgrounds.contains(state);
    if (!ownPicture && state == Disabled)
        painter.setOpacity(0.5);
    painter.drawImage(QPointF(0, 0), layer);
}

void Button::setImages(const QPixmap &normal, const QPixmap &pressed)
{
    setImage(normal, Normal);
    setImage(pressed, Highlighted);
    // Selected shares the pressed picture, so a chosen button looks held down.
    setImage(pressed, Selected);
}

void Button::setBackgroundImages(const QPixmap &normal, const QPixmap &pressed)
{
    setBackgroundImage(normal, Normal);
    setBackgroundImage(pressed, Highlighted);
    setBackgroundImage(pressed, Selected);
}
