/*
 * Draws a label's plain text itself instead of leaving it to QLabel. allLines breaks the text,
 * visibleLines keeps what the frame and numberOfLines hold and elides the rest, drawnLines turns
 * each kept line into a baseline origin and width, and paintEvent draws them, squeezed
 * horizontally when too wide. A label set to end before a neighbour shrinks its text box to stop
 * short of the neighbour's text, and watches the neighbour's paints to redraw when that point
 * moves. Pixmaps, movies and non-plain text fall back to QLabel's painting. sizeHint and
 * heightForWidth measure with the same line height that is drawn.
 */
#include "ui/KorUILabel.h"

#include "platform/Font.h"
#include "platform/Frame.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTextLayout>
#include <cmath>

namespace {
// The phone's system font spaces its lines at about 1.2 x its size.
constexpr qreal kLineSpacing = 1.2;
// Our face's Latin letters are a few percent wider than the phone's: a line that much too
// wide for its frame is drawn narrowed to fit, as the phone would show it whole, not cut.
constexpr qreal kNarrowing = 1.05;
// Room left between a line cut short and the neighbour's text.
constexpr qreal kNeighbourGap = 4;

// Where a line's letters lie, from the left end of its baseline.
QRectF inkOf(const QFont &font, const QString &line)
{
    // The path's bounding rect is the real glyph outline relative to the baseline origin, so a
    // negative top is ink above the baseline. drawnLines uses it to keep letters whole, which the
    // font's nominal ascent and descent do not show line by line.
    QPainterPath path;
    path.addText(0, 0, font, line);
    return path.boundingRect();
}

QString withoutTrailingSpaces(const QString &line)
{
    // Strips trailing whitespace only, so an all-space line comes back empty. Alignment and width
    // checks use it so the spaces a wrap leaves at a line's end take no room.
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}
} // namespace

// Delegates with an empty frame so that setUp runs on this path too.
KorUILabel::KorUILabel(QWidget *parent)
    : KorUILabel(QRectF(), parent)
{
}

// Every constructor ends up here. setUp runs first, so the later setFont, setTextColor and
// setTextAlignment calls in the other constructors override its defaults.
KorUILabel::KorUILabel(const QRectF &frame, QWidget *parent)
    : QLabel(parent)
{
    setUp();
    Frame::set(this, frame);
}

KorUILabel::KorUILabel(const QRectF &frame, const QFont &font, QWidget *parent)
    : KorUILabel(frame, parent)
{
    setFont(font);
}

KorUILabel::KorUILabel(const QRectF &frame, Size size, QWidget *parent)
    : KorUILabel(frame, Font::system(size.points), parent)
{
}

KorUILabel::KorUILabel(const QRectF &frame, const QColor &color, QWidget *parent)
    : KorUILabel(frame, parent)
{
    setTextColor(color);
}

KorUILabel::KorUILabel(const QRectF &frame, Alignment align, QWidget *parent)
    : KorUILabel(frame, parent)
{
    setTextAlignment(align);
}

KorUILabel::KorUILabel(const QRectF &frame, const QFont &font, Alignment align, QWidget *parent)
    : KorUILabel(frame, font, parent)
{
    setTextAlignment(align);
}

KorUILabel::KorUILabel(const QRectF &frame, const QFont &font, const QColor &color, QWidget *parent)
    : KorUILabel(frame, font, parent)
{
    setTextColor(color);
}

KorUILabel::KorUILabel(const QRectF &frame, Size size, Alignment align, QWidget *parent)
    : KorUILabel(frame, size, parent)
{
    setTextAlignment(align);
}

KorUILabel::KorUILabel(const QRectF &frame, Size size, const QColor &color, QWidget *parent)
    : KorUILabel(frame, size, parent)
{
    setTextColor(color);
}

KorUILabel::KorUILabel(const QRectF &frame, const QColor &color, Alignment align, QWidget *parent)
    : KorUILabel(frame, color, parent)
{
    setTextAlignment(align);
}

// Colour is set before font here, which gives the same result as the other order, since setFont
// leaves the palette alone.
KorUILabel::KorUILabel(const QRectF &frame, const QColor &color, Size size, QWidget *parent)
    : KorUILabel(frame, color, parent)
{
    setFont(Font::system(size.points));
}

KorUILabel::KorUILabel(const QRectF &frame, const QColor &color, const QFont &font, QWidget *parent)
    : KorUILabel(frame, color, parent)
{
    setFont(font);
}

KorUILabel::KorUILabel(const QRectF &frame, Size size, Alignment align, const QColor &color, QWidget *parent)
    : KorUILabel(frame, size, align, parent)
{
    setTextColor(color);
}

KorUILabel::KorUILabel(const QRectF &frame, const QFont &font, Alignment align, const QColor &color, QWidget *parent)
    : KorUILabel(frame, font, align, parent)
{
    setTextColor(color);
}

KorUILabel::KorUILabel(const QFont &font, QWidget *parent)
    : KorUILabel(parent)
{
    setFont(font);
}

KorUILabel::KorUILabel(const QFont &font, Alignment align, QWidget *parent)
    : KorUILabel(font, parent)
{
    setTextAlignment(align);
}

// The defaults are left and vertically centred, the 17-point system font, and black.
void KorUILabel::setUp()
{
    // Server and user text must never be read as markup.
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFont(Font::system(17));
    setTextColor(Qt::black);
}

// Only the WindowText colour of the label's own palette changes; the other roles stay as
// inherited.
void KorUILabel::setTextColor(const QColor &color)
{
    // Inside a button Qt would draw with the button's text role instead.
    setForegroundRole(QPalette::WindowText);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

QColor KorUILabel::textColor() const { return palette().color(QPalette::WindowText); }

// A value outside the three enumerators leaves the alignment as it was.
void KorUILabel::setTextAlignment(Alignment align)
{
    switch (align) {
    case AlignCenter:
        setAlignment(Qt::AlignCenter);
        break;
    case AlignRight:
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case AlignLeft:
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    }
}

// A negative count becomes 0, meaning no limit. updateGeometry makes layouts ask for sizeHint
// again.
void KorUILabel::setNumberOfLines(int lines)
{
    m_numberOfLines = std::max(0, lines);
    updateGeometry();
    update();
}

qreal KorUILabel::lineHeight(const QFont &font)
{
    const int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    return kLineSpacing * size;
}

// Only plain text with no pixmap or movie takes the custom layout; anything else is painted and
// measured by QLabel.
bool KorUILabel::drawsText() const { return textFormat() == Qt::PlainText && pixmap().isNull() && !movie(); }

QStringList KorUILabel::allLines(qreal width) const
{
    // Newlines always break. Wrapping inside a paragraph happens only with wordWrap on. An empty
    // paragraph still counts as a line, so "a\n\nb" gives three lines.
    QStringList lines;
    const QStringList paragraphs = text().split(u'\n');
    for (const QString &paragraph : paragraphs) {
        if (!wordWrap() || paragraph.isEmpty()) {
            lines.append(paragraph);
            continue;
        }
        // Each QTextLine gets the width before its text range is read.
        // WrapAtWordBoundaryOrAnywhere also breaks a single word longer than the width.
        QTextLayout layout(paragraph, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return lines;
}

KorUILabel::Lines KorUILabel::visibleLines() const
{
    Lines shown;
    if (text().isEmpty())
        return shown;
    const QRectF box = textBox();
    const QStringList all = allLines(box.width());
    // Lines that do not fit the frame whole are not drawn; one line always is.
    int room = std::max(1, static_cast<int>(std::floor(box.height() / lineHeight() + 1e-6)));
    if (m_numberOfLines > 0)
        room = std::min(room, m_numberOfLines);
    const QFontMetricsF metrics(font());
    shown.lines = all.mid(0, room);
    if (all.size() > room) {
        shown.lines.last() = metrics.elidedText(all.mid(room - 1).join(QString()), Qt::ElideRight, box.width());
        shown.truncated = true;
    }
    for (QString &line : shown.lines) {
        if (metrics.horizontalAdvance(withoutTrailingSpaces(line)) > box.width() * kNarrowing) {
            line = metrics.elidedText(line, Qt::ElideRight, box.width());
            shown.truncated = true;
        }
    }
    return shown;
}

// Without wrapping, the size is the widest line by the line count times lineHeight. With wrapping,
// it is QLabel's width and the height this layout needs at that width. Both include the margins.
QSize KorUILabel::sizeHint() const
{
    if (!drawsText())
        return QLabel::sizeHint();
    const QMargins m = contentsMargins();
    if (wordWrap()) {
        const int w = QLabel::sizeHint().width();
        return {w, heightForWidth(w)};
    }
    const QFontMetricsF metrics(font());
    // Width 0 is only reached without wordWrap, where allLines splits at newlines alone.
    const QStringList lines = allLines(0);
    qreal widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return {static_cast<int>(std::ceil(widest)) + m.left() + m.right(),
            static_cast<int>(std::ceil(lines.size() * lineHeight())) + m.top() + m.bottom()};
}

int KorUILabel::heightForWidth(int width) const
{
    if (!drawsText() || !wordWrap())
        return QLabel::heightForWidth(width);
    const QMargins m = contentsMargins();
    // The width passed is the contents width, the same margins-less width textBox starts from when
    // painting.
    const qsizetype lines = allLines(width - m.left() - m.right()).size();
    return static_cast<int>(std::ceil(lines * lineHeight())) + m.top() + m.bottom();
}

QList<KorUILabel::DrawnLine> KorUILabel::drawnLines() const
{
    QList<DrawnLine> drawn;
    if (!drawsText())
        return drawn;
    const Lines shown = visibleLines();
    if (shown.lines.isEmpty())
        return drawn;
    const QRectF box = textBox();
    const qreal step = lineHeight();
    const qreal block = shown.lines.size() * step;
    // The block is centred by default. A 40-point box holding two 24-point lines (block 48) starts
    // at -4.
    qreal top = box.top() + (box.height() - block) / 2;
    if (alignment() & Qt::AlignTop)
        top = box.top();
    else if (alignment() & Qt::AlignBottom)
        top = box.top() + box.height() - block;
    // The font's own ascent and descent are centred on each line.
    const QFontMetricsF metrics(font());
    // With step 24, ascent 15 and descent 5: (24 - 20) / 2 + 15 puts the baseline 17 below the
    // line's top.
    const qreal baseline = (step - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
    // A frame lower than the lines: the phone draws past it, Qt would cut the letters off. The
    // lines move, within the frame, until their ink is whole (or centred, if it cannot be).
    qreal shift = 0;
    bool centred = false;
    // The ink is checked only when the block is taller than the box. Ink taller than the box is
    // centred on it. Otherwise the block moves up if the ink overflows the bottom, or down if it
    // overflows the top. The shift stays 0 when the ink already fits.
    if (block > box.height()) {
        const qreal inkTop = top + baseline + inkOf(font(), shown.lines.first()).top();
        const qreal inkBottom =
            top + (shown.lines.size() - 1) * step + baseline + inkOf(font(), shown.lines.last()).bottom();
        centred = inkBottom - inkTop > box.height();
        if (centred)
            shift = box.center().y() - (inkTop + inkBottom) / 2;
        else if (inkBottom > box.bottom())
            shift = box.bottom() - inkBottom;
        else if (inkTop < box.top())
            shift = box.top() - inkTop;
    }
    // visualAlignment resolves leading and trailing alignment for the layout direction before the
    // horizontal position is chosen.
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
    for (qsizetype i = 0; i < shown.lines.size(); ++i) {
        const QString line = withoutTrailingSpaces(shown.lines.at(i));
        // The advance is capped at the box width, so a line to be squeezed starts at the box's
        // left edge whatever the alignment. Its DrawnLine width is the width it will be squeezed
        // to.
        const qreal advance = std::min(metrics.horizontalAdvance(line), box.width());
        qreal x = box.left();
        if (horizontal & Qt::AlignHCenter)
            x += (box.width() - advance) / 2;
        else if (horizontal & Qt::AlignRight)
            x += box.width() - advance;
        const qreal y = top + i * step + baseline + shift;
        // Rounded towards the frame's inside where the ink just fits.
        const qreal rounded = centred || shift == 0 ? std::round(y) : shift < 0 ? std::floor(y) : std::ceil(y);
        drawn.append({line, QPointF(x, rounded), advance});
    }
    return drawn;
}

void KorUILabel::paintEvent(QPaintEvent *event)
{
    // The underline is painted before the drawsText check, so pixmap and movie labels get it too.
    if (m_isWithLine) {
        QPainter painter(this);
        painter.setPen(QPen(textColor(), 2));
        painter.drawLine(QPointF(0, height()), QPointF(width(), height()));
    }
    if (!drawsText()) {
        QLabel::paintEvent(event);
        return;
    }
    // Records the neighbour's text start as painted, so eventFilter can tell whether a neighbour's
    // repaint moved it.
    m_neighbourLeft = neighbourTextLeft();
    const QList<DrawnLine> lines = drawnLines();
    if (lines.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    // A disabled label uses the disabled colour group of its foreground role.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QFontMetricsF metrics(font());
    for (const DrawnLine &line : lines) {
        const qreal natural = metrics.horizontalAdvance(line.text);
        painter.save();
        painter.translate(line.origin);
        // The scale is horizontal only: a natural width of 104 squeezed into 100 gives 0.96, and
        // the height stays.
        painter.scale(natural > line.width ? line.width / natural : 1.0, 1.0);
        painter.drawText(QPointF(0, 0), line.text);
        painter.restore();
    }
}

// The filter moves from the old neighbour to the new one, and nullptr removes the limit. Being a
// QPointer, m_endsBefore becomes null if the neighbour is deleted.
void KorUILabel::setEndsBefore(QLabel *neighbour)
{
    if (m_endsBefore)
        m_endsBefore->removeEventFilter(this);
    m_endsBefore = neighbour;
    if (neighbour)
        neighbour->installEventFilter(this);
    update();
}

bool KorUILabel::eventFilter(QObject *watched, QEvent *event)
{
    // The neighbour repaints when its text, place or visibility changes: so may this one.
    if (watched == m_endsBefore && event->type() == QEvent::Paint && neighbourTextLeft() != m_neighbourLeft)
        update();
    return QLabel::eventFilter(watched, event);
}

// Returns nothing when the neighbour is absent, hidden, empty, under another parent, or vertically
// clear of this label. Otherwise it returns the leftmost x of the neighbour's text, moved from
// parent coordinates into this label's.
std::optional<qreal> KorUILabel::neighbourTextLeft() const
{
    const QLabel *other = m_endsBefore;
    if (!other || other->isHidden() || other->text().isEmpty() || other->parentWidget() != parentWidget())
        return std::nullopt;
    const QRect mine = geometry();
    const QRect theirs = other->geometry();
    // QRect's bottom is top + height - 1, so frames that only touch edge to edge count as clear of
    // each other.
    if (mine.bottom() < theirs.top() || theirs.bottom() < mine.top())
        return std::nullopt;
    qreal left = 0;
    if (const auto *label = qobject_cast<const KorUILabel *>(other)) {
        const QList<DrawnLine> lines = label->drawnLines();
        if (lines.isEmpty())
            return std::nullopt;
        left = lines.first().origin.x();
        for (const DrawnLine &line : lines)
            left = std::min(left, line.origin.x());
    } else {
        // A plain label's one line, placed by its alignment.
        const QRectF box = other->contentsRect();
        const qreal advance = QFontMetricsF(other->font()).horizontalAdvance(other->text());
        const Qt::Alignment align = QStyle::visualAlignment(other->layoutDirection(), other->alignment());
        left = box.left();
        if (align & Qt::AlignRight)
            left = box.right() - advance;
        else if (align & Qt::AlignHCenter)
            left = box.left() + (box.width() - advance) / 2;
    }
    // A neighbour at x 245 whose text starts 20 in, with this label at x 55, gives 20 + 245 - 55 =
    // 210, so textBox's right edge becomes 206.
    return left + theirs.x() - mine.x();
}

QRectF KorUILabel::textBox() const
{
    QRectF box = contentsRect();
    if (const std::optional<qreal> left = neighbourTextLeft())
        box.setRight(std::max(box.left(), std::min(box.right(), *left - kNeighbourGap)));
    return box;
}

KorUILabel *KorUILabel::make(QWidget *parent, const QString &objectName, const QRectF &frame, int points,
                             Alignment align)
{
    auto *label = new KorUILabel(frame, Font::system(points), align, parent);
    label->setObjectName(objectName);
    return label;
}

KorUILabel *KorUILabel::make(QWidget *parent, const QString &objectName, const QRectF &frame, int points,
                             const QColor &color, Alignment align)
{
    // Font and alignment are set first by the other make; the colour then overrides setUp's black.
    KorUILabel *label = make(parent, objectName, frame, points, align);
    label->setTextColor(color);
    return label;
}
