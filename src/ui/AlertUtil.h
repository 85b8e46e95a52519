#pragma once

#include "platform/Button.h"

#include <QObject>
#include <QPointer>

class ProgressHud;
class QWidget;

// The application's single progress overlay. It shows and closes for the request layer only
// (ScreenFeedback); its cancel button cancels the shared queue.
class AlertUtil : public QObject
{
    Q_OBJECT
public:
    static AlertUtil &sharedInstance();

    QPointer<ProgressHud> activityIndicator;
    int activityIndicatorCount = 0;
    QPointer<Button> cancelButton;

    static inline const QString kDefaultLabel = QStringLiteral("正在卖力加载中...");
    static inline const QString kCancelImage = QStringLiteral("cancel.png");

    // Builds the overlay once, above every screen of the window (modal ones too).
    void addToShowView(QWidget *view);
    void show(bool canCancel, const QString &labelText);
    void close();
    void cancelButtonAction();
    void hidden();
    void show();
    void showWithLabelText(const QString &text);
    void showWithCanCancel(bool canCancel);

    bool isShowing() const;
    QString labelText() const;
    bool isCancelButtonShown() const;

private:
    AlertUtil() = default;
    void ensureOverlay();
    static void attach(ProgressHud *hud, QWidget *view);
};
