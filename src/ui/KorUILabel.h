#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <optional>

// The application's label: plain text, clear background, convenience constructors and an
// optional underline in the text colour. Frames are in points; fractions are kept (Frame).
//
// Plain text is laid out as the phone's label lays it out, not as QLabel does: lines are
// lineHeight() apart (the phone's system font, 1.2 x the size, where Noto Sans CJK would take
// 1.45 x), as many as the frame holds (and numberOfLines allows), the block placed by the
// vertical alignment, and the last line shown ends in "..." when text is left over. A line at
// most 5% too wide is narrowed to fit (our face's Latin letters are wider than the phone's).
// Lines in a frame lower than they are move within it until their letters are whole: the
// phone draws past a label's frame, Qt cuts at it.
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

    // The most lines shown; 0 means as many as the frame holds.
    void setNumberOfLines(int lines);
    int numberOfLines() const { return m_numberOfLines; }

    // The distance between two lines of the font: 1.2 x its size.
    static qreal lineHeight(const QFont &font);
    // A label in the system font of that size at a frame, named for tests.
    static KorUILabel *make(QWidget *parent, const QString &objectName, const QRectF &frame, int points,
                            Alignment align = AlignLeft);
    // ... in that colour.
    static KorUILabel *make(QWidget *parent, const QString &objectName, const QRectF &frame, int points,
                            const QColor &color, Alignment align = AlignLeft);
    qreal lineHeight() const { return lineHeight(font()); }

    // The label whose text this one's lines stop short of (elided) where their frames overlap
    // in height: a cell's title and detail that would run into its value.
    void setEndsBefore(QLabel *neighbour);

    // The lines as they are drawn; truncated when some text did not fit and the last line
    // shown ends in "...".
    struct Lines {
        QStringList lines;
        bool truncated = false;
    };
    Lines visibleLines() const;
    // Where each shown line is drawn, in the label's coordinates: the left end of its
    // baseline and its width (a narrowed line's narrowed width).
    struct DrawnLine {
        QString text;
        QPointF origin;
        qreal width = 0;
    };
    QList<DrawnLine> drawnLines() const;

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUp();
    bool drawsText() const;
    // The contents rectangle, less what the neighbour's text takes.
    QRectF textBox() const;
    // Where the neighbour's text begins in this label's coordinates, when it limits the lines.
    std::optional<qreal> neighbourTextLeft() const;
    // Every line of the text at that width, before any is dropped.
    QStringList allLines(qreal width) const;

    bool m_isWithLine = false;
    int m_numberOfLines = 0;
    QPointer<QLabel> m_endsBefore;
    std::optional<qreal> m_neighbourLeft; // as last drawn
};
