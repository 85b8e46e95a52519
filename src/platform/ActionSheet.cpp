/*
 * Builds a bottom sheet of choice buttons with a separate cancel panel and hands one chosen index
 * to the callback. A sheet is made only through show(), which lists it in a process-wide list and,
 * when a window exists, adds it to the window's alert layer. choose() takes it off the list, hides
 * it and schedules its deletion before calling back. The list holds QPointers, so visibleSheets()
 * skips sheets that are deleted or already answered.
 */
#include "platform/ActionSheet.h"

#include "platform/Singletons.h"
#include "platform/Window.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QList<QPointer<ActionSheet>> &openSheets()
{
    static QList<QPointer<ActionSheet>> list;
    static bool registered = false;
    if (!registered) {
        registered = true;
        // On a reset of the process-wide objects every listed sheet is deleted without its
        // callback running, and the hook is registered again on next use. The list is copied and
        // cleared first, so the deletes never run over the list being walked.
        Singletons::onReset([] {
            const auto sheets = list;
            list.clear();
            registered = false;
            for (const auto &s : sheets)
                delete s.data();
        });
    }
    return list;
}
} // namespace

// The outer layout starts with a stretch, which pushes the choice panel and the cancel panel to
// the bottom. Margins of 8, 0, 8, 8 keep them off the sides and bottom edge.
ActionSheet::ActionSheet(const QString &title, const QStringList &choices, Callback onChoice,
                         const QString &cancelTitle)
    : m_title(title)
    , m_choices(choices)
    , m_callback(std::move(onChoice))
{
    setObjectName(QStringLiteral("actionSheet"));
    setAttribute(Qt::WA_StyledBackground);
    // As the phone draws it: the title, wrapped, and the choices on one panel, ruled apart;
    // the cancel button on a panel of its own below.
    setStyleSheet(
        QStringLiteral("ActionSheet { background: rgba(0,0,0,90); }"
                       "#actionSheetBox, #actionSheetCancelBox { background: rgb(248,248,248);"
                       " border-radius: 8px; }"
                       "#actionSheetRule { background: rgb(219,219,223); }"
                       "ActionSheet QPushButton { background: transparent; border: none; min-height: 40px;"
                       " font-size: 16px; color: rgb(0,122,255); }"
                       "#actionSheetCancel { font-weight: bold; }"
                       "#actionSheetTitle { color: rgb(120,120,120); font-size: 13px; padding: 12px 16px; }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 0, 8, 8);
    outer->setSpacing(8);
    outer->addStretch();
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("actionSheetBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // Adds a one-pixel separator to the choice panel. It is called before every button except a
    // first one with no title above it, so a title and two choices give title, rule, choice, rule,
    // choice.
    auto rule = [box, v] {
        auto *line = new QWidget(box);
        line->setObjectName(QStringLiteral("actionSheetRule"));
        line->setAttribute(Qt::WA_StyledBackground);
        line->setFixedHeight(1);
        v->addWidget(line);
    };
    if (!title.isEmpty()) {
        auto *l = new QLabel(title, box);
        l->setObjectName(QStringLiteral("actionSheetTitle"));
        // Plain text keeps a title from being read as rich-text markup.
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        v->addWidget(l);
    }
    for (int i = 0; i < choices.size(); ++i) {
        if (i > 0 || !title.isEmpty())
            rule();
        auto *b = new QPushButton(choices.at(i), box);
        // Each button's object name carries its index, such as actionSheetButton0, so it can be
        // found by name.
        b->setObjectName(QStringLiteral("actionSheetButton%1").arg(i));
        // i is captured by value, so each button reports its own index.
        connect(b, &QPushButton::clicked, this, [this, i] { choose(i); });
        v->addWidget(b);
    }
    outer->addWidget(box);
    // With no title and no choices the empty panel is hidden, leaving only the cancel panel.
    box->setVisible(!title.isEmpty() || !choices.isEmpty());

    auto *cancelBox = new QWidget(this);
    cancelBox->setObjectName(QStringLiteral("actionSheetCancelBox"));
    cancelBox->setAttribute(Qt::WA_StyledBackground);
    auto *c = new QVBoxLayout(cancelBox);
    c->setContentsMargins(0, 0, 0, 0);
    auto *cancel = new QPushButton(cancelTitle, cancelBox);
    cancel->setObjectName(QStringLiteral("actionSheetCancel"));
    // Cancel reports -1, which no choice index can be.
    connect(cancel, &QPushButton::clicked, this, [this] { choose(-1); });
    c->addWidget(cancel);
    outer->addWidget(cancelBox);
}

ActionSheet *ActionSheet::show(const QString &title, const QStringList &choices, Callback onChoice,
                               const QString &cancelTitle)
{
    auto *sheet = new ActionSheet(title, choices, std::move(onChoice), cancelTitle);
    // Listed before it is placed in a layer, so visibleSheets() sees it even when there is no
    // window.
    openSheets().append(sheet);
    if (Window *w = Window::instance())
        w->addToLayer(sheet, Window::Layer::Alert);
    return sheet;
}

void ActionSheet::choose(int index)
{
    // m_done makes any later choose() a no-op, so a second tap or a programmatic call after an
    // answer reports nothing more.
    if (m_done)
        return;
    m_done = true;
    openSheets().removeAll(this);
    hide();
    // The callback is moved out so it lives in this frame while it runs. deleteLater, rather than
    // delete, keeps this object alive until control returns to the event loop, as choose() is
    // reached from the button's clicked signal.
    Callback cb = std::move(m_callback);
    deleteLater();
    // The sheet is already off the list and marked done, so a callback that shows another sheet
    // sees only the new one.
    if (cb)
        cb(index);
}

QList<ActionSheet *> ActionSheet::visibleSheets()
{
    QList<ActionSheet *> out;
    // Entries whose sheet was deleted read null and are skipped, as are sheets already answered.
    for (const auto &s : std::as_const(openSheets()))
        if (s && !s->m_done)
            out.append(s.data());
    return out;
}
