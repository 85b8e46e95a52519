#include "ui/BoardGrid.h"

#include "platform/Background.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/ScrollView.h"
#include "store/JsonValue.h"
#include "ui/AppColors.h"
#include "ui/KorUILabel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPalette>

namespace BoardGrid {

QWidget *line(QWidget *parent, const QRectF &frame, const QString &name)
{
    auto *view = new QWidget(parent);
    view->setObjectName(name);
    Background::set(view, AppColors::accent());
    Frame::set(view, frame);
    return view;
}

QWidget *heads(QWidget *parent, const Heads &heads)
{
    auto *strip = new QWidget(parent);
    strip->setObjectName(heads.name);
    // The strip's image repeated as a pattern.
    QPalette palette = strip->palette();
    palette.setBrush(QPalette::Window, QBrush(Images::image(QStringLiteral("a.png"))));
    strip->setPalette(palette);
    strip->setAutoFillBackground(true);
    Frame::set(strip, heads.frame);
    for (const qreal x : heads.lines)
        line(strip, QRectF(x, 0, 1, heads.frame.height()), heads.lineName);
    for (int c = 0; c < heads.titles.size() && c < heads.columns.size(); ++c) {
        const Column &column = heads.columns.at(c);
        auto *title = new KorUILabel(QRectF(column.x, 5, column.width, 20), Font::system(13), KorUILabel::AlignCenter,
                                     Qt::white, strip);
        title->setObjectName(heads.titleName);
        title->setText(heads.titles.at(c));
    }
    return strip;
}

QList<QStringList> rowsOf(const QJsonArray &records, const QStringList &fields)
{
    QList<QStringList> rows;
    for (const QJsonValue &value : records) {
        const QJsonObject record = value.toObject();
        QStringList texts;
        for (const QString &field : fields)
            texts << JsonValue::textOr(record.value(field));
        rows.append(texts);
    }
    return rows;
}

void fill(ScrollView *scroll, const QList<QStringList> &rows, const Body &body)
{
    // A reply fills a clean list, even when two arrive for one appearance.
    scroll->removeContentViews();
    const int n = int(rows.size());
    scroll->setContentSize(
        QSizeF(body.contentWidth > 0 ? body.contentWidth : body.width, kRowHeight * n + body.extraHeight));
    QWidget *content = scroll->contentView();
    for (int i = 0; i < n; ++i) {
        const qreal y = kRowHeight * (i + 1);
        line(content, QRectF(0, y, body.width, 1), body.rowLineName)->show();
        const QStringList &texts = rows.at(i);
        for (int c = 0; c < body.columns.size(); ++c) {
            const Column &column = body.columns.at(c);
            auto *cell = new KorUILabel(QRectF(column.x, y - 25, column.width, 20), Font::system(body.points),
                                        KorUILabel::AlignCenter, content);
            cell->setObjectName(body.cellName(i, c));
            cell->setText(texts.value(c));
            cell->show();
        }
    }
    for (const qreal x : body.lines)
        line(content, QRectF(x, 0, 1, kRowHeight * n), body.columnLineName)->show();
}

QStringList texts(const ScrollView *scroll, const QString &name)
{
    QStringList out;
    if (!scroll)
        return out;
    const auto cells = scroll->contentView()->findChildren<KorUILabel *>(name);
    for (const KorUILabel *cell : cells)
        out << cell->text();
    return out;
}

} // namespace BoardGrid
