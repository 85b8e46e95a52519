#pragma once

#include "platform/TableViewCell.h"

class QLabel;

// The row of the task, activity and game lists: icon, title, grey detail, green value.
class KorEarnPublicCell : public TableViewCell
{
    Q_OBJECT
public:
    KorEarnPublicCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    QLabel *headImg() const { return m_headImg; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *deltailLabel() const { return m_deltailLabel; }
    QLabel *valueLabel() const { return m_valueLabel; }

private:
    QLabel *m_headImg = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_deltailLabel = nullptr;
    QLabel *m_valueLabel = nullptr;
};
