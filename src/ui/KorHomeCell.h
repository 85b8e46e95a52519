#pragma once

#include "platform/TableViewCell.h"

class QLabel;

// The row of the mine tab's figures: a label at the left, a green one at the right, placed
// from the screen height (not from the row height).
class KorHomeCell : public TableViewCell
{
    Q_OBJECT
public:
    KorHomeCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    QLabel *leftLabel() const { return m_leftLabel; }
    QLabel *rightLabel() const { return m_rightLabel; }
    // The whole part of (H - 342) / 3, H the screen height.
    static int step();

private:
    QLabel *m_leftLabel = nullptr;
    QLabel *m_rightLabel = nullptr;
};
