/*
 * Lays a popup screen's view over a presenting screen as an overlay child: a backdrop painted from
 * m_dim, a full-size transparent dismiss button, then the card view, centred and masked to what it
 * draws. Each direct child of the card gets a CardEffect that fades it and draws its shadow.
 * fadeIn() and dismiss() each drive the backdrop alpha and those effects with one 0-to-1
 * animation. presented() finds the live overlay among the presenter view's direct children, and
 * remove() gives the card's view back unparented before the overlay deletes itself.
 */
#include "platform/PopupPresenter.h"

#include "platform/Animation.h"
#include "platform/ViewController.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {
const char *const kOverlayName = "popupPresenter";

// The backdrop paints itself black at the presenter's alpha.
class Backdrop : public QWidget
{
public:
    // The alpha is read through the pointer at every paint. The backdrop ignores the mouse, so it
    // never takes a tap meant for the dismiss button.
    Backdrop(const qreal *alpha, QWidget *parent)
        : QWidget(parent)
        , m_alpha(alpha)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Example: alpha 0.5 fills with black at 128.
        p.fillRect(rect(), QColor(0, 0, 0, qRound(*m_alpha * 255)));
    }

private:
    const qreal *m_alpha;
};

// The card's fade and its drop shadow in one effect: Qt cannot nest a shadow effect inside a
// faded widget without breaking its painting.
class CardEffect : public QGraphicsEffect
{
public:
    static constexpr QPoint kShadowOffset{5, 5};
    static constexpr int kShadowRadius = 5;

    using QGraphicsEffect::QGraphicsEffect;
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    // The effect's area is the widget's rect joined with the offset shadow, grown by the radius: a
    // 100 x 50 card spans -5,-5 to 110,60.
    QRectF boundingRectFor(const QRectF &rect) const override
    {
        return rect.united(rect.translated(kShadowOffset))
            .adjusted(-kShadowRadius, -kShadowRadius, kShadowRadius, kShadowRadius);
    }
    void draw(QPainter *painter) override
    {
        QPoint offset;
        // The source is rendered padded to that area; offset says where to paint it back.
        const QPixmap drawn = sourcePixmap(Qt::LogicalCoordinates, &offset, PadToEffectiveBoundingRect);
        if (drawn.isNull())
            return;
        // The shadow is the source's shape in solid black: SourceIn keeps the drawn alpha and
        // replaces the colour.
        QImage shadow(drawn.size(), QImage::Format_ARGB32_Premultiplied);
        shadow.setDevicePixelRatio(drawn.devicePixelRatio());
        shadow.fill(Qt::transparent);
        {
            QPainter p(&shadow);
            p.drawPixmap(0, 0, drawn);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(shadow.rect(), Qt::black);
        }
        // Opacity 0.5 in all, spread over a few offsets for a soft edge.
        constexpr QPoint kSpread[] = {{0, 0}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
        // Each copy is drawn at m_opacity * 0.2, shifted by kShadowOffset plus a one-pixel spread.
        for (const QPoint &spread : kSpread) {
            painter->setOpacity(m_opacity * 0.5 / std::size(kSpread) * 2);
            painter->drawImage(offset + kShadowOffset + spread, shadow);
        }
        // The card itself is painted over its shadow at the effect's opacity.
        painter->setOpacity(m_opacity);
        painter->drawPixmap(offset, drawn);
    }

private:
    qreal m_opacity = 1;
};

// The effect sits on what the card draws, not on its full-screen view.
QList<CardEffect *> cardEffects(QWidget *view)
{
    // Only direct children carry effects, matching what the constructor installs.
    QList<CardEffect *> effects;
    if (view)
        for (QWidget *child : view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (auto *effect = dynamic_cast<CardEffect *>(child->graphicsEffect()))
                effects << effect;
    return effects;
}

QRect drawnArea(QWidget *view)
{
    // The union of the visible direct children's geometry in the view's own coordinates; empty
    // when none are visible.
    QRect area;
    for (QWidget *child : view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            area |= child->geometry();
    return area;
}
} // namespace

PopupPresenter::PopupPresenter(ViewController *popup, QWidget *host)
    : QWidget(host)
    , m_popup(popup)
{
    setObjectName(QString::fromLatin1(kOverlayName));
    setGeometry(host->rect());
    m_backdrop = new Backdrop(&m_dim, this);
    m_backdrop->setObjectName(u"backdrop"_s);
    m_backdrop->setGeometry(rect());

    auto *button = new QPushButton(this);
    button->setObjectName(u"dismissButton"_s);
    button->setFlat(true);
    button->setStyleSheet(u"background: transparent; border: none;"_s);
    button->setGeometry(rect());
    m_dismissButton = button;

    QWidget *view = popup->view();
    m_popupView = view;
    view->setParent(this);
    // The area is measured in the view's own coordinates, so moving the view leaves it valid for
    // the mask.
    const QRect area = drawnArea(view);
    view->move((width() - view->width()) / 2, (height() - view->height()) / 2);
    // Taps outside what the card draws (and its shadow) reach the backdrop's button.
    if (!area.isEmpty())
        view->setMask(QRegion(area.adjusted(0, 0, 2 * CardEffect::kShadowRadius, 2 * CardEffect::kShadowRadius)));
    for (QWidget *child : view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        auto *effect = new CardEffect(child);
        // Effects start at opacity 0, so nothing of the card shows before fadeIn() runs.
        effect->setOpacity(0);
        child->setGraphicsEffect(effect);
    }
    view->show();
    view->raise();
}

void PopupPresenter::presentPopupViewController(ViewController *popup, ViewController *presenter, int type)
{
    if (!popup || !presenter)
        return;
    // A popup already over presenter is removed at once, without animation, before the new one
    // appears.
    if (PopupPresenter *old = presented(presenter))
        old->remove();
    auto *overlay = new PopupPresenter(popup, presenter->view());
    overlay->m_fadeType = type;
    overlay->show();
    overlay->raise();
    // Only Fade presentations close on a backdrop tap; other types leave the dismiss button
    // unconnected.
    if (type == Fade)
        connect(overlay->m_dismissButton, &QAbstractButton::clicked, overlay, [overlay] { overlay->dismiss(Fade); });
    overlay->fadeIn();
}

void PopupPresenter::dismissPopupViewController(ViewController *presenter, int type)
{
    if (PopupPresenter *overlay = presented(presenter))
        overlay->dismiss(type);
}

PopupPresenter *PopupPresenter::presented(ViewController *presenter)
{
    // An unloaded presenter view has no overlays. One being dismissed is skipped, so a present or
    // dismiss during its fade-out finds none.
    if (!presenter || !presenter->isViewLoaded())
        return nullptr;
    for (auto *overlay : presenter->view()->findChildren<PopupPresenter *>(Qt::FindDirectChildrenOnly))
        if (!overlay->m_dismissing)
            return overlay;
    return nullptr;
}

qreal PopupPresenter::popupAlpha() const
{
    const QList<CardEffect *> effects = cardEffects(m_popupView);
    // All effects share one opacity, so the first stands for the card; with no effects the card
    // reads as 0.
    return effects.isEmpty() ? 0 : effects.first()->opacity();
}

void PopupPresenter::resizeEvent(QResizeEvent *)
{
    m_backdrop->setGeometry(rect());
    m_dismissButton->setGeometry(rect());
}

void PopupPresenter::fadeIn()
{
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(kDurationMSecs);
    // The QPointer lets frames after the view is deleted update only the backdrop.
    QPointer<QWidget> view = m_popupView;
    connect(fade, &QVariantAnimation::valueChanged, this, [this, view](const QVariant &value) {
        const qreal t = value.toReal();
        // Example: at t 0.4 the backdrop alpha is 0.2.
        m_dim = kBackdropAlpha * t;
        m_backdrop->update();
        for (CardEffect *effect : cardEffects(view))
            effect->setOpacity(t);
    });
    Animation::start(fade);
}

void PopupPresenter::dismiss(int type)
{
    // Further calls during a dismissal do nothing, and disabling the button stops taps from
    // starting another.
    if (m_dismissing)
        return;
    m_dismissing = true;
    m_dismissButton->setEnabled(false);
    // Starting values are taken now, so a dismissal during fade-in continues from the current dim
    // and card alpha instead of jumping.
    const qreal dimFrom = m_dim;
    QPointer<QWidget> view = m_popupView;
    const QPoint from = view ? view->pos() : QPoint();
    // drop runs from the top of what the card draws to the overlay's bottom. Example: a 480-high
    // overlay, the view at y 0 and a drawn area starting at 140 give 340, so the card just leaves
    // the overlay.
    const int drop = view ? height() - (view->pos().y() + drawnArea(view).top()) : 0;
    const bool slide = type == SlideBottomBottom;
    const qreal alphaFrom = popupAlpha();

    auto *out = new QVariantAnimation(this);
    out->setStartValue(0.0);
    out->setEndValue(1.0);
    out->setDuration(kDurationMSecs);
    // Sliding moves the card and keeps its alpha; every other type fades it. The backdrop fades in
    // both cases.
    connect(out, &QVariantAnimation::valueChanged, this, [=, this](const QVariant &value) {
        const qreal t = value.toReal();
        m_dim = dimFrom * (1 - t);
        m_backdrop->update();
        if (!view)
            return;
        if (slide)
            view->move(from.x(), from.y() + qRound(drop * t));
        else
            for (CardEffect *effect : cardEffects(view))
                effect->setOpacity(alphaFrom * (1 - t));
    });
    connect(out, &QVariantAnimation::finished, this, &PopupPresenter::remove);
    Animation::start(out);
}

void PopupPresenter::remove()
{
    // The card's screen keeps its view; it leaves the presenting screen with the overlay.
    if (m_popupView) {
        m_popupView->hide();
        // The effects and the mask the constructor added come off the card's direct children and
        // view.
        for (QWidget *child : m_popupView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->setGraphicsEffect(nullptr);
        m_popupView->clearMask();
        m_popupView->setParent(nullptr);
    }
    // Marked as dismissing, so presented() skips this overlay until deleteLater() runs.
    m_dismissing = true;
    hide();
    deleteLater();
}
