#pragma once

#include "net/HttpResult.h"
#include "net/SilentReLogin.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QStringList>

class Button;
class KorUILabel;
class ScrollView;

// My data: the stored record's figures as a two-column grid (the total, the balance equation,
// the counts and the account's numbers), redrawn from "kUser.json" every time it is shown.
// The refresh button fetches the record again; a lost session logs in again silently, once
// per appearance.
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

    ScrollView *myScrollView() const { return m_myScrollView; }
    // The values as last drawn, in grid order (rows 1 to 10).
    QStringList values() const { return m_informationArr0 + m_informationArr1; }
    QString allLumbiStr() const { return m_allLumbiStr; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    // Reloads the record and draws the grid again (every appearance, and after a refresh).
    void redraw();
    void readTexts();
    void addAllViewsOnScrollview();
    void refreshReply(const HttpResult &result);

    QPointer<ScrollView> m_myScrollView;
    QString m_allLumbiStr;
    QString m_spreadValid;
    QStringList m_informationArr0;
    QStringList m_informationArr1;
    SilentReLogin m_relogin;
};
