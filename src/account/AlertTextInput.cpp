/*
 * Adds one text field to an Alert and finds it again later by its object name. add() puts the
 * field in its own padded row inside the alert's "alertBox" vertical layout when there is one.
 * Otherwise the field becomes a bare child of the alert with no row. field() looks the field up by
 * the same name, so it works for either placement.
 */
#include "account/AlertTextInput.h"

#include "platform/Alert.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace AlertTextInput {
TextField *add(Alert *alert, const QString &placeholder, TextField::KeyboardType keyboard)
{
    if (!alert)
        return nullptr;
    auto *box = alert->findChild<QWidget *>(u"alertBox"_s);
    auto *layout = box ? qobject_cast<QVBoxLayout *>(box->layout()) : nullptr;
    // Without a vertical layout in the box, the field is parented to the alert itself and nothing
    // positions it.
    QWidget *parent = layout ? box : static_cast<QWidget *>(alert);
    auto *field = new TextField(parent);
    // field() searches for exactly this name, so the two must stay in step.
    field->setObjectName(u"alertTextField"_s);
    field->setPlaceholderText(placeholder);
    field->setKeyboardType(keyboard);
    field->setBorderStyle(TextField::BorderStyle::Line);
    field->setFixedHeight(30);
    if (layout) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(14, 4, 14, 0);
        row->addWidget(field);
        // Above the spacing and the row of buttons, which always come last.
        layout->insertLayout(std::max(0, static_cast<int>(layout->count()) - 2), row);
    }
    field->show();
    // The field takes focus at once, so typing can start as soon as the alert shows.
    field->setFocus(Qt::OtherFocusReason);
    return field;
}

TextField *field(Alert *alert) { return alert ? alert->findChild<TextField *>(u"alertTextField"_s) : nullptr; }
} // namespace AlertTextInput
