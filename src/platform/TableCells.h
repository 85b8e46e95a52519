#pragma once

#include "platform/IndexPath.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"

// The cell of a row: the one the table kept for the row's identifier, else a new T. Every
// row has its own identifier, so a kept cell is the row's own.
template<typename T = TableViewCell>
T *cellFor(TableView *table, const IndexPath &indexPath, TableViewCell::Style style = TableViewCell::Style::Default)
{
    const QString identifier = indexPath.identifier();
    if (auto *cell = qobject_cast<T *>(table->dequeueReusableCell(identifier)))
        return cell;
    return new T(style, identifier);
}
