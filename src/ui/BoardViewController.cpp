/*
 * Holds the parts every board screen shares: the content view and its scroll view, the board's
 * request and a silent re-login. A subclass builds its page through buildContent() and places it
 * in layoutContent(), which runs again when the root is resized. fetch() clears the rows, then
 * requests the board with the common token.
 */
#include "ui/BoardViewController.h"

#include "net/HttpUtil.h"
#include "protocol/ApiNames.h"
#include "store/KorConfigDeviceInfo.h"
#include "ui/BoardGrid.h"

#include <QEvent>

using namespace Qt::StringLiterals;

BoardViewController::BoardViewController(const QString &cellName, QObject *parent)
    : ViewController(parent)
    , m_relogin(this, {SilentReLogin::Form::Plain, SilentReLogin::Trigger::UnparsableReply,
                       [this] { viewWillAppear(false); }})
    , m_cellName(cellName)
{
}

BoardViewController::~BoardViewController() = default;

void BoardViewController::buildContent(QWidget *root)
{
    m_contentView = new QWidget(root);
    m_contentView->setObjectName(u"contentView"_s);
    m_myScrollView = new ScrollView(m_contentView);
    m_myScrollView->setObjectName(u"myScrollView"_s);
    m_myScrollView->setPagingEnabled(false);
    m_myScrollView->setShowsVerticalScrollIndicator(true);
    layoutContent();
    // A container may give the page its height only after building it.
    root->installEventFilter(this);
}

bool BoardViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only a resize of the loaded page's own view lays the content out again; every event is still
    // passed on.
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view())
        layoutContent();
    return ViewController::eventFilter(watched, event);
}

void BoardViewController::fetch(const QString &endpoint, Feedback feedback)
{
    appeared();
    request(endpoint, feedback);
}

void BoardViewController::appeared()
{
    m_relogin.noteAppearance();
    clearRows();
}

QObject *BoardViewController::request(const QString &endpoint, Feedback feedback)
{
    HttpRequest request = HttpUtil::get(endpoint, this);
    if (feedback == Feedback::CancellableOverlay)
        request.cancellable();
    else if (feedback == Feedback::Quiet)
        request.quiet();
    return request.send({{Param::token, KorConfigDeviceInfo::getCommonlyToken()}});
}

void BoardViewController::clearRows()
{
    if (m_myScrollView)
        BoardGrid::clear(m_myScrollView);
}

void BoardViewController::executeLoginAction() { m_relogin.executeLoginAction(); }

bool BoardViewController::isBoardReply(const HttpResult &result, const QString &endpoint)
{
    // Checked first, so that the re-login's own reply never reaches the board's parsing.
    if (m_relogin.loginReply(result))
        return false;
    return result.resultType == endpoint;
}

// Reads the texts back from the built cells, so a row outside the band also gives an empty list.
QStringList BoardViewController::rowTexts(int i) const { return BoardGrid::texts(m_myScrollView, cellName(i)); }
