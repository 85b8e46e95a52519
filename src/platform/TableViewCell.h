#pragma once

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class QLabel;
class TableView;

// A table row: a content view that fills the cell (under the accessory as well, so that
// subviews reaching past the accessory's edge are not cut), optional standard labels and
// image, a highlight while pressed and a selected background.
class TableViewCell : public QWidget
{
    Q_OBJECT
public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class SelectionStyle { None, Default };
    enum class AccessoryType { None, DisclosureIndicator, Checkmark };

    explicit TableViewCell(Style style = Style::Default, const QString &reuseIdentifier = {},
                           QWidget *parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    QWidget *contentView() const { return m_contentView; }
    // Standard parts, created on first use and laid out by the style.
    QLabel *textLabel();
    QLabel *detailTextLabel();
    QLabel *imageView();

    virtual void setSelected(bool selected, bool animated);
    bool isSelected() const { return m_selected; }
    virtual void setHighlighted(bool highlighted, bool animated);
    bool isHighlighted() const { return m_highlighted; }

    void setSelectionStyle(SelectionStyle style) { m_selectionStyle = style; }
    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    // An invalid colour means the table's.
    void setSelectedBackgroundColor(const QColor &color);
    QColor selectedBackgroundColor() const;
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }
    void setAccessoryType(AccessoryType type);
    AccessoryType accessoryType() const { return m_accessory; }
    // Where the accessory's mark is drawn, its stroke included; empty without one.
    QRectF accessoryRect() const;

    TableView *tableView() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class TableView;
    void layoutParts();

    Style m_style;
    QString m_reuseIdentifier;
    QWidget *m_contentView = nullptr;
    QLabel *m_textLabel = nullptr;
    QLabel *m_detailLabel = nullptr;
    QLabel *m_imageView = nullptr;
    bool m_selected = false;
    bool m_highlighted = false;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    QColor m_selectedBackground;
    QColor m_background = Qt::white;
    AccessoryType m_accessory = AccessoryType::None;
    QPointer<TableView> m_table;
};
