#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// An indeterminate spinner with a one-line label, covering its parent and swallowing taps
// while shown. It stays attached when hidden.
class ProgressHud : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressHud(QWidget *parent);

    void setLabelText(const QString &text);
    QString labelText() const;
    void showHud();
    void hideHud();
    bool isShowing() const { return m_showing; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
    QTimer *m_spin;
    int m_angle = 0;
    bool m_showing = false;
};
