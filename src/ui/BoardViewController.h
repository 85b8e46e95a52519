#pragma once

#include "net/HttpResult.h"
#include "net/SilentReLogin.h"
#include "platform/ScrollView.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QStringList>

// A board the server lists again at every appearance: its rows (BoardGrid cells) in a scroll
// view under the board's heads, and the plain silent re-login when its reply does not parse,
// which shows the board again.
class BoardViewController : public ViewController, public HttpUtilDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 30;

    ~BoardViewController() override;

    void executeLoginAction();

    QWidget *contentView() const { return m_contentView; }
    ScrollView *myScrollView() const { return m_myScrollView; }
    int allContentCount() const { return m_allContentCount; }
    // Row i's texts, left to right (empty past the board's end).
    QStringList rowTexts(int i) const;

protected:
    // Its rows' cells are named cellName and the row's number.
    BoardViewController(const QString &cellName, QObject *parent);

    // The content view and its scroll view, in root; laid out again whenever root is resized.
    void buildContent(QWidget *root);
    virtual void layoutContent() = 0;
    bool eventFilter(QObject *watched, QEvent *event) override;
    enum class Feedback { Overlay, CancellableOverlay, Quiet };
    // From an appearance: the rows go and the board is asked for again.
    void fetch(const QString &endpoint, Feedback feedback);
    // The two halves of fetch(), for a board that asks later than it appears: the rows go and
    // the re-login may run once more; then the request, which ends once its reply is handled.
    void appeared();
    QObject *request(const QString &endpoint, Feedback feedback);
    void clearRows();
    // False for the re-login's reply (handled) and for replies to other requests.
    bool isBoardReply(const HttpResult &result, const QString &endpoint);
    QString cellName(int row) const { return m_cellName + QString::number(row); }

    QPointer<QWidget> m_contentView;
    QPointer<ScrollView> m_myScrollView;
    int m_allContentCount = 0;
    SilentReLogin m_relogin;

private:
    const QString m_cellName;
};
