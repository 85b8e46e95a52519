#pragma once

#include <QHashFunctions>
#include <QString>

// A row of a table: its section and its row within the section.
struct IndexPath {
    int section = 0;
    int row = 0;

    friend bool operator==(const IndexPath &a, const IndexPath &b) { return a.section == b.section && a.row == b.row; }
    friend bool operator!=(const IndexPath &a, const IndexPath &b) { return !(a == b); }
    friend size_t qHash(const IndexPath &p, size_t seed = 0) { return qHashMulti(seed, p.section, p.row); }
    // "%d,%d" of section and row: the reuse identifier that gives every row its own cell.
    QString identifier() const { return QString::asprintf("%d,%d", section, row); }
};
