#include "LayoutCheck.h"

#include "platform/Button.h"
#include "platform/ScrollView.h"
#include "platform/TableViewCell.h"
#include "ui/KorUILabel.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
// The outlines' ink: antialiasing reaches a fraction of a pixel further, not a cut.
constexpr qreal kTolerance = 0.5;
// Baselines snap to whole pixels: a line's ink moves by up to one.
constexpr qreal kVerticalTolerance = 1.0;
// A text keeps at least this far from a rule or a mark beside it.
constexpr qreal kMarkGap = 0.5;
// An opaque widget without children at most this thick is a rule.
constexpr int kRuleThickness = 2;
constexpr int kRuleLength = 6;
// Overlaps smaller than this are rounding.
constexpr qreal kEpsilon = 0.01;
const QRectF kUnbounded(-1e6, -1e6, 2e6, 2e6);

struct Node {
    QWidget *widget = nullptr;
    int end = 0;                   // one past its last descendant, in painting order
    QRectF rect;                   // in the window
    QRectF clip;                   // what its ancestors and itself leave of it
    QRectF cutClip;                // the same, up to the nearest scroll view
    ScrollView *scroll = nullptr;  // the nearest scroll view around it
    bool transient = false;        // part of an alert, a sheet or a progress overlay
    std::optional<QRegion> opaque; // what it covers, once asked
};

struct Line {
    QRectF ink;     // from the ink's top to its bottom, as wide as the advance
    qreal baseline; // in the window
};

struct Text {
    int node = 0;
    QString text;
    QList<Line> lines;
    bool elides = false;
};

struct Mark {
    int node = 0;
    QRectF rect;
    Qt::Orientation along;
    QString what;
};

QString shortened(const QString &text)
{
    QString one = text.simplified();
    return one.size() > 32 ? one.left(31) + u'…' : one;
}

QString nameOf(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("?");
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

QString describe(const Text &text, const QWidget *widget)
{
    return u"\"%1\" (%2)"_s.arg(shortened(text.text), nameOf(widget));
}

QString rectText(const QRectF &r)
{
    return QString::asprintf("%.1f,%.1f %.1fx%.1f", r.x(), r.y(), r.width(), r.height());
}

// The pixels a rectangle touches.
QRect outer(const QRectF &r)
{
    if (r.isEmpty())
        return {};
    return QRect(QPoint(int(std::floor(r.left())), int(std::floor(r.top()))),
                 QPoint(int(std::ceil(r.right())) - 1, int(std::ceil(r.bottom())) - 1));
}

// The pixels a rectangle covers, less the tolerances.
QRect inner(const QRectF &r)
{
    const QRectF s = r.adjusted(kTolerance, kVerticalTolerance, -kTolerance, -kVerticalTolerance);
    if (s.isEmpty())
        return {};
    return QRect(QPoint(int(std::ceil(s.left())), int(std::ceil(s.top()))),
                 QPoint(int(std::floor(s.right())) - 1, int(std::floor(s.bottom())) - 1));
}

bool within(const QRectF &inside, const QRectF &box, qreal dx = kTolerance, qreal dy = kVerticalTolerance)
{
    return inside.left() >= box.left() - dx && inside.right() <= box.right() + dx && inside.top() >= box.top() - dy
           && inside.bottom() <= box.bottom() + dy;
}

bool overlaps(const QRectF &a, const QRectF &b)
{
    const QRectF both = a & b;
    return both.width() > kEpsilon && both.height() > kEpsilon;
}

// The outline of a text in a font, from the left end of its baseline.
QRectF outline(const QFont &font, const QString &text)
{
    static QHash<QString, QRectF> known;
    const QString key = font.key() + u'\x1f' + text;
    if (const auto it = known.constFind(key); it != known.constEnd())
        return *it;
    QPainterPath path;
    path.addText(0, 0, font, text);
    return known[key] = path.boundingRect();
}

// One line whose baseline starts at (x, baseline), `width` wide (its advance, or less when it
// is drawn narrowed): as wide as that, as high as its letters' ink.
Line lineAt(const QFont &font, const QString &line, qreal x, qreal baseline, qreal width)
{
    const QRectF ink = outline(font, line);
    return {QRectF(x, baseline + ink.top(), width, ink.height()), baseline};
}

// The lines of a label's plain text as QLabel draws them: aligned in its contents less margin
// and indent, wrapped at words when it wraps, nothing elided.
QList<Line> plainLabelLines(const QLabel *label)
{
    const QFontMetricsF metrics(label->font());
    QRectF box = label->contentsRect();
    box.adjust(label->margin(), label->margin(), -label->margin(), -label->margin());
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = QFontMetrics(label->font()).horizontalAdvance(u'x') / 2;
    if (indent > 0) {
        if (align & Qt::AlignLeft)
            box.setLeft(box.left() + indent);
        if (align & Qt::AlignRight)
            box.setRight(box.right() - indent);
        if (align & Qt::AlignTop)
            box.setTop(box.top() + indent);
        if (align & Qt::AlignBottom)
            box.setBottom(box.bottom() - indent);
    }
    struct Laid {
        QString text;
        qreal width;
    };
    QList<Laid> laid;
    const QStringList paragraphs = label->text().split(u'\n');
    for (const QString &paragraph : paragraphs) {
        if (!label->wordWrap() || paragraph.isEmpty()) {
            laid.append({paragraph, metrics.horizontalAdvance(paragraph)});
            continue;
        }
        QTextLayout layout(paragraph, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            laid.append({paragraph.mid(line.textStart(), line.textLength()), line.naturalTextWidth()});
        }
        layout.endLayout();
    }
    const qreal step = metrics.ascent() + metrics.descent();
    const qreal block = laid.size() * step + (laid.size() - 1) * metrics.leading();
    qreal top = box.top();
    if (align & Qt::AlignVCenter)
        top = box.top() + (box.height() - block) / 2;
    else if (align & Qt::AlignBottom)
        top = box.bottom() - block;
    QList<Line> lines;
    for (qsizetype i = 0; i < laid.size(); ++i) {
        const QString text = laid.at(i).text.trimmed();
        if (text.isEmpty())
            continue;
        const qreal width = metrics.horizontalAdvance(text);
        qreal x = box.left();
        if (align & Qt::AlignHCenter)
            x = box.left() + (box.width() - width) / 2;
        else if (align & Qt::AlignRight)
            x = box.right() - width;
        const qreal baseline = top + i * (step + metrics.leading()) + metrics.ascent();
        lines.append(lineAt(label->font(), text, x, baseline, width));
    }
    return lines;
}

// A centred single line in a rectangle, as QPainter::drawText(rect, AlignCenter) puts it.
Line centredLine(const QFont &font, const QString &text, const QRectF &box)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text);
    const qreal baseline = box.top() + (box.height() - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
    return lineAt(font, text, box.left() + (box.width() - width) / 2, baseline, width);
}

// The texts a widget draws itself, in its own coordinates; nullopt for none.
std::optional<Text> textOf(const QWidget *widget)
{
    Text text;
    if (const auto *label = qobject_cast<const KorUILabel *>(widget);
        label && label->textFormat() == Qt::PlainText && label->pixmap().isNull() && !label->movie()) {
        const auto drawn = label->drawnLines();
        for (const KorUILabel::DrawnLine &line : drawn)
            if (!line.text.trimmed().isEmpty())
                text.lines.append(lineAt(label->font(), line.text, line.origin.x(), line.origin.y(), line.width));
        text.text = label->text();
        text.elides = true;
    } else if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (!label->pixmap().isNull() || label->movie() || label->text().trimmed().isEmpty())
            return std::nullopt;
        if (label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            return std::nullopt; // laid out by a text document: not measured here
        text.lines = plainLabelLines(label);
        text.text = label->text();
    } else if (const auto *button = qobject_cast<const Button *>(widget)) {
        const QString title = button->currentTitle();
        if (title.trimmed().isEmpty())
            return std::nullopt;
        // Centred, or beside its image, as the button draws it.
        const qreal width = button->fontMetrics().horizontalAdvance(title);
        const qreal x = button->currentImage().isNull() ? (button->width() - width) / 2.0 : button->imageRect().right();
        text.lines.append(centredLine(button->font(), title, QRectF(x, 0, width, button->height())));
        text.text = title;
    } else if (const auto *push = qobject_cast<const QPushButton *>(widget)) {
        const QString title = push->text().remove(u'&');
        if (title.trimmed().isEmpty())
            return std::nullopt;
        text.lines.append(centredLine(push->font(), title, QRectF(push->rect())));
        text.text = title;
    } else {
        return std::nullopt;
    }
    if (text.lines.isEmpty())
        return std::nullopt;
    return text;
}

// The pixels a widget's own painting leaves fully opaque, without its children.
QRegion renderedOpaque(QWidget *widget)
{
    if (widget->size().isEmpty())
        return {};
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // Rows of runs, rows alike merged into bands.
    QRegion region;
    QList<QPair<int, int>> band;
    int bandTop = 0;
    auto flush = [&](int bottom) {
        for (const auto &run : std::as_const(band))
            region += QRect(run.first, bandTop, run.second - run.first, bottom - bandTop);
    };
    for (int y = 0; y < image.height(); ++y) {
        QList<QPair<int, int>> runs;
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int start = -1;
        for (int x = 0; x <= image.width(); ++x) {
            const bool solid = x < image.width() && qAlpha(row[x]) == 255;
            if (solid && start < 0)
                start = x;
            if (!solid && start >= 0) {
                runs.append({start, x});
                start = -1;
            }
        }
        if (runs != band) {
            flush(y);
            band = runs;
            bandTop = y;
        }
    }
    flush(image.height());
    return region;
}

bool paintsNothingItself(const QWidget *widget)
{
    return widget->metaObject() == &QWidget::staticMetaObject && !widget->autoFillBackground()
           && !widget->testAttribute(Qt::WA_StyledBackground);
}

// The window's visible widgets in painting order, with the texts and marks they draw.
class Scene
{
public:
    explicit Scene(QWidget *window)
        : m_window(window)
    {
        collect(window, QRectF(QPointF(), QSizeF(window->size())), kUnbounded, nullptr, false);
        for (int i = 0; i < int(m_nodes.size()); ++i) {
            if (m_nodes[i].clip.isEmpty())
                continue;
            addText(i);
            addMarks(i);
        }
    }

    const QList<Node> &nodes() const { return m_nodes; }
    const QList<Text> &texts() const { return m_texts; }
    const QList<Mark> &marks() const { return m_marks; }
    int indexOf(const QWidget *widget) const
    {
        for (int i = 0; i < int(m_nodes.size()); ++i)
            if (m_nodes[i].widget == widget)
                return i;
        return -1;
    }

    // What of `area` is left in sight by the widgets painted after node `after` (but `except`,
    // and overlays that come and go when `lasting`).
    QRegion uncovered(const QRegion &area, int after, int except = -1, bool lasting = false)
    {
        QRegion left = area;
        for (int j = after + 1; j < int(m_nodes.size()) && !left.isEmpty(); ++j) {
            if (j == except || (lasting && m_nodes[j].transient) || !m_nodes[j].clip.intersects(left.boundingRect()))
                continue;
            left -= opaque(j);
        }
        return left;
    }

private:
    void collect(QWidget *widget, const QRectF &parentClip, const QRectF &parentCut, ScrollView *scroll, bool transient)
    {
        const int index = int(m_nodes.size());
        Node node;
        node.widget = widget;
        node.rect = QRectF(QPointF(widget->mapTo(m_window, QPoint(0, 0))), QSizeF(widget->size()));
        if (widget == m_window)
            node.rect.moveTopLeft(QPointF());
        node.clip = parentClip & node.rect;
        node.cutClip = parentCut & node.rect;
        node.scroll = scroll;
        node.transient = transient || widget->inherits("Alert") || widget->inherits("ActionSheet")
                         || widget->inherits("ProgressHud") || widget->inherits("KorAlertView");
        m_nodes.append(node);
        // A scroll view's content is cut by the view only for the moment: it scrolls.
        QRectF childCut = node.cutClip;
        if (auto *view = qobject_cast<ScrollView *>(widget)) {
            childCut = kUnbounded;
            scroll = view;
        } else if (auto *area = qobject_cast<QAbstractScrollArea *>(widget->parentWidget());
                   area && area->viewport() == widget) {
            childCut = kUnbounded;
        }
        const QObjectList children = widget->children();
        for (QObject *object : children) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && child->isVisible())
                collect(child, node.clip, childCut, scroll, node.transient);
        }
        m_nodes[index].end = int(m_nodes.size());
    }

    QRegion opaque(int index)
    {
        Node &node = m_nodes[index];
        if (node.opaque)
            return *node.opaque;
        QRegion region;
        QWidget *widget = node.widget;
        const auto *label = qobject_cast<const QLabel *>(widget);
        if (label && label->pixmap().isNull() && !label->movie()) {
            // A label's letters hide little; its background may hide much.
            if (label->autoFillBackground() && label->palette().brush(label->backgroundRole()).isOpaque())
                region = QRegion(widget->rect());
        } else if (widget->inherits("QWebEngineView") || widget->inherits("QOpenGLWidget")
                   || widget->inherits("QQuickWidget")) {
            region = QRegion(widget->rect());
        } else if (!paintsNothingItself(widget)) {
            region = renderedOpaque(widget);
        }
        region.translate(node.rect.topLeft().toPoint());
        node.opaque = region & outer(node.clip);
        return *node.opaque;
    }

    void addText(int index)
    {
        const Node &node = m_nodes[index];
        std::optional<Text> text = textOf(node.widget);
        if (!text)
            return;
        text->node = index;
        for (Line &line : text->lines) {
            line.ink.translate(node.rect.topLeft());
            line.baseline += node.rect.top();
        }
        // Only what can be seen: not clipped away, not covered.
        bool seen = false;
        for (const Line &line : std::as_const(text->lines))
            seen = seen || !uncovered(QRegion(outer(line.ink & node.clip)), index).isEmpty();
        if (seen)
            m_texts.append(*text);
    }

    void addMarks(int index)
    {
        const Node &node = m_nodes[index];
        QWidget *widget = node.widget;
        if (auto *cell = qobject_cast<TableViewCell *>(widget);
            cell && cell->accessoryType() != TableViewCell::AccessoryType::None) {
            m_marks.append({index, cell->accessoryRect().translated(node.rect.topLeft()), Qt::Vertical,
                            QStringLiteral("the disclosure mark")});
        }
        const QSize size = widget->size();
        const bool thin = std::min(size.width(), size.height()) <= kRuleThickness
                          && std::max(size.width(), size.height()) >= kRuleLength;
        const auto *label = qobject_cast<QLabel *>(widget);
        if (!thin || widget->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly)
            || (label && !label->text().isEmpty()))
            return;
        if (opaque(index).isEmpty())
            return;
        m_marks.append({index, node.rect & node.clip, size.width() <= kRuleThickness ? Qt::Vertical : Qt::Horizontal,
                        u"a rule (%1)"_s.arg(nameOf(widget))});
    }

    QWidget *m_window;
    QList<Node> m_nodes;
    QList<Text> m_texts;
    QList<Mark> m_marks;
};

// Where a text reaches past its frame, or a parent that is no scroll view cuts it.
void findCuts(Scene &scene, QStringList &found)
{
    for (const Text &text : scene.texts()) {
        const Node &node = scene.nodes().at(text.node);
        for (const Line &line : text.lines) {
            if (!within(line.ink, node.rect)) {
                const bool wide =
                    line.ink.width() > node.rect.width() + kTolerance || !within(line.ink, node.rect, kTolerance, 1e6);
                found << u"cut: %1 is %2 than its frame (text %3, frame %4)%5"_s.arg(
                    describe(text, node.widget), wide ? u"wider"_s : u"taller"_s, rectText(line.ink),
                    rectText(node.rect), text.elides ? QString() : u", not elided"_s);
                break;
            }
            if (!within(line.ink, node.cutClip)) {
                // Name the ancestor that cuts it.
                const QWidget *cutter = node.widget->parentWidget();
                for (QWidget *w = node.widget->parentWidget(); w; w = w->parentWidget()) {
                    const int i = scene.indexOf(w);
                    if (i >= 0 && !within(line.ink, scene.nodes().at(i).rect)) {
                        cutter = w;
                        break;
                    }
                }
                found << u"cut: %1 reaches past %2 (text %3, visible %4)"_s.arg(
                    describe(text, node.widget), nameOf(cutter), rectText(line.ink), rectText(node.cutClip));
                break;
            }
        }
    }
}

// Two texts, or a text and a rule or mark, drawn over each other where it can be seen. A
// text's background hides what lies under it; a rule or mark is seen across a text.
bool crossingSeen(Scene &scene, const QRectF &both, int a, int b, bool mark)
{
    const QRectF seen = both & scene.nodes().at(a).clip & scene.nodes().at(b).clip;
    if (seen.width() <= kEpsilon || seen.height() <= kEpsilon)
        return false;
    const QRegion area(outer(seen));
    return !(scene.uncovered(area, a, mark ? b : -1) & scene.uncovered(area, b)).isEmpty();
}

void findCrossings(Scene &scene, QStringList &found)
{
    const QList<Text> &texts = scene.texts();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            bool crossed = false;
            for (const Line &a : texts.at(i).lines) {
                for (const Line &b : texts.at(j).lines) {
                    if (!crossed && overlaps(a.ink, b.ink)
                        && crossingSeen(scene, a.ink & b.ink, texts.at(i).node, texts.at(j).node, false)) {
                        crossed = true;
                        found << u"crossing: %1 and %2 (%3 and %4)"_s.arg(
                            describe(texts.at(i), scene.nodes().at(texts.at(i).node).widget),
                            describe(texts.at(j), scene.nodes().at(texts.at(j).node).widget), rectText(a.ink),
                            rectText(b.ink));
                    }
                }
            }
        }
        for (const Mark &mark : scene.marks()) {
            for (const Line &line : texts.at(i).lines) {
                // A rule across the letters, not one under them (descenders may touch an underline);
                // beside them, a little apart.
                QRectF ink = line.ink;
                QRectF rule = mark.rect;
                if (mark.along == Qt::Horizontal)
                    ink.setBottom(std::min(ink.bottom(), line.baseline));
                else
                    rule.adjust(-kMarkGap, 0, kMarkGap, 0);
                if (overlaps(ink, rule) && crossingSeen(scene, ink & rule, texts.at(i).node, mark.node, true)) {
                    found << u"crossing: %1 and %2 (%3 and %4)"_s.arg(
                        describe(texts.at(i), scene.nodes().at(texts.at(i).node).widget), mark.what, rectText(line.ink),
                        rectText(mark.rect));
                    break;
                }
            }
        }
    }
}

// The texts of a scroll view, at one end of its scrolling: each reaches into sight.
void findOutOfReach(Scene &scene, const ScrollView *view, bool atEnd, QStringList &found)
{
    const int index = scene.indexOf(view);
    if (index < 0)
        return;
    const Node &node = scene.nodes().at(index);
    if (node.clip.isEmpty())
        return;
    // An alert over the list goes away; what stays over it (the tab bar) counts.
    const QRegion seen = scene.uncovered(QRegion(outer(node.clip)), node.end - 1, -1, true);
    const QRect band = seen.boundingRect();
    if (band.isEmpty())
        return;
    // What a row shows: its texts, and its cells, buttons, pictures and rules.
    struct Piece {
        QRectF rect;
        QString what;
    };
    QList<Piece> pieces;
    for (const Text &text : scene.texts())
        if (scene.nodes().at(text.node).scroll == view)
            for (const Line &line : text.lines)
                pieces.append({line.ink, describe(text, scene.nodes().at(text.node).widget)});
    // A list's rows (not a carousel's pages, which controls may lie over).
    const bool rows = view->canScroll(Qt::Vertical);
    for (const Node &n : scene.nodes()) {
        if (!rows)
            break;
        const auto *label = qobject_cast<const QLabel *>(n.widget);
        const bool drawn = qobject_cast<const TableViewCell *>(n.widget) || qobject_cast<const Button *>(n.widget)
                           || (label && !label->pixmap().isNull());
        if (n.scroll == view && drawn)
            pieces.append({n.rect, nameOf(n.widget)});
    }
    for (const Mark &mark : scene.marks())
        if (rows && scene.nodes().at(mark.node).scroll == view)
            pieces.append({scene.nodes().at(mark.node).rect, mark.what});
    for (const Piece &piece : std::as_const(pieces)) {
        QRectF part = piece.rect;
        if (part.right() <= band.left() || part.left() >= band.right())
            continue; // on another page
        if (atEnd ? part.bottom() <= band.top() : part.top() >= band.bottom())
            continue; // out of sight the other way: in sight at the other end
        if (atEnd)
            part.setTop(std::max<qreal>(part.top(), band.top()));
        else
            part.setBottom(std::min<qreal>(part.bottom(), band.bottom() + 1));
        part.setLeft(std::max<qreal>(part.left(), band.left()));
        part.setRight(std::min<qreal>(part.right(), band.right() + 1));
        const QRect must = inner(part);
        if (!must.isEmpty() && !(QRegion(must) - seen).isEmpty())
            found << u"out of reach: %1 stays out of sight at the %2 of %3 (at %4, in sight %5)"_s.arg(
                piece.what, atEnd ? u"end"_s : u"start"_s, nameOf(view), rectText(piece.rect), rectText(band));
    }
}

void findScrolling(QWidget *window, QStringList &found)
{
    QList<QPointer<ScrollView>> views;
    {
        Scene scene(window);
        for (const Node &node : scene.nodes())
            if (auto *view = qobject_cast<ScrollView *>(node.widget); view && !node.clip.isEmpty())
                views.append(view);
    }
    for (const QPointer<ScrollView> &view : std::as_const(views)) {
        if (!view)
            continue;
        const QPointF kept = view->contentOffset();
        if (!view->isScrollEnabled() || !view->canScroll(Qt::Vertical)) {
            Scene scene(window);
            findOutOfReach(scene, view, true, found);
            findOutOfReach(scene, view, false, found);
            continue;
        }
        for (const bool atEnd : {false, true}) {
            view->setContentOffset(QPointF(kept.x(), atEnd ? view->maximumOffset().y() : 0));
            Scene scene(window);
            findOutOfReach(scene, view, atEnd, found);
        }
        view->setContentOffset(kept);
    }
}
} // namespace

namespace LayoutCheck {

QStringList findings(QWidget *window)
{
    QStringList found;
    if (!window || !window->isVisible())
        return {u"the window is not shown"_s};
    {
        Scene scene(window);
        findCuts(scene, found);
        findCrossings(scene, found);
    }
    findScrolling(window, found);
    found.removeDuplicates();
    return found;
}

QStringList menuFindings(QMenu *menu, const QWidget *window)
{
    QStringList found;
    if (!menu || !menu->isVisible())
        return {u"the menu is not open"_s};
    // Wider than the window it drops from, it reaches over the desktop beside it, and what
    // shows of the window (a picture of it, a desktop that keeps popups within) cuts it there.
    if (window) {
        const QRect frame(window->mapToGlobal(QPoint(0, 0)), window->size());
        const QRect menuRect(menu->mapToGlobal(QPoint(0, 0)), menu->size());
        if (menuRect.right() > frame.right() || menuRect.left() < frame.left())
            found << u"cut: the menu (%1 points wide) reaches past its window (%2 points wide)"_s.arg(menu->width())
                         .arg(window->width());
    }
    // Drawn: each item's ink, its shortcut's included, ends inside the menu's frame.
    const QImage image = menu->grab().toImage();
    const qreal scale = image.width() / qreal(menu->width());
    // Styles that report no panel still draw a line round it.
    const int frameWidth = std::max(1, menu->style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu));
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible() || action->shortcut().isEmpty())
            continue;
        const QRect item = menu->actionGeometry(action);
        const int edge = int(frameWidth * scale);
        const QRect pixels = QRect(int(item.left() * scale), int(item.top() * scale), int(item.width() * scale),
                                   int(item.height() * scale))
                             & image.rect().adjusted(edge, edge, -edge, -edge);
        // The row's background: its most common colour.
        QHash<QRgb, int> counts;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                ++counts[image.pixel(x, y)];
        QRgb background = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(background))
                background = it.key();
        // Within the menu's frame, the last column but one is clear.
        const int inside = image.width() - edge - 1;
        int lastInk = -1;
        for (int x = pixels.left(); x <= std::min(pixels.right(), inside); ++x)
            for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                if (std::abs(qGray(image.pixel(x, y)) - qGray(background)) > 60)
                    lastInk = x;
        const QString shortcut = action->shortcut().toString(QKeySequence::NativeText);
        if (lastInk >= inside - int(scale))
            found << u"cut: the shortcut \"%1\" of \"%2\" runs into the menu's edge"_s.arg(shortcut,
                                                                                           action->text().remove(u'&'));
    }
    return found;
}

} // namespace LayoutCheck
