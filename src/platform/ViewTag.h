#pragma once

class QWidget;

// The integer tag a screen gives a view to find it again.
namespace ViewTag {
void set(QWidget *widget, int tag);
int of(const QWidget *widget); // 0 when none was set
// The widget itself or its first descendant (depth first) with the tag.
QWidget *find(QWidget *root, int tag);
} // namespace ViewTag
