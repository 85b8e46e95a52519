/*
 * Shows a non-blocking alert panel and hands the pressed index to every caller that asked for it.
 * A request identical to an alert already open is merged into that one. Open alerts sit in a
 * process-wide list of QPointers in creation order, read by visibleAlerts() and topAlert().
 * press() takes an alert off the list, hides it and schedules its deletion before running the
 * callbacks. When the process-wide objects reset, every listed alert is deleted and none of its
 * callbacks run.
 */
#include "platform/Alert.h"

#include "platform/Singletons.h"
#include "platform/Window.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <utility>

namespace {
QList<QPointer<Alert>> &openAlerts()
{
    static QList<QPointer<Alert>> list;
    static bool registered = false;
    if (!registered) {
        registered = true;
        // The list is copied and cleared before the deletes, and the hook is registered again on
        // next use after a reset.
        Singletons::onReset([] {
            const auto alerts = list;
            list.clear();
            registered = false;
            for (const auto &a : alerts)
                delete a.data();
        });
    }
    return list;
}
} // namespace

Alert::Alert(const QString &title, const QString &message, const QStringList &buttons, Callback onButton)
    : m_title(title)
    , m_message(message)
    , m_buttons(buttons)
{
    // The first caller's callback; callers merged later in show() are appended behind it.
    m_callbacks.append(std::move(onButton));
    setObjectName(QStringLiteral("alert"));
    build();
}

Alert *Alert::show(const QString &title, const QString &message, const QStringList &buttons, Callback onButton)
{
    // Several requests failing at once would each ask for the same alert.
    for (Alert *open : visibleAlerts()) {
        // Only an alert without a text field is reused. Two failures asking for the same title,
        // message and buttons share one alert, and both callbacks get the same index.
        if (open->m_title == title && open->m_message == message && open->m_buttons == buttons && !open->textField()) {
            open->m_callbacks.append(std::move(onButton));
            return open;
        }
    }
    auto *alert = new Alert(title, message, buttons, std::move(onButton));
    // Listed first, so visibleAlerts() and press() work even when no window exists.
    openAlerts().append(alert);
    // Without a window (logic tests) the alert is only listed, never a window of its own.
    if (Window *w = Window::instance())
        w->addToLayer(alert, Window::Layer::Alert);
    return alert;
}

void Alert::build()
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("Alert { background: rgba(0,0,0,90); }"
                                 "#alertBox { background: rgb(245,245,245); border-radius: 10px; }"
                                 "#alertBox QPushButton { border: none; border-top: 1px solid rgb(200,200,200);"
                                 " color: rgb(0,122,255); font-size: 16px; min-height: 42px; }"));
    auto *outer = new QVBoxLayout(this);
    // The 25-pixel side margins, together with the stretches above and below the box, centre a
    // narrower box on the dimmed backdrop.
    outer->setContentsMargins(25, 0, 25, 0);
    outer->addStretch();
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("alertBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    auto *v = new QVBoxLayout(box);
    m_boxLayout = v;
    v->setContentsMargins(0, 16, 0, 0);
    v->setSpacing(6);
    auto addLabel = [&](const QString &text, const QString &name, bool bold) {
        auto *l = new QLabel(text, box);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        l->setContentsMargins(14, 0, 14, 0);
        QFont f = l->font();
        f.setPixelSize(bold ? 17 : 14);
        f.setBold(bold);
        l->setFont(f);
        v->addWidget(l);
    };
    if (!m_title.isEmpty())
        addLabel(m_title, QStringLiteral("alertTitle"), true);
    if (!m_message.isEmpty())
        addLabel(m_message, QStringLiteral("alertMessage"), false);
    v->addSpacing(10);
    // Exactly two buttons sit side by side; one, three or more are stacked top to bottom.
    auto *row = new QBoxLayout(m_buttons.size() == 2 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    row->setSpacing(0);
    for (int i = 0; i < m_buttons.size(); ++i) {
        auto *b = new QPushButton(m_buttons.at(i), box);
        b->setObjectName(QStringLiteral("alertButton%1").arg(i));
        b->setCursor(Qt::PointingHandCursor);
        // i is captured by value, so each button presses its own index.
        connect(b, &QPushButton::clicked, this, [this, i] { press(i); });
        row->addWidget(b);
    }
    v->addLayout(row);
    outer->addWidget(box);
    outer->addStretch();
}

TextField *Alert::addTextField(const QString &placeholder, TextField::KeyboardType keyboard)
{
    // An alert has at most one field: a second call returns the existing field and ignores its
    // arguments.
    if (TextField *field = textField())
        return field;
    // Relies on the object name build() gave the box; the field becomes the box's child so it is
    // deleted with the alert.
    auto *box = findChild<QWidget *>(QStringLiteral("alertBox"));
    auto *field = new TextField(box);
    field->setObjectName(QStringLiteral("alertTextField"));
    field->setPlaceholderText(placeholder);
    field->setKeyboardType(keyboard);
    field->setBorderStyle(TextField::BorderStyle::Line);
    field->setFixedHeight(30);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(14, 4, 14, 0);
    row->addWidget(field);
    // Above the spacing and the row of buttons, which always come last.
    m_boxLayout->insertLayout(std::max(0, static_cast<int>(m_boxLayout->count()) - 2), row);
    field->show();
    // Focus goes to the field at once, so typing lands there without a tap.
    field->setFocus(Qt::OtherFocusReason);
    return field;
}

TextField *Alert::textField() const { return findChild<TextField *>(QStringLiteral("alertTextField")); }

void Alert::press(int index)
{
    // m_done turns any later press into a no-op, so one alert answers its callers only once.
    if (m_done)
        return;
    m_done = true;
    openAlerts().removeAll(this);
    hide();
    // std::exchange leaves m_callbacks empty and moves the list into this frame. The callbacks
    // then run from a copy that outlives this object, which deleteLater removes only once control
    // returns to the event loop.
    const QList<Callback> callbacks = std::exchange(m_callbacks, {});
    deleteLater();
    // Every merged caller gets the same index, oldest caller first.
    for (const Callback &cb : callbacks)
        if (cb)
            cb(index);
}

bool Alert::pressButton(const QString &text)
{
    // Finds the first button with exactly that text, so with duplicate texts the earlier index
    // wins. Unknown text presses nothing and returns false.
    const int index = static_cast<int>(m_buttons.indexOf(text));
    if (index < 0)
        return false;
    press(index);
    return true;
}

QList<Alert *> Alert::visibleAlerts()
{
    QList<Alert *> out;
    for (const auto &a : std::as_const(openAlerts()))
        if (a && !a->m_done)
            out.append(a.data());
    return out;
}

Alert *Alert::topAlert()
{
    const auto all = visibleAlerts();
    // show() appends, so the last entry is the newest alert still open.
    return all.isEmpty() ? nullptr : all.last();
}
