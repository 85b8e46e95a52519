#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

// A phone-style sheet of choices sliding up from the bottom, with a cancel button. It never
// blocks; the callback gets the chosen index, or -1 for cancel.
class ActionSheet : public QWidget
{
    Q_OBJECT
public:
    using Callback = std::function<void(int index)>;

    static ActionSheet *show(const QString &title, const QStringList &choices, Callback onChoice,
                             const QString &cancelTitle = QStringLiteral("取消"));

    QString title() const { return m_title; }
    QStringList choices() const { return m_choices; }
    void choose(int index); // -1 cancels
    static QList<ActionSheet *> visibleSheets();

private:
    ActionSheet(const QString &title, const QStringList &choices, Callback onChoice, const QString &cancelTitle);
    QString m_title;
    QStringList m_choices;
    Callback m_callback;
    bool m_done = false;
};
