#pragma once

#include "platform/TableViewCell.h"

class Button;
class QLabel;

// A row of the treasure-chest list: the chest's picture, its level and total, its rewards, and
// an "开启" button that opens nothing (a chest opens by itself at its total).
class KorSurpriseBoxCell : public TableViewCell
{
    Q_OBJECT
public:
    KorSurpriseBoxCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    QLabel *headImg() const { return m_headImg; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *deltailLabel() const { return m_deltailLabel; }
    Button *runButton() const { return m_runButton; }

private:
    QLabel *m_headImg = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_deltailLabel = nullptr;
    Button *m_runButton = nullptr;
};
