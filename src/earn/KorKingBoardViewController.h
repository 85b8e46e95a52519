#pragma once

#include "earn/model/KingBoardModel.h"
#include "net/HttpResult.h"
#include "platform/ScrollView.h"
#include "platform/ViewController.h"
#include "ui/KorUILabel.h"
#include "ui/UiViewTop.h"

#include <QPointer>
#include <QRectF>

// Today's board of one of the server's daily contests: its rules and prizes, the user's own
// figure and rank, the board, and the way to the scratch card whose plays it awards. The
// task king and the spread king differ only by their descriptor.
class KorKingBoardViewController : public ViewController, public HttpUtilDelegate, public BackActionTarget
{
    Q_OBJECT
public:
    struct Descriptor {
        QString title;
        QString rules;
        QString prizes;
        QString figureCaption;
        QRectF figureCaptionFrame;
        QRectF incomeFrame;
        QString boardCaption;
        QString thirdColumn;
        QString fourthColumn;
        QString endpoint;
        QString fourthField; // the row field of the fourth column
        // Whose rank is looked for: the id of the record reloaded at each appearance, or the
        // id known when the screen was made.
        bool idAtEachAppearance = false;
    };

    ~KorKingBoardViewController() override;

    void getRewordBtnAction();
    void executeLoginAction();
    void httpOk(const HttpResult &result) override;
    void backAction() override;

    const Descriptor &descriptor() const { return m_descriptor; }
    KorUILabel *income() const { return m_income; }
    KorUILabel *rank() const { return m_rank; }
    ScrollView *myScrollView() const { return m_myScrollView; }
    int allContentCount() const { return m_allContentCount; }
    QString myselfID() const { return m_myselfID; }
    // Row i's cells, left to right ("" past the board's end).
    QStringList rowTexts(int i) const;

protected:
    KorKingBoardViewController(Descriptor descriptor, QObject *parent);
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void buildUpper(QWidget *upper);
    void buildLower(QWidget *lower);
    void clearBoard();
    void showBoard(const QJsonObject &reply);

    const Descriptor m_descriptor;
    QPointer<KorUILabel> m_income;
    QPointer<KorUILabel> m_rank;
    QPointer<QWidget> m_horizontalView;
    QPointer<ScrollView> m_myScrollView;
    int m_allContentCount = 0;
    QString m_myselfID;
    KingBoardModel m_model;
};
