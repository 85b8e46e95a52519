#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QHash>
#include <QPixmap>

// The phone's custom button: an image and a title per state, a stretched background image
// per state, centred content. It fires clicked() on a release inside (touch-up-inside).
class Button : public QAbstractButton
{
    Q_OBJECT
public:
    enum State { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };

    explicit Button(QWidget *parent = nullptr);

    void setImage(const QPixmap &image, State state);
    QPixmap image(State state) const { return m_images.value(state); }
    void setBackgroundImage(const QPixmap &image, State state);
    // One picture for the button at rest, another while it is pressed or chosen.
    void setImages(const QPixmap &normal, const QPixmap &pressed);
    void setBackgroundImages(const QPixmap &normal, const QPixmap &pressed);
    QPixmap backgroundImage(State state) const { return m_backgrounds.value(state); }
    void setTitle(const QString &title, State state);
    QString title(State state) const { return m_titles.value(state); }
    void setTitleColor(const QColor &color, State state);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return isDown(); }

    // What is drawn for the present state, with the phone's fallbacks to the normal state.
    State currentState() const;
    QPixmap currentImage() const;
    // Where the current image is drawn: its own size, centred beside the title, or shrunk to
    // fit (keeping its shape) when it is larger than the button, as the phone draws it.
    QRectF imageRect() const;
    QPixmap currentBackgroundImage() const;
    QString currentTitle() const;
    QColor currentTitleColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    template<typename T>
    T forState(const QHash<int, T> &values) const;

    QHash<int, QPixmap> m_images;
    QHash<int, QPixmap> m_backgrounds;
    QHash<int, QString> m_titles;
    QHash<int, QColor> m_titleColors;
    bool m_selected = false;
};
