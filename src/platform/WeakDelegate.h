#pragma once

#include <QObject>
#include <QPointer>

// A delegate reference that does not keep the delegate alive. When the delegate is a QObject
// (a screen), a destroyed one reads as nullptr, so it is never called.
template<typename T>
class WeakDelegate
{
public:
    void set(T *delegate)
    {
        m_delegate = delegate;
        m_guard = dynamic_cast<QObject *>(delegate);
        m_guarded = !m_guard.isNull();
    }
    T *get() const
    {
        if (!m_delegate || (m_guarded && !m_guard))
            return nullptr;
        return m_delegate;
    }
    // The delegate as a QObject, nullptr when it is not one or is gone.
    QObject *object() const { return m_guard; }

private:
    T *m_delegate = nullptr;
    QPointer<QObject> m_guard;
    bool m_guarded = false;
};
