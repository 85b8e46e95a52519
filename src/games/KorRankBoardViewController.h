#pragma once

#include "ui/BoardViewController.h"
#include "ui/KorUILabel.h"

#include <QJsonArray>
#include <QPointer>

class KorTopSlideViewController;

// One board of the rankings: the users in the server's order as a three-column table
// (place, name, the board's figure) and the signed-in user's own place. The four boards
// (loyalty, rich men, elite of the week, masters of the week) differ only by their
// descriptor. Every appearance fetches the board again.
class KorRankBoardViewController : public BoardViewController
{
    Q_OBJECT
public:
    enum class Board { Loyalty, RichMen, Elite, Manito };
    struct Descriptor {
        QString name; // the board's class name on the phone, its objectName here
        QString endpoint;
        QString figureField;
        QString figureTitle;
        QString emptyMessage;
    };
    static Descriptor descriptorOf(Board board);

    explicit KorRankBoardViewController(Board board, QObject *parent = nullptr);
    ~KorRankBoardViewController() override;

    void httpOk(const HttpResult &result) override;
    // Whether this page's board request is out and unanswered.
    bool isFetching() const { return !m_request.isNull(); }
    // Whether this page waits for the shown page's board before it asks for its own.
    bool isWaitingBehindShown() const { return m_fetchDue && m_behind; }

    const Descriptor &descriptor() const { return m_descriptor; }
    KorUILabel *myRank() const { return m_myRank; }
    const QJsonArray &listArr() const { return m_listArr; }
    QString myselfID() const { return m_myselfID; }

signals:
    // The board's reply was handled (drawn, or found empty or wrong).
    void boardAnswered();

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void layoutContent() override;

private:
    void buildHeader(QWidget *root);
    void handleBoard(const HttpResult &result);
    void showBoard(const QJsonArray &entries);
    void showOwnPlace(const QJsonArray &entries);
    // Whether the rankings show this page now (a page on its own always counts as shown).
    bool isShownPage();
    // Whether any of the page is in the rankings' view, as when it slides in.
    bool isInView();
    // Shows a waiting empty board's alert when the rankings select this page, and draws a
    // waiting board when they select it or it comes into view.
    void watchStrip();
    void pageMoved();
    // The rankings' page this board is (its navigation controller), the rankings' strip of
    // pages if it is in one, and the board of the page the strip shows.
    ViewController *page();
    KorTopSlideViewController *strip();
    KorRankBoardViewController *shownBoard();
    void sendFetch(Feedback feedback);
    void fetchAfterShown();
    void fetchIfDue(Feedback feedback);

    const Descriptor m_descriptor;
    QPointer<KorUILabel> m_myRank;
    QJsonArray m_listArr;
    QString m_myselfID;
    bool m_emptyAlertDue = false; // an empty board's alert waits until the page is shown
    bool m_boardDue = false;      // the board of m_listArr waits until the page is in view
    bool m_watchingStrip = false;
    bool m_fetchDue = false; // a page out of view asks once the shown page has its board
    QPointer<QObject> m_request;
    QPointer<KorRankBoardViewController> m_behind; // the shown page this one waits for
};
