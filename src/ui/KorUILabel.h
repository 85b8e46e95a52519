#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRectF>

// The application's label: plain text, clear background, convenience constructors and an
// optional underline in the text colour. Frames are in points; fractions are kept (Frame).
class KorUILabel : public QLabel
{
    Q_OBJECT
public:
    // The alignment numbers the screens use: 0 left, 1 centred, 2 right.
    enum Alignment { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };
    // A system font size in points, where a constructor takes a size rather than a font.
    struct Size {
        int points;
    };

    explicit KorUILabel(QWidget *parent = nullptr);
    explicit KorUILabel(const QRectF &frame, QWidget *parent = nullptr);
    KorUILabel(const QRectF &frame, const QFont &font, QWidget *parent = nullptr);
    KorUILabel(const QRectF &frame, Size size, QWidget *parent = nullptr);
    KorUILabel(const QRectF &frame, const QColor &color, QWidget *parent = nullptr);
    KorUILabel(const QRectF &frame, Alignment align, QWidget *parent = nullptr);
    KorUILabel(const QRectF &frame, const QFont &font, Alignment align, QWidget *parent = nullptr);
    KorUILabel(const QRectF &frame, const QFont &font, const QColor &color, QWidget *parent = nullptr);
    KorUILabel(const QRectF &frame, Size size, Alignment align, QWidget *parent = nullptr);
    KorUILabel(const QRectF &frame, Size size, const QColor &color, QWidget *parent = nullptr);
    KorUILabel(const QRectF &frame, const QColor &color, Alignment align, QWidget *parent = nullptr);
    KorUILabel(const QRectF &frame, const QColor &color, Size size, QWidget *parent = nullptr);
    KorUILabel(const QRectF &frame, const QColor &color, const QFont &font, QWidget *parent = nullptr);
    KorUILabel(const QRectF &frame, Size size, Alignment align, const QColor &color, QWidget *parent = nullptr);
    KorUILabel(const QRectF &frame, const QFont &font, Alignment align, const QColor &color, QWidget *parent = nullptr);
    explicit KorUILabel(const QFont &font, QWidget *parent = nullptr);
    KorUILabel(const QFont &font, Alignment align, QWidget *parent = nullptr);

    // Takes effect at the next redraw, which a change of text or colour causes.
    void setIsWithLine(bool withLine) { m_isWithLine = withLine; }
    bool isWithLine() const { return m_isWithLine; }

    void setTextColor(const QColor &color);
    QColor textColor() const;
    void setTextAlignment(Alignment align);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setUp();

    bool m_isWithLine = false;
};
