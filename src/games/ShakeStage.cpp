/*
 * Builds the shake area's widgets, moves the two logo halves apart and back on each shake, and
 * plays the two sounds. build() must run before addAnimations(): it creates the halves and keeps
 * their resting frames and travel, which addAnimations() restores before starting a fresh pair of
 * moves through part(). Views, images and animations are held by QPointer, so any that has been
 * destroyed with its parent reads as null and is skipped.
 */
#include "games/ShakeStage.h"

#include "platform/Animation.h"
#include "platform/Background.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/SoundPlayer.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

using namespace Qt::StringLiterals;

namespace {
const QColor kHalfColour(236, 236, 236);
// Each leg of a part lasts this long, so a full part-and-close takes twice as long.
constexpr int kHalfMs = 500;
// Bundled as WAV, our own short sounds.
const QString kSoundType = u"wav"_s;

// A plain container in the halves' colour for one half of the logo; build() adds the half's image
// as its child.
QWidget *half(QWidget *parent, const QString &name, const QRectF &frame)
{
    auto *view = new QWidget(parent);
    view->setObjectName(name);
    Background::set(view, kHalfColour);
    Frame::set(view, frame);
    return view;
}
} // namespace

void ShakeStage::build(QWidget *yaoyaoView, const Layout &layout)
{
    Images::imageView(yaoyaoView, u"shakePicture"_s, u"shakehideimg_man2.png"_s, layout.picture);
    m_upView = half(yaoyaoView, u"upView"_s, layout.upView);
    m_upImage = Images::imageView(m_upView, u"_upImage"_s, u"shake_logo_up.png"_s, layout.upImage);
    m_downView = half(yaoyaoView, u"downView"_s, layout.downView);
    m_downImage = Images::imageView(m_downView, u"_downImage"_s, u"shake_logo_down.png"_s, layout.downImage);
    // The resting frames are kept so that addAnimations() can put the halves back where they
    // belong, wherever a stopped animation left them.
    m_upFrame = layout.upView;
    m_downFrame = layout.downView;
    m_travel = layout.travel;
}

// Returns null for a half that no longer exists; otherwise a started group, parented to the view
// so it dies with it, that moves the half dy from its current position and back.
QAbstractAnimation *ShakeStage::part(QWidget *view, qreal dy)
{
    if (!view)
        return nullptr;
    // The start is the current position, which is why addAnimations() resets the frames before
    // calling this.
    const QPoint home = view->pos();
    const QPoint away = home + QPoint(0, qRound(dy));
    auto *group = new QSequentialAnimationGroup(view);
    for (const auto &[from, to] : {std::pair{home, away}, std::pair{away, home}}) {
        auto *move = new QPropertyAnimation(view, "pos", group);
        move->setDuration(kHalfMs);
        move->setEasingCurve(QEasingCurve::InOutQuad);
        move->setStartValue(from);
        move->setEndValue(to);
        group->addAnimation(move);
    }
    Animation::start(group);
    return group;
}

void ShakeStage::addAnimations()
{
    // A shake while the halves are still apart starts again from where they rest.
    for (QAbstractAnimation *running : {m_upMove.data(), m_downMove.data()})
        if (running)
            running->stop();
    if (m_upView)
        Frame::set(m_upView, m_upFrame);
    if (m_downView)
        Frame::set(m_downView, m_downFrame);
    // With travel 60 the up half goes 60 up and the down half 60 down, so the gap between them
    // widens by 120 at the middle of the shake.
    m_upMove = part(m_upView, -m_travel);
    m_downMove = part(m_downView, m_travel);
}

void ShakeStage::playSound() { SoundPlayer::instance().play(u"shake_sound_male"_s, kSoundType); }

void ShakeStage::playSound1() { SoundPlayer::instance().play(u"shake_match"_s, kSoundType); }
