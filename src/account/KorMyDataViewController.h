#pragma once

#include "net/HttpResult.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QStringList>

class Button;
class KorUILabel;
class ScrollView;

// My data: the stored record's figures as a two-column grid (the total, the balance equation,
// the counts and the account's numbers), redrawn from "kUser.json" every time it is shown.
// The refresh button fetches the record again (MyDataModel); a lost session logs in again
// silently, once per appearance.
class KorMyDataViewController : public ViewController, public HttpUtilDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 30;
    static constexpr int kGridHeight = 360;

    explicit KorMyDataViewController(QObject *parent = nullptr);

    void refreshBtnAction();
    void executeLoginAction();
    void httpOk(const HttpResult &result) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    // Reloads the record and draws the grid again (every appearance, and after a refresh).
    void redraw();
    void readTexts();
    void addAllViewsOnScrollview();

    QPointer<ScrollView> m_myScrollView;
    QString m_allLumbiStr;
    QString m_spreadValid;
    QStringList m_informationArr0;
    QStringList m_informationArr1;
};
