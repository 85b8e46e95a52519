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

ActionSheet::ActionSheet(const QString &title, const QStringList &choices, Callback onChoice,
                         const QString &cancelTitle)
    : m_title(title)
    , m_choices(choices)
    , m_callback(std::move(onChoice))
{
    setObjectName(QStringLiteral("actionSheet"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ActionSheet { background: rgba(0,0,0,90); }"
                                 "#actionSheetBox QPushButton { background: rgb(248,248,248); border: none;"
                                 " border-radius: 8px; min-height: 40px; font-size: 16px; color: rgb(0,122,255); }"
                                 "#actionSheetBox QLabel { color: rgb(120,120,120); font-size: 13px; }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 0, 8, 8);
    outer->addStretch();
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("actionSheetBox"));
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    if (!title.isEmpty()) {
        auto *l = new QLabel(title, box);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
        v->addWidget(l);
    }
    for (int i = 0; i < choices.size(); ++i) {
        auto *b = new QPushButton(choices.at(i), box);
        b->setObjectName(QStringLiteral("actionSheetButton%1").arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { choose(i); });
        v->addWidget(b);
    }
    auto *cancel = new QPushButton(cancelTitle, box);
    cancel->setObjectName(QStringLiteral("actionSheetCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { choose(-1); });
    v->addSpacing(4);
    v->addWidget(cancel);
    outer->addWidget(box);
}

ActionSheet *ActionSheet::show(const QString &title, const QStringList &choices, Callback onChoice,
                               const QString &cancelTitle)
{
    auto *sheet = new ActionSheet(title, choices, std::move(onChoice), cancelTitle);
    openSheets().append(sheet);
    if (Window *w = Window::instance())
        w->addToLayer(sheet, Window::Layer::Alert);
    return sheet;
}

void ActionSheet::choose(int index)
{
    if (m_done)
        return;
    m_done = true;
    openSheets().removeAll(this);
    hide();
    Callback cb = std::move(m_callback);
    deleteLater();
    if (cb)
        cb(index);
}

QList<ActionSheet *> ActionSheet::visibleSheets()
{
    QList<ActionSheet *> out;
    for (const auto &s : std::as_const(openSheets()))
        if (s && !s->m_done)
            out.append(s.data());
    return out;
}
