/*
 * Tags widgets with an integer held in a dynamic Qt property and finds one by depth-first search.
 * An unset tag reads as 0.
 */
#include "platform/ViewTag.h"

#include <QVariant>
#include <QWidget>

namespace {
const char kTagProperty[] = "lumenoTag";
}

namespace ViewTag {
void set(QWidget *widget, int tag) { widget->setProperty(kTagProperty, tag); }

int of(const QWidget *widget) { return widget->property(kTagProperty).toInt(); }

QWidget *find(QWidget *root, int tag)
{
    if (!root)
        return nullptr;
    // With tag 0, an untagged root matches at once, because of() reads an unset property as 0.
    if (of(root) == tag)
        return root;
    const auto children = root->children();
    for (QObject *child : children) {
        // Non-widget children are skipped along with their whole subtree, and the first match in
        // child order wins.
        if (auto *w = qobject_cast<QWidget *>(child)) {
            if (QWidget *found = find(w, tag))
                return found;
        }
    }
    return nullptr;
}
} // namespace ViewTag
